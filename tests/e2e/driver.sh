# Shared driver of every end-to-end script: the real program in a tmux pane
# of its own server, run from a fresh empty working directory, read back the
# way a person reads the screen.  Sourced by every script:
#
#   . driver.sh <penwick binary> <penwick-check binary> [rows]
#
# Every wait polls the screen until the expected text appears (or the screen
# has stayed the same for a short while) within an overall timeout; the
# server and the working directory are always removed at the end.
set -u

BIN=$(readlink -f "$1")
CHECK=$(readlink -f "$2")
ROWS=${3:-25}
WORK=$(mktemp -d /tmp/penwick-journey-XXXXXX)
SOCK="penwick-journey-$$-$RANDOM"
TIMEOUT=${PENWICK_E2E_TIMEOUT:-20}
LAST_SCREEN=

tm() { env -u TMUX tmux -L "$SOCK" -f /dev/null "$@"; }

cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCK"
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "---- screen ----" >&2
    tm capture-pane -p -t pw >&2 2>/dev/null
    echo "----------------" >&2
    exit 1
}

step() { echo "-- $*"; }

screen() { tm capture-pane -p -t pw; }

# Waits until the screen contains the text.  No journey expects the
# program's fatal-error window: it ends the wait at once.
wait_for() {
    local text=$1 start=$SECONDS
    while (( SECONDS - start < TIMEOUT )); do
        LAST_SCREEN=$(screen)
        [[ "$LAST_SCREEN" == *"$text"* ]] && return 0
        [[ "$LAST_SCREEN" == *"═ Fatal Error ═"* ]] && fail "the program reported a fatal error"
        sleep 0.03
    done
    fail "timed out waiting for: $text"
}

# Waits until the screen no longer contains the text.
wait_gone() {
    local text=$1 start=$SECONDS
    while (( SECONDS - start < TIMEOUT )); do
        LAST_SCREEN=$(screen)
        [[ "$LAST_SCREEN" != *"$text"* ]] && return 0
        sleep 0.03
    done
    fail "timed out waiting for this to go: $text"
}

# Waits until the screen has stayed the same for a short while: for n reads
# in a row, 30 ms apart (5 if not given).
settle() {
    local start=$SECONDS last now same=0 reads=${1:-5}
    last=$(screen)
    while (( SECONDS - start < TIMEOUT )); do
        sleep 0.03
        now=$(screen)
        if [[ "$now" == "$last" ]]; then
            (( ++same >= reads )) && { LAST_SCREEN=$now; return 0; }
        else
            same=0
            last=$now
        fi
    done
    fail "screen never settled"
}

# The screen shows the text (it may still be on its way: the program draws
# a change in more than one step).
expect() { wait_for "$1"; }
# Once the screen has settled, it does not show the text.
refuse() {
    settle
    [[ "$LAST_SCREEN" == *"$1"* ]] && fail "on screen but should not be: $1"
    return 0
}
# The screen shows the text at once, without waiting (for a text that must
# already be there when the wait before it has ended).
expect_now() {
    [[ "$(screen)" == *"$1"* ]] || fail "not on screen: $1"
    return 0
}
# The screen does not show the text at once, without waiting.
refuse_now() {
    [[ "$(screen)" == *"$1"* ]] && fail "on screen but should not be: $1"
    return 0
}

# Row n (from 1) of the screen.
row() { screen | sed -n "${1}p"; }

# Keys as tmux names them (Enter, Escape, F2, Up, IC, DC ...).  The
# program reads an Esc that arrives together with more bytes as the start of
# an escape sequence, as a terminal would send it, so after an Esc the
# screen is left to settle before anything else is sent.
key() {
    local k
    for k in "$@"; do
        tm send-keys -t pw "$k"
        [[ "$k" == Escape ]] && settle
    done
    return 0
}
# Literal text, typed character by character.
typ() { tm send-keys -t pw -l -- "$1"; }

# Fills the fields of an open form in order: each argument is typed into
# one field, followed by Enter (which moves on, and completes the form on
# the last field).  An argument "=" leaves the field as it is.  The field's
# text is typed over what is there; the rest is cleared first with Del.
fill() {
    local f
    for f in "$@"; do
        if [[ "$f" != "=" ]]; then
            if [[ -n "$f" ]]; then typ "$f"; fi
            # Clear whatever remains of an older text after the typed one.
            key DC DC DC DC DC DC DC DC
        fi
        key Enter
    done
}

# The number shown after a label of the two status lines, e.g.
# status_value "Checking Balance".
status_value() {
    screen | sed -n '1,2p' | sed -n "s|.*$1 *\(-\?[0-9.*]*\).*|\1|p" | head -1
}

