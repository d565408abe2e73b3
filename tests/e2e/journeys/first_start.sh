#!/bin/bash
# Journey 1, first start: Esc in the first-time window ends the program with
# status 1 and leaves no DATA.DIR; Enter creates the data set and the
# registers of the seed accounts appear with zero totals; the keypad Enter
# creates it as well.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell

step "Esc declines the first-time setup"
run_program
wait_for 'First Time Setup?'
expect 'The master data file was not found.'
expect 'press ESC to exit.'
key Escape
wait_for 'PENWICK-EXIT=1'
[[ -e "$WORK/DATA.DIR" ]] && fail "DATA.DIR was made although the setup was declined"

step "another key than Enter declines it too"
run_program
wait_for 'First Time Setup?'
key y
wait_for 'PENWICK-EXIT=1'
[[ -e "$WORK/DATA.DIR" ]] && fail "DATA.DIR was made after 'y'"

step "Enter creates the data set"
run_program
wait_for 'First Time Setup?'
key Enter
wait_for 'Welcome to Penwick'
for f in MASTER.DAT QZRCKF.DAT QZREXF.DAT QZROTF.DAT QZRDESC.DAT QZRCKI1.NDX QZREXI1.NDX QZREXI2.NDX QZROTI1.NDX; do
    [[ -f "$WORK/DATA.DIR/$f" ]] || fail "DATA.DIR/$f was not created"
done
key Space
wait_for 'Getting Around'
key Space
wait_for 'Enter=Select'
key Escape
wait_for 'F2=Menu'
settle
for t in 'Asset/Liability' 'Other Chk Entry' 'Deposits' 'Withdrawles' 'Checks' \
         'Expenses for 01/01/00 through 12/31/99'; do
    expect "$t"
done
wait_status 'Checking Balance' 0.00
wait_status 'Cleared' 0.00
wait_status 'Total Expenses' 0.00
wait_status 'Unpaid' 0.00

step "the seed accounts and codes"
key F2
wait_for 'Enter=Select'
key A
wait_for "John's Checking"
key Escape
wait_gone "John's Checking"
expect 'Add/Modify/Delete Accounts'
key E
wait_for 'Family Grocries'
key Escape
wait_gone 'Family Grocries'
expect 'Add/Modify/Delete Expense Codes'
key Escape
wait_for 'F2=Menu'

step "the checks register shows the seed checking account"
key IC
wait_for "Checks - John's Checking"
key Escape
wait_gone 'ESC=Cancel'

exit_program
check_files

step "a second start asks nothing and shows no notices"
run_program
wait_for 'Enter=Select'
refuse 'First Time Setup?'
refuse 'Welcome to Penwick'
key T
wait_for 'Exit Now'
key E
wait_for 'PENWICK-EXIT=0'
check_files

step "the keypad Enter creates the data set too"
rm -rf "$WORK/DATA.DIR"
run_program
wait_for 'First Time Setup?'
key KPEnter
wait_for 'Welcome to Penwick'
[[ -f "$WORK/DATA.DIR/MASTER.DAT" ]] || fail "the keypad Enter did not create the data set"
key Space
wait_for 'Getting Around'
key Space
wait_for 'Enter=Select'
key T
wait_for 'Exit Now'
key E
wait_for 'PENWICK-EXIT=0'
check_files
echo PASS
