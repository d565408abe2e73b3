#!/bin/bash
# Backups off the machine: Backups, Copy To... writes an encrypted copy to
# another folder (the passphrase never on the screen), Copy At Exit... a
# plain one at the end of the run; penwick backup --to does the same from
# a script, and the reader of the documented format opens the encrypted
# copy without Penwick.  Then a file changed outside Penwick since the
# close: the start names it and ends, and on the next start the latest
# backup is put in place.
. "$(dirname "$0")/../driver.sh" "$@"
secret='a long and secret passphrase'
mkdir "$WORK/usb" "$WORK/synced"
start_shell

step "an entry, then Copy To... an encrypted copy"
start_program
add 1041 020293 10 "" "Grocer" N ""
wait_status 'Checking Balance' -10.00
menu B
wait_for 'Copy To...'
key T
wait_for 'Copy The Latest Backup To'
typ "usb"
key Enter Y Enter
wait_for 'Passphrase (nothing of it shows'
typ "$secret"
refuse_now 'secret passphrase'
key Enter
typ "$secret"
key Enter
wait_for ' Backup Copied '
expect '.PNWX'
expect 'It is encrypted'
refuse_now 'secret passphrase'
key Space
wait_for 'F2=Menu'
settle
ls "$WORK"/usb/2*.PNWX >/dev/null 2>&1 || fail "no encrypted copy in usb"
if grep -q Grocer "$WORK"/usb/*.PNWX; then fail "the copy holds plain text"; fi

step "Copy At Exit... a plain copy to the synced folder"
menu B
wait_for 'Copy At Exit...'
key A
wait_for 'Copy Backups At Exit'
typ "synced"
key Enter N Enter
wait_for ' Copy At Exit On '
key Space
wait_for 'F2=Menu'
settle
exit_program
check_files
copy=$(ls -d "$WORK"/synced/2* 2>/dev/null | head -1)
[[ -n "$copy" && -f "$copy/MANIFEST.PNW" ]] || fail "no copy at the end of the run"
out=$("$CHECK" "$copy" 2>&1) || fail "penwick-check $copy:
$out"

step "penwick backup --to with the passphrase from a descriptor"
printf '%s\n' "$secret" > "$WORK/pass"
out=$(cd "$WORK" && "$BIN" backup --to usb --encrypt --passphrase-fd 3 3<"$WORK/pass" 2>&1) \
    || fail "penwick backup --to: $out"
enc=$(echo "$out" | tail -1)
[[ "$enc" == *.PNWX && -f "$enc" ]] || fail "penwick backup printed no copy: $out"
out=$(cd "$WORK" && "$BIN" backup --to usb --encrypt 2>&1)
[[ $? == 2 && "$out" == *passphrase-fd* ]] || fail "--encrypt without a passphrase was not a usage error: $out"
if [[ -x /usr/bin/python3 ]] && /usr/bin/python3 -c 'import nacl' 2>/dev/null; then
    reader=$(dirname "$0")/../../../doc/read-copy.py
    /usr/bin/python3 "$reader" "$enc" "$WORK/opened" < "$WORK/pass" || fail "the reader refused the copy"
    backup=$(cd "$WORK" && ls -d BACKUP.DIR/2* | tail -1)
    diff -r "$WORK/opened/DATA.DIR" "$WORK/$backup/DATA.DIR" || fail "the copy read back differs from its backup"
    if echo wrong | /usr/bin/python3 "$reader" "$enc" "$WORK/wrong" 2>/dev/null; then
        fail "the reader took a wrong passphrase"
    fi
else
    echo "-- (python3-nacl missing: the reader of the format is not tried)"
fi

step "a file changed outside Penwick since the close is named and the start ends"
/usr/bin/python3 - "$WORK/DATA.DIR/QZRDESC.DAT" <<'EOF'
import sys
p = sys.argv[1]
b = bytearray(open(p, "rb").read())
b[len(b) // 2] ^= 0x20
open(p, "wb").write(b)
EOF
run_program
wait_for ' Data Set Changed '
expect 'QZRDESC.DAT changed'
expect 'Restore The Latest Backup'
key Enter
wait_for 'PENWICK-EXIT=1'

step "the next start puts the latest backup in place"
run_program
wait_for ' Data Set Changed '
key Down Enter
wait_for ' Backup Restored '
expect 'DATA.CHANGED-'
key Space
wait_for 'Enter=Select'
key Escape
wait_for 'F2=Menu'
settle
exit_program
check_files
ls -d "$WORK"/DATA.CHANGED-* >/dev/null 2>&1 || fail "the changed files were not kept"
echo "PASS"
