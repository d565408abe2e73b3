#!/bin/sh
# The kit's terminal backend on a real terminal: runs the kit demo inside
# tmux (80 x 25), sends keys and checks the PC key codes the demo shows,
# the too-small notice on a resize, and that the terminal settings come
# back unchanged after a normal end, exit(1) and SIGTERM.
# Usage: ui_terminal_tmux.sh path/to/ui_demo
set -u
DEMO=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
WORK=$(mktemp -d /tmp/penwick-ui-tmux-XXXXXX)
RUN=0
T="tmux -S $WORK/tmux.$RUN.sock"
FAILS=0

cleanup() {
    $T kill-server 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

cat > "$WORK/run.sh" <<EOS
#!/bin/sh
cd "$WORK"
stty -a | head -4 | tr -s ' ' | sed 's/rows [0-9]*; columns [0-9]*;//' > stty.before
LANG=C.UTF-8 sh -c 'echo \$\$ > demo.pid; exec "$DEMO"'
echo "\$?" > exit.code
stty -a | head -4 | tr -s ' ' | sed 's/rows [0-9]*; columns [0-9]*;//' > stty.after
echo DEMO-ENDED
exec sleep 600
EOS
chmod +x "$WORK/run.sh"

fail() {
    echo "FAIL: $*"
    FAILS=$((FAILS + 1))
}

screen() {
    $T capture-pane -t demo -p
}

# Wait until the screen shows the text (the screen has settled).
wait_for() {
    i=0
    while [ $i -lt 200 ]; do
        if screen | grep -qF -- "$1"; then
            return 0
        fi
        sleep 0.05
        i=$((i + 1))
    done
    fail "screen never showed '$1'"
    screen
    return 1
}

wait_file() {
    i=0
    while [ $i -lt 200 ]; do
        [ -s "$1" ] && return 0
        sleep 0.05
        i=$((i + 1))
    done
    fail "$1 never appeared"
    return 1
}

# Every run gets a tmux server of its own, so that one shutting down never
# meets the next one starting.
start() {
    $T kill-server 2>/dev/null
    RUN=$((RUN + 1))
    T="tmux -S $WORK/tmux.$RUN.sock"
    rm -f "$WORK/exit.code" "$WORK/demo.pid"
    $T new-session -d -s demo -x 80 -y 25 "$WORK/run.sh" || { fail "tmux would not start"; exit 1; }
    wait_for "Kit demo: press keys" || exit 1
}

ended_with() {
    wait_file "$WORK/exit.code" || return
    code=$(cat "$WORK/exit.code")
    [ "$code" = "$1" ] || fail "exit status $code, wanted $1 ($2)"
    # stty.after is written after exit.code: it is complete once the run
    # script has said so.
    wait_for DEMO-ENDED
    cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "terminal settings changed ($2)"
}

start
screen | grep -qF "┌───────────────────┬" || fail "frame with a junction not drawn"
# Each key and the code the demo must show for it.
for pair in Enter:1C0D KPEnter:E00D Escape-less:0 BTab:0F00 Tab:0F09 Up:4800 Down:5000 \
            Left:4B00 Right:4D00 Home:4700 End:4F00 PageUp:4900 PageDown:5100 IC:5200 \
            DC:5300 F2:3C00 F3:3D00 F4:3E00 F10:4400 a:1E61 Y:1559 5:0635 C-c:2E03 \
            BSpace:0E08 M-x:2D00; do
    key=${pair%%:*}
    code=${pair##*:}
    [ "$code" = 0 ] && continue
    $T send-keys -t demo "$key"
    wait_for "key $code" || true
    # A neutral key between two tests, so the same code twice is seen.
    $T send-keys -t demo Space
    wait_for "key 3920" || true
done
# A left click at column 10, row 5 (X10 mouse report).
$T send-keys -t demo -l "$(printf '\033[M *&')"
$T send-keys -t demo -l "$(printf '\033[M#*&')"
wait_for "key D411" && wait_for "mouse 5,9"
# F1 shows the help window, which says the help file is missing, and Esc
# closes it without ending the demo.
$T send-keys -t demo F1
wait_for "Help is not available."
$T send-keys -t demo Escape
i=0
while screen | grep -qF "Help is not available." && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
screen | grep -qF "Help is not available." && fail "help window did not close"
# Too small, then large enough again.
$T resize-window -t demo -x 70 -y 20
wait_for "The terminal is too small."
$T resize-window -t demo -x 80 -y 25
wait_for "Kit demo: press keys"
# An Esc that arrives in one read with a key no Alt binding uses (as GNU
# screen hands a held-back Esc over) is Esc: the demo ends.
$T send-keys -t demo M-q
ended_with 0 "Esc together with q"

start
$T send-keys -t demo Escape
ended_with 0 "Esc"

start
$T send-keys -t demo x
ended_with 1 "exit(1)"

start
kill -TERM "$(cat "$WORK/demo.pid")"
ended_with 143 "SIGTERM"

start
kill -HUP "$(cat "$WORK/demo.pid")"
ended_with 129 "SIGHUP"

if [ $FAILS -ne 0 ]; then
    echo "$FAILS failure(s)"
    exit 1
fi
echo "all terminal checks passed"
