#!/bin/bash
# End-to-end run of the real penwick binary inside tmux (80 x 25): first-time
# setup, the two notices, the main screen with its frame, help on F1, a check
# and a deposit added through their record forms with the balance on the
# status line, the menu and a normal exit, then a check that the terminal is
# usable and in the mode it was in before; a second run that shows both
# entries and the same balance; then a third run ended by SIGTERM, after
# which the terminal must be as it was too.  Every wait polls the screen
# until the expected text appears (or the screen has settled without it)
# within an overall timeout.
#
# Usage: penwick_tmux.sh <penwick binary> <penwick-check binary>
. "$(dirname "$0")/driver.sh" "$@"

# Reads in a row that make a settled screen here: 300 ms without a change.
QUIET=10

# A plain shell in an 80 x 25 pane, in the private working directory.
start_shell

# Terminal mode before the program runs, then the program itself.
key "stty -g > $WORK/stty.before; $BIN; echo PENWICK-EXIT=\$?; stty -g > $WORK/stty.after" Enter

wait_for 'First Time Setup?'
wait_for 'The master data file was not found.'
wait_for 'press ESC to exit.'
key Enter

wait_for 'Welcome to Penwick'
[[ -f "$WORK/DATA.DIR/QZRCKF.DAT" ]] || fail "the data files were not created"
key Space
wait_for 'Getting Around'
key Space

# The main screen with the menu open before any key.
wait_for 'Enter=Select'
settle $QUIET
for t in 'Asset/Liability' 'Other Chk Entry' 'Deposits' 'Withdrawles' 'Checks' 'Expenses for'; do
    expect_now "$t"
done
expect_now '┌'
expect_now '┐'
expect_now '└'
expect_now '┘'

# Leave the menu and ask for the help of the checks window, then of the
# next window (Tab).
key Escape
wait_for 'F2=Menu'
settle $QUIET
key F1
wait_for 'The Penwick Help Facility'
wait_for 'The checks register lists'
key Escape
wait_gone 'The Penwick Help Facility'
key Tab
settle $QUIET
key F1
wait_for 'The Penwick Help Facility'
wait_for 'The expenses and income register'
key Escape
wait_gone 'The Penwick Help Facility'

# Keys the program does not know change nothing and break nothing.
key F11 C-a '~' F12 M-x
settle $QUIET
expect_now 'F2=Menu'

# A check in the checks register (Shift-Tab from the expenses window): Ins,
# then the fields of its form, Enter after each; the last Enter completes it.
key BTab
settle $QUIET
key IC
wait_for 'Checks - John'"'"'s Checking'
key 101 Enter 011526 Enter 25.00 Enter G Enter Grocer Enter Enter food Enter
wait_for 'Checking Balance     -25.00'
wait_for '101       25.00'
# A deposit two windows back, and the balance follows.
key BTab
settle $QUIET
key BTab
settle $QUIET
key IC
wait_for 'Deposits - John'"'"'s Checking'
key 011626 Enter 100.00 Enter Enter Enter
wait_for 'Checking Balance      75.00'
wait_for '01/16/26   100.00'
expect_now '101       25.00'

# The menu ends the program with status 0 (Terminate, Exit Now), its data
# set marked closed properly.
exit_program

# The terminal is usable and in the mode it was in before.
key "echo ready-\$((40 + 2))" Enter
wait_for 'ready-42'
cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "terminal mode changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")"

# Started again, the program shows both entries and the same balance.
start_program
settle $QUIET
expect_now 'Checking Balance      75.00'
expect_now '101       25.00'
expect_now '01/16/26   100.00'
exit_program

# A run ended by SIGTERM while a notice is showing (asked for with
# --welcome: a later start shows none by itself) also gives the terminal
# back as it was.
key "clear; $BIN --welcome; echo PENWICK-EXIT=\$?; stty -g > $WORK/stty.after2" Enter
wait_for 'Welcome to Penwick'
expect_now "$WORK/DATA.DIR"
prog_pid=$(program_pid)
[[ -n "$prog_pid" ]] || fail "cannot find the running program"
kill -TERM "$prog_pid"
wait_for 'PENWICK-EXIT=143'
key "echo again-\$((40 + 3))" Enter
wait_for 'again-43'
cmp -s "$WORK/stty.before" "$WORK/stty.after2" || fail "terminal mode changed after SIGTERM"

echo "PASS"
exit 0
