#!/bin/bash
# What is not a regular file in place of a file of the data set, in the real
# program and checker: a FIFO in place of the journal and a folder in place
# of the checks file end the start in the fatal-error window, which says
# what is there and what to do, and penwick-check names them; neither waits
# on the FIFO.  A missing identity with nothing in the journal is reported
# at the start, which gives the set a new one.
. "$(dirname "$0")/driver.sh" "$@"
start_shell
start_program
exit_program
check_files
D="$WORK/DATA.DIR"

# The start with File replaced by a FIFO (fifo) or a folder (folder) ends
# in the fatal-error window naming it; the checker reports Line.
not_a_file() {
    local file=$1 kind=$2 words=$3 line=$4 out rc
    step "$kind in place of $file"
    mv "$D/$file" "$WORK/$file.saved"
    if [[ $kind == fifo ]]; then mkfifo "$D/$file"; else mkdir "$D/$file"; fi
    run_program
    wait_for 'Fatal Error'
    expect_now "$words"
    key Escape
    wait_for 'PENWICK-EXIT=1'
    out=$(timeout 20 "$CHECK" "$WORK" 2>&1)
    rc=$?
    [[ $rc == 1 ]] || fail "penwick-check ended with $rc:
$out"
    [[ "$out" == *"$line"* ]] || fail "penwick-check did not say \"$line\":
$out"
    rm -rf "${D:?}/$file"
    mv "$WORK/$file.saved" "$D/$file"
    check_files
}
not_a_file QZRJRNL.DAT fifo "DATA.DIR/QZRJRNL.DAT is not a file: move it away, run penwick-check" \
    "DATA.DIR/QZRJRNL.DAT: not a regular file"
not_a_file QZRCKF.DAT folder "DATA.DIR/QZRCKF.DAT is a folder: move it away, run penwick-check" \
    "DATA.DIR/QZRCKF.DAT: a folder, not a regular file"

step "the identity missing, nothing in the journal"
rm "$D/QZRSETID.DAT"
out=$("$CHECK" "$WORK" 2>&1) || fail "penwick-check counted a missing identity as a problem:
$out"
[[ "$out" == *"QZRSETID.DAT: missing; the next start"* ]] || fail "penwick-check did not note it:
$out"
run_program
wait_for 'New Data Set Identity'
expect_now 'was missing.'
key Space
wait_for 'Enter=Select'
key Escape
wait_for 'F2=Menu'
exit_program
[[ -s "$D/QZRSETID.DAT" ]] || fail "no new identity was written"
check_files

echo "PASS"
exit 0
