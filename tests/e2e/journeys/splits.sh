#!/bin/bash
# Journey 19, a check divided among expense codes: F5 on its form opens
# the split lines, the last line takes the rest of the amount, the check is
# stored with its lines; an amount that no longer matches them is refused
# with the difference; the journal balances by code in hledger and ledger,
# the CSV has a row per line; undo takes the lines back with the check, and
# they last across a restart.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

step "a check of 100.00 for groceries and church, split on its form"
key IC
wait_for 'ESC=Cancel'
fill 101 010293 100
typ GS
key F5
wait_for ' Split Lines '
expect 'Entry 100.00'
typ G
key Tab
typ 70
key Tab
typ food
key Tab
typ S
key Tab
wait_for 'Left 0.00'
expect 'S  30.00'
key Enter
wait_gone ' Split Lines '
expect 'Split:2'
key Enter
fill "Market" N ""
wait_gone 'ESC=Cancel'
wait_status 'Checking Balance' -100.00
# The check's form beside the register says it has lines.
expect 'Split:2'

step "its amount changed under its lines is refused with the difference"
key Enter
wait_for 'ESC=Cancel'
expect 'Split:2'
fill 90 = = = ""
wait_for ' Split Lines Do Not Add Up '
expect 'Difference -10.00'
key Space
wait_gone ' Split Lines Do Not Add Up '
key Escape
wait_gone 'ESC=Cancel'
wait_status 'Checking Balance' -100.00

step "the journal balances by code"
menu R
wait_for ' Export Journal'
key J
wait_for 'File name:'
key Enter
wait_for '1 entries were written to the file'
key Space
wait_for 'F2=Menu'
J="$WORK/penwick.journal"
for tool in hledger ledger; do
    command -v $tool >/dev/null || fail "$tool is not installed"
    g=$($tool -f "$J" balance --flat --no-total "expenses:Family Grocries" 2>&1) || fail "$tool: $g"
    [[ "$g" == *"70"* ]] || fail "$tool's groceries: $g"
    s=$($tool -f "$J" balance --flat --no-total "expenses:Jane's Chruch Donations" 2>&1) || fail "$tool: $s"
    [[ "$s" == *"30"* ]] || fail "$tool's church: $s"
done

step "the CSV has a row per line"
menu R
wait_for ' Export To CSV'
key x
wait_for ' Whole Data Set '
key W Enter
wait_for 'File name:'
key Enter
wait_for 'written to the file'
key Space
wait_for 'F2=Menu'
grep -q "^checks,John's Checking,101,1993-01-02,70.00,N,G,Market,food,.$" "$WORK/penwick.csv" \
    || fail "the CSV: $(cat "$WORK/penwick.csv")"
grep -q "^checks,John's Checking,101,1993-01-02,30.00,N,S,Market,,.$" "$WORK/penwick.csv" \
    || fail "the CSV: $(cat "$WORK/penwick.csv")"

step "the check deleted and brought back by undo, with its lines"
key DC
wait_for ' Delete '
key Down Enter
wait_status 'Checking Balance' 0.00
key C-z
wait_for ' Undone: check 101 deleted '
key Space
wait_gone ' Undone: check 101 deleted '
wait_status 'Checking Balance' -100.00
settle

step "after a restart the check still has its lines"
exit_program
start_program
key Enter
wait_for 'ESC=Cancel'
expect 'Split:2'
key F5
wait_for ' Split Lines '
expect 'G  70.00'
expect 'S  30.00'
key Escape
wait_gone ' Split Lines '
key Escape
wait_gone 'ESC=Cancel'
wait_for 'F2=Menu'
settle

exit_program
check_files
echo "PASS splits"
