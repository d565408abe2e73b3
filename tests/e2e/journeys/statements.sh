#!/bin/bash
# Journey 9, statements in and registers out: a QIF and a CSV statement
# imported into John's Checking through the preview (the CSV's columns
# chosen once), the second import of a file adding nothing, the registers
# exported as CSV and as a journal that hledger reads with the same
# balance, and a report looked at on the screen.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell

printf '!Type:Bank\nD02/05/2026\nT-12.50\nN101\nPCaf\xc3\xa9 Rouge\n^\nD02/10/2026\nT1000.00\nPSalary\n^\n' \
    > "$WORK/feb.qif"
printf 'Date;Text;Amount\n01.03.2026;Miete;-500,00\n02.03.2026;"Zins; Bank";1,25\n' > "$WORK/mar.csv"
start_program

import() {
    menu R
    wait_for ' Import Bank Statement'
    key I
    wait_for 'File name:'
    typ "$1"
    key Enter
}

step "a QIF statement through the preview"
import feb.qif
wait_for 'What it becomes'
expect_now 'new check'
expect_now 'Café Rouge'
expect_now '2 transactions: 2 new, 0 matched'
# Space changes the highlighted row's choice: the deposit left out, and back.
key Down Space
wait_for 'left out'
expect_now '1 new, 0 matched, 1 not imported'
key Space
wait_gone 'left out'
key Enter
wait_for '2 entries added, 0 entries marked cleared.'
key Space
wait_for 'F2=Menu'
wait_status 'Checking Balance' 987.50
wait_status 'Cleared' 987.50

step "the same file again adds nothing"
import feb.qif
wait_for '0 new, 0 matched, 2 not imported'
key Enter
wait_for '0 entries added'
key Space
wait_for 'F2=Menu'
wait_status 'Checking Balance' 987.50

step "a CSV statement, its columns chosen once"
import mar.csv
wait_for ' CSV Columns '
# Date 1, amount 3, no debit, credit or check, payee 2, no description,
# one header row, day first, the comma.
key Enter
typ 3
key Enter Enter Enter Enter
typ 2
key Enter Enter Enter
typ D
key Enter
typ ,
# No sign column, the signs as they are.
key Enter Enter Enter
wait_for 'What it becomes'
expect_now 'Zins; Bank'
key Enter
wait_for '2 entries added'
key Space
wait_for 'F2=Menu'
wait_status 'Checking Balance' 488.75
import mar.csv
wait_for ' CSV Columns '
key Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter
wait_for '0 new, 0 matched, 2 not imported'
key Escape
wait_for 'Nothing was imported.'
key Space
wait_for 'F2=Menu'

step "a bad file is refused with its line"
printf '!Type:Bank\nD02/05/2026\nT-1.00\n^\nD02/31/2026\nT-2.00\n^\n' > "$WORK/bad.qif"
import bad.qif
wait_for ' Import Refused '
expect_now 'Line 5: the date "02/31/2026" cannot be read'
key Space
wait_for 'F2=Menu'

step "exports"
menu R
wait_for ' Export Journal'
key J
wait_for 'File name:'
key Enter
wait_for 'entries were written to the file'
key Space
wait_for 'F2=Menu'
grep -q '^2026-02-05 \* (101) Café Rouge$' "$WORK/penwick.journal" || fail "no check in the journal:
$(cat "$WORK/penwick.journal")"
if command -v hledger >/dev/null; then
    bal=$(hledger -f "$WORK/penwick.journal" balance --flat --no-total "assets:checking:John's Checking" 2>&1) \
        || fail "hledger cannot read the journal: $bal"
    [[ "$bal" == *"488.75"* ]] || fail "hledger's balance: $bal"
    order=$(hledger -f "$WORK/penwick.journal" check ordereddates 2>&1) || fail "hledger: dates out of order: $order"
fi
if command -v ledger >/dev/null; then
    bal=$(ledger -f "$WORK/penwick.journal" balance --flat --no-total "assets:checking:John's Checking" 2>&1) \
        || fail "ledger cannot read the journal: $bal"
    [[ "$bal" == *"488.75"* ]] || fail "ledger's balance: $bal"
fi
menu R
wait_for ' Export To CSV'
key x
wait_for ' Whole Data Set '
key W Enter
wait_for 'File name:'
key Enter
wait_for '4 entries were written to the file'
key Space
wait_for 'F2=Menu'
grep -q "^deposits,John's Checking,,2026-03-02,1.25,Y,,,Zins; Bank,.$" "$WORK/penwick.csv" \
    || fail "CSV: $(cat "$WORK/penwick.csv")"

step "a report on the screen"
menu R
wait_for ' Send Reports To Screen'
key S
wait_for 'Reports now go to the screen.'
key Space
wait_for 'F2=Menu'
menu R
wait_for ' Send Reports To Printer'
key C
wait_for 'Esc closes'
expect_now 'Checks...'
key End
settle
key Escape
wait_gone 'Esc closes'
wait_for 'F2=Menu'
[[ ! -e "$WORK/prn" ]] || fail "the report went to the printer too"

exit_program
check_files
echo "PASS statements"
