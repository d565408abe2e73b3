#!/bin/bash
# End-to-end run of the real penwick binary inside tmux (80 x 25) through the
# main menu: the Options pull-down, a colour chosen in the attribute picker,
# the accounts and expense-code windows with Right moving along the bar,
# Continue, and the end through Terminate and Exit Now, with exit status 0
# and the data set marked as closed properly; a second run starts with the
# chosen colour and ends the same way.
#
# Usage: menu_exit.sh <path of the penwick binary>
set -u

BIN=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/penwick-e2e-menu-XXXXXX)
SOCK="penwick-e2e-menu-$$"
TIMEOUT=${PENWICK_E2E_TIMEOUT:-20}

tm() { tmux -L "$SOCK" -f /dev/null "$@"; }

cleanup() {
    tm kill-server >/dev/null 2>&1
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

wait_for() {
    local text=$1 start=$SECONDS
    while (( SECONDS - start < TIMEOUT )); do
        screen | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "timed out waiting for: $text"
}

wait_gone() {
    local text=$1 start=$SECONDS
    while (( SECONDS - start < TIMEOUT )); do
        screen | grep -qF -- "$text" || return 0
        sleep 0.05
    done
    fail "timed out waiting for this to go: $text"
}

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

expect() { screen | grep -qF -- "$1" || fail "not on screen: $1"; }
refuse() { screen | grep -qF -- "$1" && fail "on screen but should not be: $1"; return 0; }

# One byte of the master file, as a decimal number.
master_byte() { od -An -tu1 -j "$1" -N1 "$WORK/DATA.DIR/MASTER.DAT" | tr -d ' '; }

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (Debian package tmux)" >&2; exit 1; }
[[ -x "$BIN" ]] || { echo "FAIL: no program at $BIN" >&2; exit 1; }

tm new-session -d -s e2e -x 80 -y 25 -c "$WORK" "env -i PATH=/usr/bin:/bin HOME=$WORK TERM=tmux-256color LANG=C.UTF-8 PS1='e2e\$ ' bash --norc --noprofile" \
    || fail "tmux did not start"
tm set-option -s escape-time 0
tm set-option -g status off
wait_for 'e2e$'

# First run: set up the data files, pass the two notices.
tm send-keys -t e2e "$BIN; echo PENWICK-EXIT=\$?" Enter
wait_for 'First Time Setup'
tm send-keys -t e2e Enter
wait_for 'Welcome to Penwick'
tm send-keys -t e2e Space
settle
tm send-keys -t e2e Space
wait_for 'Enter=Select'
expect 'Expense Codes'
status_before=$(master_byte 428)   # StatusAttr: settings offset 411 + 17

# The Options pull-down with its items.
tm send-keys -t e2e O
wait_for ' Select Date Range For Expenses'
expect ' Reconsile Mode On '
expect ' Verify Account Totals'
expect 'Change Program Characteristics'

# A colour: the status window's, one step to the left in the picker.
tm send-keys -t e2e C
wait_for 'Status Window Color'
tm send-keys -t e2e S
wait_for ' Select Color For Status Window '
tm send-keys -t e2e Left
settle
tm send-keys -t e2e Enter
wait_gone ' Select Color For Status Window '
wait_for 'F2=Menu'
status_after=$(master_byte 428)
[[ "$status_after" != "$status_before" ]] || fail "the chosen colour was not written ($status_before)"

# The accounts window, then Right to the expense codes and on to Terminate.
tm send-keys -t e2e F2
wait_for 'Enter=Select'
tm send-keys -t e2e A
wait_for "John's Checking"
expect 'F2=Select'
tm send-keys -t e2e Right
wait_for 'Family Grocries'
refuse "John's Checking"
tm send-keys -t e2e Right
wait_for 'Exit Now'
refuse 'Family Grocries'
expect 'Terminate Program Execution'

# Continue keeps the program running; Exit Now ends it.
tm send-keys -t e2e C
settle
refuse 'PENWICK-EXIT='
expect 'Exit Now'
tm send-keys -t e2e E
wait_for 'PENWICK-EXIT=0'
[[ "$(master_byte 9)" == 1 ]] || fail "the data files were not marked closed properly"

# Second run: the chosen colour is still set; Esc leaves the first menu,
# F2 opens it again, Terminate and Exit Now end the program.
tm send-keys -t e2e "clear; $BIN; echo PENWICK-EXIT=\$?" Enter
wait_for 'Welcome to Penwick'
[[ "$(master_byte 9)" == 0 ]] || fail "the running program's data files are not marked open"
tm send-keys -t e2e Space
settle
tm send-keys -t e2e Space
wait_for 'Enter=Select'
tm send-keys -t e2e Escape
wait_for 'F2=Menu'
tm send-keys -t e2e F2
wait_for 'Enter=Select'
tm send-keys -t e2e T
wait_for 'Exit Now'
tm send-keys -t e2e E
wait_for 'PENWICK-EXIT=0'
[[ "$(master_byte 9)" == 1 ]] || fail "the data files were not marked closed properly"
[[ "$(master_byte 428)" == "$status_after" ]] || fail "the chosen colour did not survive the restart"

echo "PASS"
exit 0
