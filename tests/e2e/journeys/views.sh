#!/bin/bash
# Journey, the views of where the money goes: checks with expense codes and
# a deposit, F8 for the spending by code and month, a cell's entries and
# the way back to one in its register, a chart, a budget set and found over,
# its undo, the net worth view from the Reports menu; the data set checked
# whole, and penwick report on it.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

step "entries"
add 101 011593 10 G "Grocer" N ""
add 102 021593 25.5 G "Grocer" N ""
add 103 021693 40 L "Car loan" N ""
key BTab
settle
key BTab
settle
key IC
wait_for 'Deposits - John'
fill 011093 100 N "salary"
wait_gone 'ESC=Cancel'
key Tab
settle
key Tab
settle

step "F8: the spending by code and month"
key F8
wait_for ' Spending By Code '
expect 'Jan 93   Feb 93'
expect_now 'G Family Grocr        10       26'
expect_now "L John's Car L         0       40"
expect_now 'Income             100        0'
expect_now 'Difference          90      -66'

step "Enter on a cell lists its entries; Enter there shows one in its register"
key Down
settle
key Enter
wait_for ' Family Grocries, Feb 93 '
expect '02/15/1993 C0   Check      102        25.50 Grocer'
key Enter
wait_gone ' Spending By Code '
wait_for 'F2=Menu'

step "a chart of a row"
key F8
wait_for ' Spending By Code '
key Down c
wait_for ' Family Grocries by month '
key Escape
wait_for ' Spending By Code '

step "a budget, over in February"
key b
wait_for 'Budget for Feb 93'
key Down Enter
wait_for ' Monthly Budget '
typ 20
key Enter
wait_for '! G Family Grocries'
expect_now '20.00        25.50        -5.50  OVER'
key Escape
wait_for ' Spending By Code '
key Escape
wait_for 'F2=Menu'
settle
[[ -s "$WORK/DATA.DIR/QZRBUDGT.DAT" ]] || fail "no budgets file"

step "Ctrl-Z takes the budget back"
key C-z
wait_for ' Undone: budget change '
key Space
settle
key F8
wait_for ' Spending By Code '
key b
wait_for 'Budget for Feb 93'
refuse_now 'OVER'
key Escape Escape
wait_for 'F2=Menu'

step "the net worth view from the Reports menu"
menu R
wait_for ' Net Worth'
key W
wait_for 'Bar of the total'
expect 'Feb 93           25'
key Escape
wait_for 'F2=Menu'
settle

exit_program
check_files

step "penwick report on the data set"
OUT=$WORK/report.csv
"$BIN" -d "$WORK" report spending --from 1993-01-01 --to 1993-02-28 --csv > "$OUT" 2> "$WORK/report.err" ||
    fail "penwick report failed: $(cat "$WORK/report.err")"
grep -qx 'G,Family Grocries,10.00,25.50,35.50,17.75' "$OUT" || fail "report: $(cat "$OUT")"
"$BIN" -d "$WORK" report spending --from 1993-02-30 > /dev/null 2> "$WORK/report.err"
[[ $? == 2 ]] || fail "a bad date is not status 2"
grep -q "not a date: '1993-02-30'" "$WORK/report.err" || fail "no message: $(cat "$WORK/report.err")"

echo PASS
