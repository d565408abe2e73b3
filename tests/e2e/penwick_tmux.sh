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
# Usage: penwick_tmux.sh <path of the penwick binary>
set -u

BIN=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/penwick-e2e-XXXXXX)
SOCK="penwick-e2e-$$"
TIMEOUT=${PENWICK_E2E_TIMEOUT:-20}

tm() { tmux -L "$SOCK" -f /dev/null "$@"; }

cleanup() {
    tm kill-server >/dev/null 2>&1
    # The server leaves its socket file behind.
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCK"
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "---- screen ----" >&2
    tm capture-pane -p -t e2e >&2 2>/dev/null
    echo "----------------" >&2
    exit 1
}

screen() { tm capture-pane -p -t e2e; }

# Waits until the screen contains the text; gives up when the overall timeout
# has passed.  The screen is read every 50 ms.
wait_for() {
    local text=$1 start=$SECONDS
    while (( SECONDS - start < TIMEOUT )); do
        if screen | grep -qF -- "$text"; then
            return 0
        fi
        sleep 0.05
    done
    fail "timed out waiting for: $text"
}

# Waits until the screen no longer contains the text.
wait_gone() {
    local text=$1 start=$SECONDS
    while (( SECONDS - start < TIMEOUT )); do
        if ! screen | grep -qF -- "$text"; then
            return 0
        fi
        sleep 0.05
    done
    fail "timed out waiting for this to go: $text"
}

# Waits until the screen has stayed the same for a short while.
settle() {
    local start=$SECONDS last now same=0
    last=$(screen)
    while (( SECONDS - start < TIMEOUT )); do
        sleep 0.05
        now=$(screen)
        if [[ "$now" == "$last" ]]; then
            (( ++same >= 6 )) && return 0
        else
            same=0
            last=$now
        fi
    done
    fail "screen never settled"
}

# The process id of the child of $1 whose command name is $2, from /proc.
child_named() {
    local d stat rest comm ppid
    for d in /proc/[0-9]*; do
        stat=$(cat "$d/stat" 2>/dev/null) || continue
        comm=${stat#*(}; comm=${comm%%)*}
        rest=${stat##*) }
        ppid=$(echo "$rest" | cut -d' ' -f2)
        if [[ "$comm" == "$2" && "$ppid" == "$1" ]]; then
            echo "${d#/proc/}"
            return 0
        fi
    done
}

expect() {
    screen | grep -qF -- "$1" || fail "not on screen: $1"
}

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (Debian package tmux)" >&2; exit 1; }
[[ -x "$BIN" ]] || { echo "FAIL: no program at $BIN" >&2; exit 1; }

# A plain shell in an 80 x 25 pane, in the private working directory.
tm new-session -d -s e2e -x 80 -y 25 -c "$WORK" "env -i PATH=/usr/bin:/bin HOME=$WORK TERM=tmux-256color LANG=C.UTF-8 PS1='e2e\$ ' bash --norc --noprofile" \
    || fail "tmux did not start"
tm set-option -s escape-time 0
tm set-option -g status off
wait_for 'e2e$'

# Terminal mode before the program runs, then the program itself.
tm send-keys -t e2e "stty -g > $WORK/stty.before; $BIN; echo PENWICK-EXIT=\$?; stty -g > $WORK/stty.after" Enter

wait_for 'First Time Setup?'
wait_for 'The master data file was not found.'
wait_for 'press ESC to exit.'
tm send-keys -t e2e Enter

wait_for 'Welcome to Penwick'
[[ -f "$WORK/DATA.DIR/QZRCKF.DAT" ]] || fail "the data files were not created"
tm send-keys -t e2e Space
wait_for 'Getting Around'
tm send-keys -t e2e Space

# The main screen with the menu open before any key.
wait_for 'Enter=Select'
settle
for t in 'Asset/Liability' 'Other Chk Entry' 'Deposits' 'Withdrawles' 'Checks' 'Expenses for'; do
    expect "$t"
done
expect '┌'
expect '┐'
expect '└'
expect '┘'

# Leave the menu and ask for the help of the checks window, then of the
# next window (Tab).
tm send-keys -t e2e Escape
wait_for 'F2=Menu'
settle
tm send-keys -t e2e F1
wait_for 'The Penwick Help Facility'
wait_for 'The checks register lists'
tm send-keys -t e2e Escape
wait_gone 'The Penwick Help Facility'
tm send-keys -t e2e Tab
settle
tm send-keys -t e2e F1
wait_for 'The Penwick Help Facility'
wait_for 'The expenses and income register'
tm send-keys -t e2e Escape
wait_gone 'The Penwick Help Facility'

# Keys the program does not know change nothing and break nothing.
tm send-keys -t e2e F11 C-a '~' F12 M-x
settle
expect 'F2=Menu'

# A check in the checks register (Shift-Tab from the expenses window): Ins,
# then the fields of its form, Enter after each; the last Enter completes it.
tm send-keys -t e2e BTab
settle
tm send-keys -t e2e IC
wait_for 'Checks - John'"'"'s Checking'
tm send-keys -t e2e 101 Enter 011526 Enter 25.00 Enter G Enter Grocer Enter Enter food Enter
wait_for 'Checking Balance     -25.00'
wait_for '101       25.00'
# A deposit two windows back, and the balance follows.
tm send-keys -t e2e BTab
settle
tm send-keys -t e2e BTab
settle
tm send-keys -t e2e IC
wait_for 'Deposits - John'"'"'s Checking'
tm send-keys -t e2e 011626 Enter 100.00 Enter Enter Enter
wait_for 'Checking Balance      75.00'
wait_for '01/16/26   100.00'
expect '101       25.00'

# The menu ends the program with status 0: Terminate, Exit Now.
tm send-keys -t e2e F2
wait_for 'Enter=Select'
tm send-keys -t e2e T
settle
tm send-keys -t e2e E
wait_for 'PENWICK-EXIT=0'

# The terminal is usable and in the mode it was in before.
tm send-keys -t e2e "echo ready-\$((40 + 2))" Enter
wait_for 'ready-42'
cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "terminal mode changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")"

# Started again, the program shows both entries and the same balance.
tm send-keys -t e2e "clear; $BIN; echo PENWICK-EXIT=\$?" Enter
wait_for 'Welcome to Penwick'
tm send-keys -t e2e Space
wait_for 'Getting Around'
tm send-keys -t e2e Space
wait_for 'Enter=Select'
tm send-keys -t e2e Escape
wait_for 'F2=Menu'
settle
expect 'Checking Balance      75.00'
expect '101       25.00'
expect '01/16/26   100.00'
tm send-keys -t e2e F2
wait_for 'Enter=Select'
tm send-keys -t e2e T
settle
tm send-keys -t e2e E
wait_for 'PENWICK-EXIT=0'

# A run ended by SIGTERM while a notice is showing also gives the terminal
# back as it was.
tm send-keys -t e2e "clear; $BIN; echo PENWICK-EXIT=\$?; stty -g > $WORK/stty.after2" Enter
wait_for 'Welcome to Penwick'
shell_pid=$(tm display-message -p -t e2e '#{pane_pid}')
prog_pid=$(child_named "$shell_pid" penwick)
[[ -n "$prog_pid" ]] || fail "cannot find the running program"
kill -TERM "$prog_pid"
wait_for 'PENWICK-EXIT=143'
tm send-keys -t e2e "echo again-\$((40 + 3))" Enter
wait_for 'again-43'
cmp -s "$WORK/stty.before" "$WORK/stty.after2" || fail "terminal mode changed after SIGTERM"

echo "PASS"
exit 0
