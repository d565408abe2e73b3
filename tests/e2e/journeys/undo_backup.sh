#!/bin/bash
# Journey 9, nothing lost: a check deleted and brought back with Ctrl-Z
# (the program is not suspended), with the same balance, and done again
# with Ctrl-Y; a backup created, entries changed, the backup restored and
# the old data shown; the restore taken back with Ctrl-Z; at the end the
# automatic backup and every backup pass the checker.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

add() {
    key IC
    wait_for 'ESC=Cancel'
    fill "$@"
    wait_gone 'ESC=Cancel'
}
answer() {
    wait_for "$1"
    key Space
    wait_gone "$1"
    settle
}

step "two checks, the second deleted"
add 1041 020293 10 "" "Grocer" N ""
add 1042 020393 25.50 "" "Landlord" N "rent"
wait_status 'Checking Balance' -35.50
key DC
wait_for ' Delete '
key Down Enter
wait_status 'Checking Balance' -10.00
refuse '25.50'

step "Ctrl-Z brings it back, Ctrl-Y deletes it again, Ctrl-Z once more"
key C-z
answer ' Undone: check 1042 deleted '
wait_status 'Checking Balance' -35.50
expect '25.50'
# The message has left nothing behind.
refuse 'Press any key'
key C-y
answer ' Redone: check 1042 deleted '
wait_status 'Checking Balance' -10.00
key C-z
answer ' Undone: check 1042 deleted '
wait_status 'Checking Balance' -35.50

step "a backup"
menu B
wait_for 'Create New Backup'
key Enter
wait_for ' Backup Created '
expect 'BACKUP.DIR/'
key Space
wait_for 'F2=Menu'
settle

step "entries changed after it"
add 1043 020493 100 "" "Garage" N ""
wait_status 'Checking Balance' -135.50

step "the backup restored: the old data"
menu B
wait_for 'Restore From Backup'
key R
wait_for '2 entries'
key Enter
wait_for ' Restore From Backup? '
key Down Enter
wait_for ' Backup Restored '
key Space
wait_gone ' Backup Restored '
wait_for 'F2=Menu'
wait_status 'Checking Balance' -35.50
refuse '100.00'

step "Ctrl-Z takes the restore back"
key C-z
answer ' Undone: restore from backup '
wait_status 'Checking Balance' -135.50
expect '100.00'

step "at the end an automatic backup; every backup is sound"
exit_program
check_files
n=0
for b in "$WORK"/BACKUP.DIR/2* "$WORK"/BACKUP.DIR/AUTO/2*; do
    out=$("$CHECK" "$b" 2>&1) || fail "penwick-check $b:
$out"
    n=$((n + 1))
done
# The one made, one before the restore, one before its undo, the automatic one.
(( n == 4 )) || fail "expected four backups, found $n"
[[ "$("$CHECK" "$WORK"/BACKUP.DIR/AUTO/2* 2>&1)" == *"MANIFEST.PNW: ok"* ]] || fail "the backup's manifest was not checked"
echo "PASS"
