#!/bin/bash
# Journey 6, reports: entries in every register, then each report of the
# Reports pull-down; the printer file "prn" in the working directory holds
# the report's headings and one line (two for checks and accounts) per
# entry, laid out in its columns, and ends with a form feed.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

# Adds one entry in the register to the left of the active one, whose
# record form carries the title.
add_left() {
    local title=$1
    shift
    key BTab
    settle
    key IC
    wait_for "$title"
    fill "$@"
    wait_gone 'ESC=Cancel'
}

# Runs the report with the letter and leaves its printer file in $PRN, the
# carriage returns before the line feeds taken out.
PRN=$WORK/prn.txt
report() {
    rm -f "$WORK/prn"
    menu R
    wait_for ' Uncleared Ass/Lib Report'
    key "$1"
    wait_for 'The report was written to the file'
    key Space
    wait_for 'F2=Menu'
    settle
    [[ -f "$WORK/prn" ]] || fail "report $1 wrote no printer file"
    # Every line ends with a carriage return and a line feed, as a printer
    # takes them.
    local lf cr
    lf=$(tr -cd '\n' < "$WORK/prn" | wc -c)
    cr=$(grep -c $'\r$' "$WORK/prn")
    [[ "$lf" == "$cr" ]] || fail "report $1: $lf line feeds, $cr of them after a carriage return"
    tr -d '\r' < "$WORK/prn" > "$PRN"
}
# The printer file is exactly the expected text.
same() {
    printf '%s' "$1" > "$WORK/want.txt"
    cmp -s "$WORK/want.txt" "$PRN" || fail "printer file differs:
$(diff "$WORK/want.txt" "$PRN" | cat -A)"
}

step "entries in every register"
add 101 050193 25.5 AB "Acme Grocer" Y "weekly food"
add 102 050293 void "" "Torn up" N ""
add 103 050393 1234.56 G "Big Store" N "new fridge"
# Tab order backwards from the checks: withdrawals, deposits, assets and
# liabilities, other account entries, expenses.
add_left "Withdrawles - John's Checking" 050493 40 N "ATM"
add_left "Deposits - John's Checking" 050193 1000 Y "salary"
add_left "Ass / Lib - John's Savings" 050193 300 Y "opening"
add 053193 12.5 N "interest"
add_left "Other Entrys - John's Checking" 053193 -5.25 N "bank fee"
add_left "Expenses - Main Expenses" 050193 25.5 Y 101 "groceries"
add 051093 20 N "" "movie"
settle

# Check numbers are kept left-justified in six places, as the registers
# show them; an expense without a check has an empty one.
cn() { [[ -n "$1" ]] && printf '%-6s' "$1"; }
# The reports print the year with its century (all of these are 1993).
chk() { printf ' %*s  %.2s/%.2s/19%.2s  %*s  %-*s  %-*s  %-*s\n    %-*s\n' 6 "$(cn "$1")" "${2:0:2}" "${2:2:2}" "${2:4:2}" 8 "$3" 4 "$4" 25 "$5" 1 "$6" 30 "$7"; }
oth() { printf ' %.2s/%.2s/19%.2s  %*s  %-*s  %-*s\n' "${1:0:2}" "${1:2:2}" "${1:4:2}" 8 "$2" 1 "$3" 30 "$4"; }
exl() { printf ' %.2s/%.2s/19%.2s  %*s  %*s  %*s  %-*s\n' "${1:0:2}" "${1:2:2}" "${1:4:2}" 8 "$2" 1 "$3" 6 "$(cn "$4")" 30 "$5"; }
FF=$'\f'

step "Checking Report"
report C
same "Checks...
$(chk 101 050193 25.50 AB 'Acme Grocer' Y 'weekly food')
$(chk 102 050293 VOID '' 'Torn up' N '')
$(chk 103 050393 1234.56 G 'Big Store' N 'new fridge')
Other Widthdrawles...
$(oth 050493 40.00 N ATM)
Deposits...
$(oth 050193 1000.00 Y salary)
Other Account Entries
$(oth 053193 -5.25 N 'bank fee')
$FF"

step "Uncleared Checking Report"
report U
same "Checks Not Cleared...
$(chk 102 050293 VOID '' 'Torn up' N '')
$(chk 103 050393 1234.56 G 'Big Store' N 'new fridge')
Other Widthdrawles Not Cleared...
$(oth 050493 40.00 N ATM)
Deposits Not Cleared...
Other Account Entries Not Cleared
$(oth 053193 -5.25 N 'bank fee')
$FF"

step "Expenses Report"
report p
same "Expenses...
$(exl 050193 25.50 Y 101 groceries)
$(exl 051093 20.00 N '' movie)
$FF"

step "Unpaid Expenses Report"
report n
same "Expenses Not Paid...
$(exl 051093 20.00 N '' movie)
$FF"

step "Assets/Liabilities Report"
report L
same "Assets & Libalities...
$(oth 050193 300.00 Y opening)
$(oth 053193 12.50 N interest)
$FF"

step "Uncleared Ass/Lib Report"
report c
same "Assets & Libalities Not Cleared...
$(oth 053193 12.50 N interest)
$FF"

step "List Expense Codes"
report E
[[ "$(head -1 "$PRN")" == 'Expense Codes...' ]] || fail "no heading: $(head -1 "$PRN")"
grep -qFx "$(printf ' %*s  %-*s' 1 G 45 'Family Grocries')" "$PRN" || fail "no line of code G"
[[ $(grep -c '^ [A-Z]  ' "$PRN") == 6 ]] || fail "not six code lines"
[[ "$(tail -c1 "$PRN")" == "$FF" ]] || fail "no form feed at the end"

step "List Accounts"
report A
[[ "$(head -1 "$PRN")" == 'Accounts...' ]] || fail "no heading: $(head -1 "$PRN")"
grep -qF "$(printf ' %*s  %-*s  %-*s' 1 C 25 'John Doe' 17 "John's Checking")" "$PRN" || fail "no line of John's Checking"
# Its totals: balance 1000 - 25.50 - 1234.56 - 40 - 5.25, cleared 1000 - 25.50.
grep -qE "^ .*-305\.31 +974\.50 *$" "$PRN" || fail "John's Checking totals not printed:
$(cat "$PRN")"

step "the registers show the same entries after the reports"
expect '05/10/93    20.00          movie'
expect '103     1234.56'

exit_program
check_files
echo PASS
