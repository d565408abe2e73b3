#!/bin/bash
# Journey 3, reconcile: with some checks and deposits entered, reconcile
# mode lists only the entries not yet cleared; F4 marks entries cleared
# against the statement, Ins and Del are refused, F2 leaves the mode
# without opening the menu, and the cleared balance matches the statement.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

step "entries of the month, none cleared"
add 101 020193 25.50 "" "Grocer" N ""
add 102 020393 30 "" "Garage" N ""
add 103 020593 12.34 "" "Books" N ""
add 104 020693 void "" "" N ""
key BTab
settle
key BTab
settle
add 020193 500 N "pay"
add 021593 75 N "gift"
balances 507.16 0.00

step "reconcile mode on"
menu O
wait_for ' Reconsile Mode On '
key M
# Esc at the statement form: reconcile mode without a statement.
wait_for ' Statement Of '
key Escape
wait_for 'F2=RecOff'
settle
# Deposits is still the active window: both deposits are uncleared.
expect '02/01/93   500.00'
expect '02/15/93    75.00'

step "Ins and Del are refused"
key IC
wait_for ' Invalid Key Pressed '
expect 'reconsille mode.'
key Space
wait_gone ' Invalid Key Pressed '
key DC
wait_for ' Invalid Key Pressed '
key Space
wait_gone ' Invalid Key Pressed '

step "the statement clears the first deposit and checks 101 and 103"
key Home
settle
key F4
wait_gone '02/01/93   500.00'
expect '02/15/93    75.00'
balances 507.16 500.00
key Tab
settle
key Tab
settle
key Home
settle
expect '101       25.50'
key F4
wait_gone '101       25.50'
balances 507.16 474.50
# 102 is now on top; move to 103 and clear it.
key Down
settle
key F4
wait_gone '103       12.34'
balances 507.16 462.16
expect '102       30.00'

step "F2 leaves reconcile mode without opening the menu"
key F2
wait_for 'F2=Menu'
settle
refuse 'Enter=Select'
refuse 'F2=RecOff'
expect '101       25.50'
expect '103       12.34'
balances 507.16 462.16

step "the menu offers reconcile mode on again"
menu O
wait_for ' Reconsile Mode On '
key Escape
settle
key Escape
wait_for 'F2=Menu'

exit_program
check_files

step "the cleared marks were stored"
start_program
balances 507.16 462.16
key Enter
wait_for 'ESC=Cancel'
key Escape
wait_gone 'ESC=Cancel'
exit_program
check_files
echo PASS
