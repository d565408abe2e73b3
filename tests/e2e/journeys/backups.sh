#!/bin/bash
# Backups kept private: under umask 022 a data set made private
# by its owner gives backups that only the owner can read, in the folder
# that PENWICK_BACKUP_DIR names through a symbolic link, both the one made
# from the menu and the automatic one at the end; both pass the checker.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
key "umask 022" Enter
settle

step "a first run, then the data set made private"
start_program
exit_program
chmod 700 "$WORK/DATA.DIR"
chmod 600 "$WORK"/DATA.DIR/*
mkdir "$WORK/usb"
ln -s "$WORK/usb" "$WORK/usb-link"

step "a backup into the folder a link names"
start_program "PENWICK_BACKUP_DIR=$WORK/usb-link"
menu B
wait_for 'Create New Backup'
key Enter
wait_for ' Backup Created '
expect 'usb-link/'
key Space
wait_for 'F2=Menu'
settle

step "an entry, so that the end makes an automatic backup"
add 1041 020293 10 "" "Grocer" N ""
wait_status 'Checking Balance' -10.00
exit_program
check_files

step "every folder and file of the backups is the owner's alone"
[[ -d "$WORK/usb/AUTO" ]] || fail "no automatic backup in the folder the link names"
wide=$(find "$WORK/usb" -mindepth 1 \( -type d ! -perm 700 -o -type f ! -perm 600 \) -printf '%m %p\n')
[[ -z "$wide" ]] || fail "wider than the data set:
$wide"
n=0
for b in "$WORK"/usb/2* "$WORK"/usb/AUTO/2*; do
    out=$("$CHECK" "$b" 2>&1) || fail "penwick-check $b:
$out"
    n=$((n + 1))
done
(( n == 2 )) || fail "expected two backups, found $n"
echo "PASS"
