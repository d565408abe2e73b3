#!/bin/bash
# The command line: --help and --version print and end with status 0 without
# a terminal; the data directory by option and by PENWICK_DIR, the program
# started from another directory; bad directories and environment values
# are refused with a message and status 1 and nothing is created; the same
# for penwick-check, which also takes the DATA.DIR folder itself.
. "$(dirname "$0")/driver.sh" "$@" || exit 1

step "--help and --version"
out=$("$BIN" --help </dev/null) || fail "--help ended with status $?"
[[ "$out" == *"Usage: penwick"* && "$out" == *"--data-dir"* ]] || fail "--help says: $out"
out=$("$BIN" --version </dev/null) || fail "--version ended with status $?"
[[ "$out" =~ ^penwick\ [0-9]+\.[0-9]+ ]] || fail "--version says: $out"
out=$("$CHECK" --help) || fail "penwick-check --help ended with status $?"
[[ "$out" == *"Usage: penwick-check"* ]] || fail "penwick-check --help says: $out"
out=$("$CHECK" --version) || fail "penwick-check --version ended with status $?"
[[ "$out" =~ ^penwick-check\ [0-9]+\.[0-9]+ ]] || fail "penwick-check --version says: $out"
[[ -z "$(ls -A "$WORK")" ]] || fail "something was created in the working directory"

step "bad data directories and environment values"
mkdir -p "$WORK/cwd"
: > "$WORK/plainfile"
long=$(printf 'a%.0s' $(seq 1 1100))
refused() {  # refused <what it must say> <command...>
    local want=$1 err rc
    shift
    err=$(cd "$WORK/cwd" && "$@" 2>&1 </dev/null)
    rc=$?
    [[ $rc == 1 ]] || fail "status $rc, not 1, for: $*"
    [[ "$err" == *"$want"* ]] || fail "message '$err' does not say '$want' for: $*"
    [[ -z "$(ls -A "$WORK/cwd")" ]] || fail "something was created for: $*"
}
refused "no such directory" "$BIN" --data-dir "$WORK/missing"
refused "no such directory" "$BIN" -d "$WORK/missing"
refused "not a directory" "$BIN" --data-dir="$WORK/plainfile"
refused "is empty" env PENWICK_DIR= "$BIN"
refused "too long" env PENWICK_DIR="$long" "$BIN"
refused "no such directory" env PENWICK_DIR="$WORK/missing" "$BIN"
refused "unknown option" "$BIN" --frobnicate
refused "needs a directory" "$BIN" --data-dir
if [[ $(id -u) != 0 ]]; then
    mkdir -m 000 "$WORK/locked"
    refused "Permission denied" "$BIN" --data-dir "$WORK/locked"
    rmdir "$WORK/locked"
fi
[[ -e "$WORK/missing" ]] && fail "the missing directory was created"
"$CHECK" --data-dir "$WORK/missing" >/dev/null 2>&1
[[ $? == 2 ]] || fail "penwick-check on a missing directory did not end with 2"

step "the data directory named on the command line, started elsewhere"
mkdir -p "$WORK/money" "$WORK/elsewhere"
start_shell
key "cd $WORK/elsewhere" Enter
PW_ARGS="--data-dir $WORK/money" PW_DATA=$WORK/money start_program
[[ -f "$WORK/money/DATA.DIR/MASTER.DAT" ]] || fail "DATA.DIR was not made in the named directory"
[[ -e "$WORK/elsewhere/DATA.DIR" ]] && fail "DATA.DIR was made in the working directory"
exit_program_in() { WORK_SAVED=$WORK; WORK=$1; exit_program; WORK=$WORK_SAVED; }
exit_program_in "$WORK/money"

step "a terminal that cannot move the cursor is refused at start"
run_program TERM=dumb
wait_for 'PENWICK-EXIT=1'
expect 'cannot move the cursor'
[[ -e "$WORK/elsewhere/DATA.DIR" ]] && fail "DATA.DIR was made for a dumb terminal"

step "PENWICK_DIR names it too"
run_program PENWICK_DIR="$WORK/money"
wait_for 'Enter=Select'
key Escape
wait_for 'F2=Menu'
exit_program_in "$WORK/money"

step "penwick-check takes the directory or DATA.DIR itself"
for arg in "$WORK/money" "$WORK/money/DATA.DIR" "$WORK/money/DATA.DIR/" "--data-dir=$WORK/money"; do
    out=$(cd "$WORK/elsewhere" && "$CHECK" "$arg" 2>&1) || fail "penwick-check $arg: $out"
done
out=$(cd "$WORK/elsewhere" && PENWICK_DIR="$WORK/money" "$CHECK" 2>&1) || fail "penwick-check with PENWICK_DIR: $out"
echo "options: all passed"
