#!/bin/bash
# Journey 4, expenses: expenses paid by an existing check and by none, a
# check number that is not on file refused with "Check Not On File", a date
# range that narrows the register, its title and its totals, an expense
# outside the range refused, and the month copy carrying the last month's
# expenses one month forward as unpaid entries, December into January.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

expenses() {
    wait_status 'Total Expenses' "$1"
    wait_status 'Paid' "$2"
    wait_status 'Unpaid' "$3"
}

step "a check to pay an expense with"
add 201 030593 45 "" "Food Market" N ""
wait_status 'Checking Balance' -45.00

step "expenses paid by that check and by none"
key Tab
settle
add 030593 45 Y 201 "groceries"
wait_for "Expenses - Main Expenses"
expenses 45.00 45.00 0.00
add 031093 20 N "" "movie"
expenses 65.00 45.00 20.00
add 021093 10 N "" "february"
expenses 75.00 45.00 30.00
wait_for '02/10/93'

step "a check number not on file is refused"
key IC
wait_for 'Date of the Expense or Income'
fill 031293 5 N 999
wait_for 'Check Not On File'
# The cursor is back on the field's first position: type over it.
fill 0
wait_for 'Check No Must Be > 0'
key Escape
wait_gone 'ESC=Cancel'
expenses 75.00 45.00 30.00

step "a date range for March"
menu O
wait_for ' Select Date Range For Expenses'
key S
wait_for ' Expenses Date Range '
wait_for 'Low Date For Expenses'
fill 030193 033193
wait_for 'Expenses for 03/01/93 through 03/31/93'
wait_for 'F2=Menu'
expenses 65.00 45.00 20.00
wait_gone '02/10/93'
expect '03/05/93'
expect '03/10/93'

step "an expense outside the range is refused"
key IC
wait_for 'Date of the Expense or Income'
typ 040193
key Enter
wait_for 'Date Out Of Current Range'
key Escape
wait_gone 'ESC=Cancel'
expenses 65.00 45.00 20.00

step "Esc in the date range form changes nothing"
menu O
wait_for ' Select Date Range For Expenses'
key S
wait_for ' Expenses Date Range '
key Escape
wait_gone ' Expenses Date Range '
settle
key Escape
settle
key Escape
wait_for 'F2=Menu'
expect 'Expenses for 03/01/93 through 03/31/93'
expenses 65.00 45.00 20.00

step "the month copy says how many it copied"
menu O
wait_for ' Add One Month To Selected Expenses'
key A
wait_for ' Month Copied '
expect_now 'copied one month forward.'
key Space
wait_for 'F2=Menu'
settle

step "a range over March and April shows the copies, unpaid"
menu O
wait_for ' Select Date Range For Expenses'
key S
wait_for ' Expenses Date Range '
fill 030193 043093
wait_for 'Expenses for 03/01/93 through 04/30/93'
expenses 130.00 45.00 85.00
wait_for '04/05/93'
expect '04/10/93'
expect '03/05/93'
expect '03/10/93'
key End
settle
key Enter
wait_for 'ESC=Cancel'
wait_for 'movie'
expect '04/10/93'
key Escape
wait_gone 'ESC=Cancel'

exit_program
check_files

step "the range and the entries after a restart"
start_program
wait_for 'Expenses for 03/01/93 through 04/30/93'
expenses 130.00 45.00 85.00

step "December is carried into January of the next year"
set_range() {
    menu O
    wait_for ' Select Date Range For Expenses'
    key S
    wait_for ' Expenses Date Range '
    fill "$1" "$2"
    wait_for "Expenses for ${1:0:2}/${1:2:2}/${1:4:2} through ${2:0:2}/${2:2:2}/${2:4:2}"
    wait_for 'F2=Menu'
}
set_range 120193 123193
expenses 0.00 0.00 0.00
key Tab
settle
add 121593 12.5 Y "" "insurance"
expect "Expenses - Main Expenses"
expenses 12.50 12.50 0.00
menu O
wait_for ' Add One Month To Selected Expenses'
key A
wait_for '1 expense copied one month forward.'
key Space
wait_for 'F2=Menu'
set_range 010194 013194
expenses 12.50 0.00 12.50
wait_for '01/15/94    12.50          insurance'
exit_program
check_files
echo PASS
