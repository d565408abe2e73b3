#!/bin/bash
# Journey 2, a month of checking: checks (one VOID), deposits, other
# withdrawals and other account entries in John's Checking, with the status
# line's balance and cleared balance read after each; a check number used
# twice is refused with its message; the entries survive a restart.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

step "checks"
add 101 010593 25.5 AB "Acme Grocer" N "weekly food"
balances -25.50 0.00
wait_for '101       25.50'
add 102 010793 void AB "Torn up" N ""
balances -25.50 0.00
expect '102        VOID'
add 103 011093 100 "" "City Water" Y "water bill"
balances -125.50 -100.00
expect '103      100.00'

step "a check number used twice is refused"
key IC
wait_for 'Enter Check Number'
typ 101
key Enter
wait_for 'Check Already On File'
key Escape
wait_gone 'ESC=Cancel'
balances -125.50 -100.00
refuse '104'

step "a negative check amount and three decimals are refused"
key IC
wait_for 'Enter Check Number'
fill 104 011193 -5
wait_for 'Amount Must Be >= 0'
# The cursor is back on the field's first position: type over it.
fill 5.123
wait_for 'Only 2 Decimal Places'
key Escape
wait_gone 'ESC=Cancel'
balances -125.50 -100.00

step "withdrawals"
key BTab
wait_for 'F2=Menu'
add 011293 40 N "ATM"
wait_for "Withdrawles - John's Checking"
balances -165.50 -100.00

step "deposits"
key BTab
settle
add 010193 1000 Y "salary"
wait_for "Deposits - John's Checking"
balances 834.50 900.00
add 011593 250.25 N "refund"
balances 1084.75 900.00

step "other account entries, negative and positive"
key BTab
settle
key BTab
settle
add 013193 -5.25 Y "bank fee"
wait_for "Other Entrys - John's Checking"
balances 1079.50 894.75
add 013193 1.05 Y "interest"
balances 1080.55 895.80

step "changing an amount and deleting an entry"
# The interest entry is the highlighted one: make it 2.05.
key Enter
wait_for 'ESC=Cancel'
fill = 2.05 = =
wait_gone 'ESC=Cancel'
balances 1081.55 896.80
key DC
wait_for ' Delete '
key Down Enter
balances 1079.50 894.75

step "the checks register after the month"
key BTab
settle
key BTab
settle
key Home
settle
wait_for '101       25.50'
expect '102        VOID'
expect '103      100.00'

step "a check made VOID and back: the number can not be changed"
key Home
settle
key Enter
wait_for 'Enter Amount of Check or'
fill void = = = =
wait_gone 'ESC=Cancel'
wait_for '101        VOID'
balances 1105.00 894.75
key Enter
wait_for 'Enter Amount of Check or'
fill 25.50 = = = =
wait_gone 'ESC=Cancel'
wait_for '101       25.50'
balances 1079.50 894.75

step "a deposit's new date moves it after the later one"
key BTab
settle
key BTab
settle
key Home
settle
wait_for "Deposits - John's Checking"
wait_for 'salary'
key Enter
wait_for 'Enter the Transaction Date'
fill 012093 = = =
wait_gone 'ESC=Cancel'
wait_for '01/20/93  1000.00'
r1=$(screen | grep -nF '01/15/93   250.25' | cut -d: -f1)
r2=$(screen | grep -nF '01/20/93  1000.00' | cut -d: -f1)
[[ "$r1" == 5 && "$r2" == 6 ]] || fail "deposits not in date order (rows $r1 and $r2)"
balances 1079.50 894.75

step "twenty more checks scroll the checks register"
key Tab
settle
key Tab
settle
for n in $(seq 110 129); do
    key IC
    wait_for 'Enter Check Number'
    fill "$n" 012593 1 "" "" N ""
    wait_gone 'ESC=Cancel'
done
balances 1059.50 894.75
wait_for '129        1.00'
wait_gone '101       25.50'
key Home
wait_for '101       25.50'
wait_gone '129        1.00'
key End
wait_for '129        1.00'
# A page up from the bottom line first moves the highlight to the top line,
# the next one scrolls; page down mirrors it.
key PgUp
wait_for 'Check Number   110'
expect '129        1.00'
key PgUp
wait_for '101       25.50'
wait_gone '129        1.00'
key PgDn
wait_for 'Check Number   126'
key PgDn
wait_for '129        1.00'
wait_for 'Check Number   129'

exit_program
check_files

step "after a restart everything is as it was"
start_program
balances 1059.50 894.75
# A register starts on its last page, the current item on the top line.
expect '110        1.00'
expect '129        1.00'
wait_for 'Check Number   110'
key Home
wait_for '101       25.50'
expect '102        VOID'
expect '103      100.00'
exit_program
check_files
echo PASS
