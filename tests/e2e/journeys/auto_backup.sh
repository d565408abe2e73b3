#!/bin/bash
# Journey 12, the automatic backup whatever ends the run: a check added,
# then the program ended by SIGTERM and by SIGHUP; each next start makes the
# backup that run left due (with every entry), and a run without a change
# makes none.  With the backup folder missing at the end the message that no
# backup was made stays on the terminal after the program ends, and the next
# start makes the backup.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

auto_count() { find "$WORK/BACKUP.DIR/AUTO" -mindepth 1 -maxdepth 1 -name '2*' 2>/dev/null | wc -l; }
newest_auto() { find "$WORK/BACKUP.DIR/AUTO" -mindepth 1 -maxdepth 1 -name '2*' | sort | tail -1; }
# The newest automatic backup passes the checker and holds n entries.
newest_holds() {
    local b out
    b=$(newest_auto)
    out=$("$CHECK" "$b" 2>&1) || fail "penwick-check $b:
$out"
    grep -qx "entries $1" "$b/MANIFEST.PNW" || fail "the automatic backup does not hold $1 entries:
$(cat "$b/MANIFEST.PNW")"
}

n=0
for sig in TERM HUP; do
    step "a check, then SIG$sig"
    add "10$n" 020293 10 "" "Grocer" N ""
    wait_status 'Checking Balance' "-$((n + 1))0.00"
    pid=$(program_pid)
    [[ -n "$pid" ]] || fail "no running program found"
    kill -"$sig" "$pid"
    code=$((128 + $(kill -l "$sig")))
    wait_for "PENWICK-EXIT=$code"
    (( $(auto_count) == n )) || fail "an automatic backup before the next start"

    step "the next start makes the backup of that run"
    start_program
    (( $(auto_count) == n + 1 )) || fail "expected $((n + 1)) automatic backups, found $(auto_count)"
    newest_holds $((n + 1))
    n=$((n + 1))
done

step "a run without a change makes none"
exit_program
start_program
exit_program
(( $(auto_count) == 2 )) || fail "a run without a change made an automatic backup"

step "no automatic backup possible at the end: the message stays on the terminal"
start_program "PENWICK_BACKUP_DIR=$WORK/usb"
add 200 020393 5 "" "Baker" N ""
wait_status 'Checking Balance' -25.00
exit_program
expect "penwick: no automatic backup was made: the backup folder"
expect "usb does not exist"
(( $(auto_count) == 2 )) || fail "a backup was made"

step "the next start makes it"
start_program
(( $(auto_count) == 3 )) || fail "the backup left due was not made at the start"
newest_holds 3
exit_program
check_files
echo "PASS"
