#!/bin/bash
# Journey 8, restart: entries in several registers, "Exit Now", and a new
# start shows everything as it was; then more entries, the program killed
# with SIGKILL in the middle of the session and the stored totals of the
# shown checking account spoilt, as a run that never closed its files can
# leave them: the next start recomputes them from the entries, and "Verify
# Account Totals" finds nothing to repair.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

left() { key BTab; settle; }

step "a session of entries"
add 301 070193 120 "" "Landlord" Y "rent"
add 302 070293 void "" "" N ""
add 303 070393 33.33 G "Grocer" N ""
left                                        # withdrawals
add 070493 60 Y "cash"
left                                        # deposits
add 070193 2000 Y "salary"
left                                        # assets and liabilities
add 070193 5000 N "savings"
left                                        # other account entries
add 073193 -2.5 Y "fee"
left                                        # expenses
add 070393 33.33 N 303 "food"
balances 1784.17 1817.50 5000.00 33.33 33.33
# Back to the checks register, its first entry highlighted.
key BTab
settle
key Home
settle
before=$(screen)

step "Exit Now, start again: everything as it was"
exit_program
check_files
start_program
balances 1784.17 1817.50 5000.00 33.33 33.33
after=$(screen)
[[ "$after" == "$before" ]] || fail "the screen differs after the restart:
$(diff <(echo "$before") <(echo "$after"))"

step "more entries, then SIGKILL in the middle of the session"
add 304 070593 16.67 "" "Chemist" N ""
balances 1767.50 1817.50 5000.00 33.33 33.33
key Tab
settle
add 070593 16.67 Y 304 "medicine"
balances 1767.50 1817.50 5000.00 50.00 33.33
# The next check is half typed when the program is killed.
key BTab
settle
key IC
wait_for 'Enter Check Number'
typ 305
key Enter
wait_for 'Enter Date Check Was Written'
pid=$(program_pid)
[[ -n "$pid" ]] || fail "cannot find the running program"
kill -KILL "$pid"
wait_for 'PENWICK-EXIT=137'
[[ "$(master_byte 9)" == 0 ]] || fail "the killed run left its data set marked closed"
key 'stty sane' Enter
check_files

# Spoil the stored totals of John's Checking (both of them) in the account
# table, as lost bookkeeping would leave them.
MASTER=$WORK/DATA.DIR/MASTER.DAT
n=$(od -An -tu1 -j 448 -N1 "$MASTER" | tr -d ' ')
spoilt=0
for (( i = 0; i < n; i++ )); do
    rec=$((449 + i * 90))
    name=$(dd if="$MASTER" bs=1 skip=$((rec + 28)) count=15 2>/dev/null | tr -d '\0')
    if [[ "$name" == "John's Checking" ]]; then
        printf '\x39\x30\x00\x00\x39\x30\x00\x00' | dd of="$MASTER" bs=1 seek=$((rec + 82)) conv=notrunc 2>/dev/null
        spoilt=1
    fi
done
(( spoilt )) || fail "John's Checking is not in the account table"

step "the next start recomputes the totals from the entries"
start_program
balances 1767.50 1817.50 5000.00 50.00 33.33
expect '304       16.67'
refuse '305'

step "Verify Account Totals finds nothing to repair"
menu O
wait_for ' Verify Account Totals'
key V
wait_for ' Verification Completed '
expect 'All accounts verifyed and totals correct.'
refuse ' Account Validation Error '
key Space
wait_gone ' Verification Completed '
balances 1767.50 1817.50 5000.00 50.00 33.33
exit_program
check_files

step "a verification after a proper close finds nothing either"
start_program
menu O
wait_for ' Verify Account Totals'
key V
wait_for ' Verification Completed '
key Space
wait_gone ' Verification Completed '
balances 1767.50 1817.50 5000.00 50.00 33.33
exit_program
check_files
echo PASS
