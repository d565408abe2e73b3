#!/bin/bash
# Journey 9, a month against the bank statement: checks written with the
# next number proposed and a payee completed with Ctrl-E, an entry found
# with Ctrl-F, then reconcile mode asks for the statement's date and
# balance, the status window shows the difference after every F4 until it
# is zero, and the statement is there again the next time.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

step "checks numbered for you, a payee completed"
key IC
wait_for 'ESC=Cancel'
expect 'Check Number   1 '
fill 101 020193 25.50 G "Green Grocer" N ""
wait_gone 'ESC=Cancel'
key IC
wait_for 'Check Number   102'
key Enter
fill 020593 "" "" 
typ "gr"
# The rest of the payee is offered after what was typed.
wait_for 'green Grocer'
key C-e
settle
key Enter Enter Enter
wait_gone 'ESC=Cancel'
expect '102       25.50'
key IC
wait_for 'Check Number   103'
key Enter
fill 030293 40 "" "Garage" N ""
wait_gone 'ESC=Cancel'

step "a deposit"
key BTab
settle
key BTab
settle
key IC
wait_for 'ESC=Cancel'
fill 020193 500 N "pay"
wait_gone 'ESC=Cancel'

step "Ctrl-F finds a check by its payee"
key Tab
settle
key Tab
settle
key Home
settle
key C-f
wait_for 'Find Text Or Date'
typ "garage"
key Enter
wait_gone 'Find Text Or Date'
expect 'Garage'
key C-f
wait_for 'Find Text Or Date'
key End
key BSpace BSpace BSpace BSpace BSpace BSpace
typ "nothing like it"
key Enter
wait_for ' Not Found '
key Space
wait_gone ' Not Found '

step "reconcile mode asks for the statement"
menu O
wait_for ' Reconsile Mode On '
key M
wait_for ' Statement Of '
fill 022893 449
wait_for 'F2=RecOff'
wait_status 'Statement' 449.00
wait_status 'Difference' 449.00
# Check 103 is dated after the statement and is not listed.
refuse '103       40.00'

step "F4 until the difference is zero"
key Home
settle
key F4
wait_status 'Difference' 474.50
key F4
wait_status 'Difference' 500.00
# The statement is not balanced: leaving asks; any key but Y stays.
key F2
wait_for ' Not Balanced '
key n
wait_gone ' Not Balanced '
expect 'F2=RecOff'
key BTab
settle
key BTab
settle
key Home
settle
key F4
wait_for 'In Balance'
wait_status 'Difference' 0.00

step "balanced, F2 leaves at once"
key F2
wait_for 'F2=Menu'
refuse ' Not Balanced '

exit_program
check_files

step "the statement is offered again"
start_program
menu O
wait_for ' Reconsile Mode On '
key M
wait_for ' Statement Of '
expect '02/28/1993'
expect '449.00'
key Escape
wait_for 'F2=RecOff'
key F2
wait_for 'F2=Menu'
exit_program
check_files
echo PASS
