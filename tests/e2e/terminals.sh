#!/bin/bash
# Keys on other terminals: with TERM=vt100, whose description knows none of
# the editing keys tmux sends, and with TERM=xterm-256color inside tmux
# (Home and End arrive as ESC [ 1 ~ and ESC [ 4 ~), Ins adds checks, Home
# and End move between them and Del deletes them; the same with TERM=linux,
# the Linux console's description, whose Shift-Tab (Esc [ Z) the typing
# journey takes.
. "$(dirname "$0")/driver.sh" "$@" || exit 1
start_shell

add() {
    key IC
    wait_for 'ESC=Cancel'
    fill "$@"
    wait_gone 'ESC=Cancel'
}

for term in vt100 xterm-256color linux; do
    step "TERM=$term: Ins adds two checks"
    start_program TERM=$term
    add 201 010593 10 "" "First Payee" N ""
    wait_for '201       10.00'
    add 202 010693 20 "" "Second Payee" N ""
    wait_for '202       20.00'
    wait_status 'Checking Balance' -30.00

    step "TERM=$term: Home and End move, the form follows"
    key Home
    wait_for 'First Payee'
    key End
    wait_for 'Second Payee'
    key Home
    wait_for 'First Payee'

    step "TERM=$term: Del deletes the highlighted check, then the other"
    key DC
    wait_for ' Delete '
    key Down Enter
    wait_status 'Checking Balance' -20.00
    wait_gone '201       10.00'
    key End
    key DC
    wait_for ' Delete '
    key Down Enter
    wait_status 'Checking Balance' 0.00
    wait_gone '202       20.00'
    exit_program
done

step "NO_COLOR: the monochrome look, no colour on screen"
start_program
colours=$(tm capture-pane -p -e -t pw | grep -c $'\e\[[0-9;]*\(3[0-7]\|4[0-7]\|38;\|48;\)')
(( colours > 0 )) || fail "the colour run shows no colours to compare with"
exit_program
start_program NO_COLOR=1
colours=$(tm capture-pane -p -e -t pw | grep -c $'\e\[[0-9;]*\(3[0-7]\|4[0-7]\|38;\|48;\)')
(( colours == 0 )) || fail "NO_COLOR still shows colours on $colours rows"
exit_program
check_files
echo "terminals: all passed"
