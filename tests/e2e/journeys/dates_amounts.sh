#!/bin/bash
# Journey: dates of two centuries, the date order, a house's amounts and the
# decimal comma.  Deposits of 31 December 1999 and 1 January 2000 list in
# that order; Options, Date Order shows and takes them day first, then year
# first, and keeps the order for the next start; eight digits give a date's
# year outright, the form beside the register shows it, a year outside the
# set's hundred is refused, and find takes the date with its century; an
# asset of 9999999.99
# shows whole in the status window and in whole units in its register; under
# a locale whose decimal mark is the comma, 12,50 is typed for 12.50.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

# The row of the screen that shows Text, or 0.
row_of() { screen | grep -n -F -- "$1" | head -1 | cut -d: -f1; }

step "1999 before 2000"
key BTab; settle   # withdrawals
key BTab; settle   # deposits
add 010100 2.00 N "new year"
add 123199 1.00 N "old year"
wait_for ' 12/31/99     1.00'
wait_for ' 01/01/00     2.00'
(( $(row_of ' 12/31/99     1.00') < $(row_of ' 01/01/00     2.00') )) || fail "2000 is listed before 1999:
$(screen)"

step "Options, Date Order: day first"
first=$(( $(date +%Y) - 50 ))
menu O
wait_for ' Date Order Month/Day/Year'
key D
wait_for ' 31/12/99     1.00'
wait_for ' 01/01/00     2.00'
expect "Expenses for 01/01/$first through 31/12/$(( first + 99 ))"
add 150200 3.00 N "typed day first"
wait_for ' 15/02/00     3.00'

step "year first, and kept for the next start"
menu O
wait_for ' Date Order Day/Month/Year'
key D
wait_for ' 99/12/31     1.00'
wait_for ' 00/02/15     3.00'
exit_program
start_program
key BTab; settle
key BTab; settle
wait_for ' 99/12/31     1.00'
menu O
wait_for ' Date Order Year/Month/Day'
key D
wait_for ' 12/31/99     1.00'

step "eight digits give the year; the form shows it; a year the set cannot hold is refused"
add 02152000 4.00 N "full year"
wait_for ' 02/15/00     4.00'
wait_for 'Date           02/15/2000'
key Home; settle
key Enter
wait_for 'ESC=Cancel'
fill 12301999 = = =
wait_gone 'ESC=Cancel'
wait_for ' 12/30/99     1.00'
key IC
wait_for 'ESC=Cancel'
typ "0316$(( first - 1 ))"
key Enter
wait_for "Year Must Be $first To $(( first + 99 ))"
key C-u
typ "0316$(( first + 100 ))"
key Enter
wait_for "03/16/$(( first + 100 ))"
expect_now "Year Must Be $first To $(( first + 99 ))"
key Escape
wait_gone 'ESC=Cancel'
typ /
wait_for ' Find Text Or Date'
typ 02/15/2000
key Enter
wait_gone ' Find Text Or Date'
wait_for 'Date           02/15/2000'

step "a house in the asset register"
key BTab; settle   # assets and liabilities
add 010100 9999999.99 N "house"
wait_status 'Ass/Lib' 9999999.99
wait_for ' 01/01/00  9999999'
add 010200 -9999999.99 N "mortgage"
wait_status 'Ass/Lib' 0.00
wait_for ' 01/02/00 -9999999'
exit_program
check_files

step "the decimal comma where the locale writes one"
LOC="$WORK/locales"
if mkdir -p "$LOC" && localedef -i de_DE -f UTF-8 "$LOC/de_DE.UTF-8" >/dev/null 2>&1; then
    start_program "LOCPATH=$LOC LC_NUMERIC=de_DE.UTF-8"
    key BTab; settle
    key BTab; settle
    key BTab; settle   # assets and liabilities
    add 020100 12,50 N "comma"
    wait_status 'Ass/Lib' 12.50
    key IC
    wait_for 'ESC=Cancel'
    typ 020200
    key Enter
    typ 1.234,50
    key Enter
    wait_for 'Bad Characters In Amount'
    key Escape
    wait_gone 'ESC=Cancel'
    wait_status 'Ass/Lib' 12.50
    exit_program
    check_files
else
    step "(no de_DE locale could be made here; the comma is tested headless)"
fi
echo "PASS"