# Waits until the status lines show the value after the label.
wait_status() {
    local label=$1 want=$2 start=$SECONDS got
    while (( SECONDS - start < TIMEOUT )); do
        got=$(status_value "$label")
        [[ "$got" == "$want" ]] && return 0
        sleep 0.03
    done
    fail "status '$label' shows '$got', not '$want'"
}

# Adds one entry in the active register or list through its record form:
# Ins, the fields as fill takes them, and the form closed again.
add() {
    key IC
    wait_for 'ESC=Cancel'
    fill "$@"
    wait_gone 'ESC=Cancel'
}

# Waits until the status lines show the checking balance and the cleared
# balance; with five values also the assets and liabilities, the total
# expenses and the unpaid expenses.
balances() {
    (( $# == 2 || $# == 5 )) || fail "balances takes 2 or 5 values, not $#"
    wait_status 'Checking Balance' "$1"
    wait_status 'Cleared' "$2"
    (( $# == 5 )) || return 0
    wait_status 'Ass/Lib' "$3"
    wait_status 'Total Expenses' "$4"
    wait_status 'Unpaid' "$5"
}

# Starts a plain shell in the pane, in the private working directory.  Only
# the sanitizers' options (for a sanitizer build of the program) come from
# outside.
start_shell() {
    command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (Debian package tmux)" >&2; exit 1; }
    [[ -x "$BIN" ]] || { echo "FAIL: no program at $BIN" >&2; exit 1; }
    [[ -x "$CHECK" ]] || { echo "FAIL: no checker at $CHECK" >&2; exit 1; }
    tm new-session -d -s pw -x 80 -y "$ROWS" -c "$WORK" \
        "env -i PATH=/usr/bin:/bin HOME=$WORK TERM=${PW_TERM:-tmux-256color} LANG=C.UTF-8 PS1='pw\$ ' \
             ASAN_OPTIONS='${ASAN_OPTIONS:-}' UBSAN_OPTIONS='${UBSAN_OPTIONS:-}' bash --norc --noprofile" \
        || fail "tmux did not start"
    tm set-option -s escape-time 0
    tm set-option -g status off
    wait_for 'pw$'
}

# Runs the program (with the words given before it, such as TERM=vt100,
# and the options in PW_ARGS after it); its exit status appears as
# PENWICK-EXIT=n.
run_program() {
    key "clear; $* $BIN ${PW_ARGS:-}; echo PENWICK-EXIT=\$?" Enter
}

# Runs the program up to the main screen with the menu closed: first-time
# setup (Enter) and the two notices when there is no data set in PW_DATA
# (the working folder when not set), Esc in the first menu.
start_program() {
    local first=0
    [[ -e "${PW_DATA:-$WORK}/DATA.DIR" ]] || first=1
    run_program "$@"
    if (( first )); then
        wait_for 'First Time Setup?'
        key Enter
        wait_for 'Welcome to Penwick'
        key Space
        wait_for 'Getting Around'
        key Space
    fi
    wait_for 'Enter=Select'
    key Escape
    wait_for 'F2=Menu'
    settle
}

# Leaves the program through the menu (Terminate, Exit Now) and checks that
# it ended with status 0 and marked its data set closed properly.
exit_program() {
    key F2
    wait_for 'Enter=Select'
    key T
    wait_for 'Exit Now'
    key E
    wait_for 'PENWICK-EXIT=0'
    [[ "$(master_byte 9)" == 1 ]] || fail "the data set was not marked closed properly"
}

# One byte of the master file, as a decimal number.
master_byte() { od -An -tu1 -j "$1" -N1 "$WORK/DATA.DIR/MASTER.DAT" | tr -d ' '; }

# The process id of the running program (the child of the pane's shell).
program_pid() {
    local shell_pid d stat rest comm ppid
    shell_pid=$(tm display-message -p -t pw '#{pane_pid}')
    for d in /proc/[0-9]*; do
        stat=$(cat "$d/stat" 2>/dev/null) || continue
        comm=${stat#*(}; comm=${comm%%)*}
        rest=${stat##*) }
        ppid=$(echo "$rest" | cut -d' ' -f2)
        if [[ "$comm" == penwick && "$ppid" == "$shell_pid" ]]; then
            echo "${d#/proc/}"
            return 0
        fi
    done
}

# The data set passes the checker (run while the program is not running).
check_files() {
    local out
    out=$("$CHECK" "$WORK" 2>&1) || fail "penwick-check found problems:
$out"
}

# Opens the main menu and a bar item by its letter.
menu() {
    key F2
    wait_for 'Enter=Select'
    local k
    for k in "$@"; do key "$k"; done
}
