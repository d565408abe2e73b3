#!/bin/bash
# Journey 12, a statement dated before the last cleared entry: a deposit of
# 1000.00 not yet cleared and a bank charge of -5.00 three weeks later,
# already cleared (as an import leaves it); against a statement of 03/20/24
# of 1000.00 the F4 on the deposit balances it, and a balance of 995.00 does
# not.  Then a check numbered 999999 and the number offered after it, and a
# statement balance the status window cannot show refused.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

step "a deposit and a later cleared bank charge"
key BTab
settle
key BTab
settle
add 030124 1000 N "pay"
# On to the other checking entries (before the assets and liabilities).
key BTab
settle
key BTab
settle
add 032524 -5 Y "charge"
balances 995.00 -5.00

step "the statement of 03/20/24: the later charge is not counted"
menu O
wait_for ' Reconsile Mode On '
key M
wait_for ' Statement Of '
fill 032024 1000
wait_for 'F2=RecOff'
wait_status 'Difference' 1000.00
# Back to the deposits; the cleared charge is in no list.
key Tab
settle
key Tab
settle
refuse_now '03/25/24'
key Home
settle
key F4
wait_for 'In Balance'
wait_status 'Difference' 0.00
balances 995.00 995.00
key F2
wait_for 'F2=Menu'
refuse ' Not Balanced '

step "a statement of 995.00 is not in balance"
menu O
wait_for ' Reconsile Mode On '
key M
wait_for ' Statement Of '
expect '03/20/2024'
fill = 995
wait_for 'F2=RecOff'
wait_status 'Difference' -5.00
refuse 'In Balance'
key F2
wait_for ' Not Balanced '
key y
wait_for 'F2=Menu'

step "a balance below -999999.99 is refused"
menu O
wait_for ' Reconsile Mode On '
key M
wait_for ' Statement Of '
key Enter End BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
typ "-1000000"
key Enter
wait_for 'Amount out of range'
key Escape
wait_for 'F2=RecOff'
key F2
wait_for 'F2=Menu'

step "past check 999999 the number after the account's own run is offered"
key Tab
settle
key Tab
settle
add 101 030224 10 G "Grocer" N ""
add 999999 030324 10 G "Typo" N ""
key IC
wait_for 'ESC=Cancel'
expect 'Check Number   102 '
key Escape
wait_gone 'ESC=Cancel'

exit_program
check_files
echo PASS
