#!/bin/bash
# Journey 12, what the exports hold: texts that begin like a cleared mark
# or a code, a date no calendar has (02/31/24) and registers out of date
# order, exported as a journal that hledger and ledger read with Penwick's
# balances, and as CSV with valid dates; then Freshen with no backup yet,
# and the Backups help.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

step "a cleared check, then older uncleared deposits"
add 101 030124 10 "" "Corner shop" Y ""
balances -10.00 -10.00
key BTab
wait_for 'F2=Menu'
key BTab
settle
add 023124 5 N "*Refund"
wait_for "Deposits - John's Checking"
balances -5.00 -10.00
add 022024 1 N "(Pending"
balances -4.00 -10.00

step "the journal"
menu R
wait_for ' Export Journal'
key J
wait_for 'File name:'
key Enter
wait_for '3 entries were written to the file'
key Space
wait_for 'F2=Menu'
J="$WORK/penwick.journal"
grep -q '^2024-02-29 () \*Refund  ; register date 02/31/24$' "$J" || fail "the moved date: $(cat "$J")"
for tool in hledger ledger; do
    command -v $tool >/dev/null || fail "$tool is not installed"
    cl=$($tool -f "$J" balance --flat --no-total --cleared "assets:checking:John's Checking" 2>&1) \
        || fail "$tool cannot read the journal: $cl"
    [[ "$cl" == *"-10"* && "$cl" != *"-5"* ]] || fail "$tool's cleared balance: $cl"
    bal=$($tool -f "$J" balance --flat --no-total "assets:checking:John's Checking" 2>&1)
    [[ "$bal" == *"-4"* ]] || fail "$tool's balance: $bal"
done
order=$(hledger -f "$J" check ordereddates 2>&1) || fail "hledger: dates out of order: $order"
ledger -f "$J" register --format '%(format_date(date, "%Y-%m-%d"))\n' | sort -c \
    || fail "ledger's register is out of date order"
payees=$(ledger -f "$J" register --format '%(payee)\n')
[[ "$payees" == *"*Refund"* && "$payees" == *"(Pending"* ]] || fail "ledger's payees: $payees"

step "the CSV"
menu R
wait_for ' Export To CSV'
key x
wait_for ' Whole Data Set '
key W Enter
wait_for 'File name:'
key Enter
wait_for '3 entries were written to the file'
key Space
wait_for 'F2=Menu'
grep -q "^deposits,John's Checking,,2024-02-29,5.00,N,,,\*Refund,02/31/24.$" "$WORK/penwick.csv" \
    || fail "CSV: $(cat "$WORK/penwick.csv")"
if command -v python3 >/dev/null; then
    python3 -c 'import csv, datetime, sys
for r in csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")):
    datetime.date.fromisoformat(r["date"])' "$WORK/penwick.csv" || fail "a CSV date Python refuses"
fi

step "Freshen with no backup yet makes the first"
menu B
wait_for 'Create New Backup'
key F
wait_for ' Backup Created '
expect 'no backup yet'
key Space
wait_for 'F2=Menu'

step "the Backups help"
key F2
wait_for 'Enter=Select'
key F1
wait_for 'BACKUP.DIR/AUTO'
refuse_now 'not available'
key Escape
wait_gone 'BACKUP.DIR/AUTO'
key Escape
wait_for 'F2=Menu'

exit_program
check_files
echo "PASS exports"
