#!/bin/bash
# Journey, one account whole: the checking account's entries in one list by
# date with the balance after each (F6), changed and marked cleared from
# there; the filter line (F7) with its count and total, in the account
# register and in a register; a savings account's statement imported into
# the assets and liabilities register and reconciled from it.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
printf '!Type:Bank\nD02/03/2026\nT100.00\nPInterest\n^\nD02/10/2026\nT-30.00\nPTransfer out\n^\n' \
    > "$WORK/savings.qif"
start_program

step "a month of checking"
add 101 010593 25.5 G "Acme Grocer" N "weekly food"
key BTab
wait_for 'F2=Menu'
add 011293 40 N "ATM"
key BTab
settle
add 010193 1000 Y "salary"
balances 934.50 1000.00

step "F6: every entry by date with the balance after it"
key F6
wait_for "Account Register - John's Checking"
expect_now '01/01/1993 Dep salary                       1000.00             Y      1000.00'
expect_now '01/05/1993 Chk 101 Acme Grocer                            25.50         974.50'
expect_now '01/12/1993 Wdl ATM                                        40.00         934.50'
expect_now 'Balance 934.50  Cleared 1000.00'

step "the filter line narrows it, with count and total"
key F7
wait_for 'Enter=Filter'
typ "acme"
key Enter
wait_for 'Filter: 1 entry, total -25.50'
refuse_now '01/12/1993 Wdl ATM'
key F7
wait_for 'Enter=Filter'
key C-u Enter
wait_gone 'Filter:'
expect_now '01/12/1993 Wdl ATM'

step "F4 marks the highlighted entry cleared, Enter changes it"
key F4
wait_for 'Balance 934.50  Cleared 974.50'
key Up
settle
key Enter
wait_for 'ESC=Cancel'
# The deposit's form: the amount raised to 1100.
key Enter
fill 1100 = =
wait_for '01/01/1993 Dep salary                       1100.00             Y      1100.00'
expect_now 'Balance 1034.50  Cleared 1074.50'
key Escape
wait_for 'F2=Menu'
balances 1034.50 1074.50

step "F7 in a register: the key line counts what it takes"
key F7
wait_for 'Enter=Filter'
typ "salary"
key Enter
wait_for 'Filter: 1 entry, total 1100.00'
key F7
wait_for 'Enter=Filter'
key C-u Escape
wait_gone 'Filter:'

step "a savings account takes its statement"
key BTab
settle
menu R
wait_for ' Import Bank Statement'
key I
wait_for 'File name:'
typ savings.qif
key Enter
wait_for 'What it becomes'
expect_now '2 transactions: 2 new, 0 matched'
expect_now 'new entry'
key Enter
wait_for '2 entries added'
key Space
wait_for 'F2=Menu'
wait_status 'Ass/Lib' 70.00
add 021526 5 N "deposit at the branch"
wait_status 'Ass/Lib' 75.00

step "and is reconciled from its register"
menu O
wait_for ' Reconsile Mode On '
key M
wait_for " Statement Of John's Savings "
fill 022826 75
wait_for 'F2=RecOff'
wait_status 'Statement' 75.00
wait_status 'Difference' 5.00
key Home
settle
key F4
wait_for 'In Balance'
key F2
wait_for 'F2=Menu'

exit_program
check_files
echo "PASS account_register"
