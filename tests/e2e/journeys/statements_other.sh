#!/bin/bash
# Journey 10, statements as other programs and banks write them: a
# whole-file QIF export (a category list, the account list, the bank
# account with its own way of writing dates, memorized transactions) read
# for its bank section with a line naming what was passed over; a check
# imported and then deleted is not imported again until brought back on
# purpose; a CSV whose sign is in a column of its own and a card
# statement with the signs turned round; a FIFO and a year the registers
# cannot hold refused at once.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell

printf '%s' '!Type:Cat
NBank Charges
E
^
NSalary
I
^
!Option:AutoSwitch
!Account
NChecking
TBank
^
!Clear:AutoSwitch
!Type:Bank
D1/ 1'"'"'00
T-6.60
N101
PCorner Cafe
^
D8/31'"'"' 0
T1,000.00
PSalary
^
D6/ 1'"'"' 0
T-4.50
N5IIWR0X
PCard payment
^
!Type:Memorized
KC
T-6.60
PCorner Cafe
^
' > "$WORK/all.qif"
printf 'Date,Payee,Amount,Type\n02/05/2026,Shop,76.00,DR\n02/06/2026,Salary,327.49,CR\n' > "$WORK/sign.csv"
printf 'Date,Payee,Amount\n02/07/2026,Cafe,12.00\n02/09/2026,Payment,-100.00\n' > "$WORK/card.csv"
printf '!Type:Bank\nD02/05/2026\nT-1.00\n^\nD01/05/2075\nT-2.00\n^\n' > "$WORK/late.qif"
mkfifo "$WORK/pipe.qif"
start_program

import() {
    menu R
    wait_for ' Import Bank Statement'
    key I
    wait_for 'File name:'
    typ "$1"
    key Enter
}
done_with() {
    wait_for "$1"
    key Space
    wait_for 'F2=Menu'
}

step "a whole-file QIF export: the bank section, the rest named"
import all.qif
wait_for 'What it becomes'
expect_now 'Skipped QIF sections: Cat (2 items), Memorized (1 item)'
expect_now ' 01/01/2000      -6.60    101 Corner Cafe'
expect_now ' 08/31/2000    1000.00        Salary'
expect_now ' 06/01/2000      -4.50        Card payment              new withdrawal'
expect_now '3 transactions: 3 new, 0 matched'
key Enter
done_with '3 entries added, 0 entries marked cleared.'
wait_status 'Checking Balance' 988.90

step "a check imported and deleted is not imported again"
wait_for '101        6.60'
key DC
wait_for ' Delete '
key Down Enter
wait_status 'Checking Balance' 995.50
import all.qif
wait_for '0 new, 0 matched, 3 not imported'
key Enter
done_with '0 entries added, 0 entries marked cleared.'
wait_status 'Checking Balance' 995.50

step "brought back on purpose with Space"
import all.qif
wait_for '0 new, 0 matched, 3 not imported'
key Space
wait_for '1 new, 0 matched, 2 not imported'
expect_now 'new check'
key Enter
done_with '1 entries added, 0 entries marked cleared.'
wait_status 'Checking Balance' 988.90

step "a CSV with a sign column"
import sign.csv
wait_for ' CSV Columns '
# Date 1, amount 3, no debit, credit or check, payee 2, no description,
# one header row, month first, the point, the sign in column 4, no invert.
key Enter
typ 3
key Enter Enter Enter Enter
typ 2
key Enter Enter Enter Enter Enter
typ 4
key Enter Enter
wait_for 'What it becomes'
expect_now ' 02/05/2026     -76.00        Shop'
expect_now ' 02/06/2026     327.49        Salary'
key Enter
done_with '2 entries added'
wait_status 'Checking Balance' 1240.39

step "a card statement with the signs turned round"
import card.csv
wait_for ' CSV Columns '
expect_now 'Sign column (D/C, DR/CR)     4'
key Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter DC Enter
typ Y
key Enter
wait_for 'What it becomes'
expect_now ' 02/07/2026     -12.00        Cafe'
expect_now ' 02/09/2026     100.00        Payment'
key Enter
done_with '2 entries added'
wait_status 'Checking Balance' 1328.39

step "a FIFO and a year of another century are refused"
import pipe.qif
wait_for ' Import Refused '
expect_now 'This is not a file that can be imported.'
done_with 'Nothing was imported.'
import late.qif
wait_for ' Import Refused '
# A new set holds the 100 years from 50 years before this one; a statement
# takes the years 1970 to 2069 among them.
span="$(( $(date +%Y) - 50 > 1970 ? $(date +%Y) - 50 : 1970 ))-2069"
expect_now "Line 5: the year 2075 is outside $span"
done_with 'Nothing was imported.'
wait_status 'Checking Balance' 1328.39

exit_program
check_files
echo "PASS statements_other"
