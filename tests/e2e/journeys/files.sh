#!/bin/bash
# Journey 10, files written on a person's say: Penwick started in one
# folder on a data set in another; a relative export name and the printer
# file land in the folder it was started in and are named in full; an
# export aimed at a data file is refused and the checks survive a restart;
# an existing file is replaced only after the question; a name shorter than
# the offered one keeps nothing of it; a relative PENWICK_BACKUP_DIR is
# taken from the start folder too.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
mkdir -p "$WORK/home" "$WORK/data"
key "cd home" Enter
settle
PW_ARGS="--data-dir $WORK/data" PW_DATA=$WORK/data start_program

add 101 010593 25.5 AB "Acme Grocer" N "weekly food"
wait_status 'Checking Balance' -25.50

# Reports, Export To CSV, the register shown, then the name typed.
export_csv() {
    menu R
    wait_for ' Export To CSV'
    key x
    wait_for ' Register Shown '
    key Enter
    wait_for 'File name:'
    typ "$1"
    key Enter
}

step "a relative name lands where Penwick was started, named in full"
export_csv out.csv
wait_for '1 entries were written to the file'
expect_now "$WORK/home/out.csv"
key Space
wait_for 'F2=Menu'
[[ -f "$WORK/home/out.csv" ]] || fail "no out.csv in the start folder"
[[ ! -e "$WORK/home/out.csv.csv" ]] || fail "the offered name's tail was kept"
[[ ! -e "$WORK/data/out.csv" ]] || fail "the export went to the data directory"

step "an export aimed at a data file is refused"
export_csv ../data/DATA.DIR/QZRCKF.DAT
wait_for ' Export Error '
expect_now 'It is a file of the open data set'
expect_now 'Nothing was written.'
key Space
wait_for 'F2=Menu'

step "an existing file is replaced only after the question"
echo mine > "$WORK/home/out.csv"
export_csv out.csv
wait_for ' Replace The File? '
expect_now "$WORK/home/out.csv"
key Enter
wait_for 'File name:'
key Escape
wait_for 'F2=Menu'
[[ "$(cat "$WORK/home/out.csv")" == mine ]] || fail "the kept file was changed"
export_csv out.csv
wait_for ' Replace The File? '
key Down Enter
wait_for '1 entries were written to the file'
key Space
wait_for 'F2=Menu'
grep -q '^checks,' "$WORK/home/out.csv" || fail "the file was not replaced: $(cat "$WORK/home/out.csv")"

step "the printer file lands there too"
menu R
wait_for ' Uncleared Ass/Lib Report'
key C
wait_for 'The report was written to the file'
expect_now "$WORK/home/prn"
key Space
wait_for 'F2=Menu'
[[ -f "$WORK/home/prn" ]] || fail "no prn in the start folder"

exit_program_in() { WORK_SAVED=$WORK; WORK=$1; exit_program; WORK=$WORK_SAVED; }
exit_program_in "$WORK/data"
out=$("$CHECK" "$WORK/data" 2>&1) || fail "penwick-check found problems:
$out"

step "the check is still there after a restart; a relative backup folder lies where Penwick started"
mkdir "$WORK/home/mybk"
PW_ARGS="--data-dir $WORK/data" PW_DATA=$WORK/data start_program PENWICK_BACKUP_DIR=mybk
wait_status 'Checking Balance' -25.50
expect_now 'Acme Grocer'
menu B
wait_for 'Create New Backup'
key Enter
wait_for ' Backup Created '
expect_now "$WORK/home/mybk/"
key Space
wait_for 'F2=Menu'
ls "$WORK/home/mybk" | grep -q '^20' || fail "no backup in the start folder's mybk: $(ls -a "$WORK/home/mybk")"
[[ ! -e "$WORK/data/mybk" ]] || fail "the backup folder was taken from the data directory"
exit_program_in "$WORK/data"
echo "PASS files"
