#!/bin/bash
# Journey: typing less and the keys that pass through terminals.  A new
# entry's date starts at today and the first digit replaces it; Ctrl-U
# clears a field; the line under the form offers the payee and the key
# that takes it; the bottom line lists the form's keys; '/' finds, '?'
# shows help, menu letters work in small letters; Esc followed at once by
# F2 or Up (as tmux passes them, in one write) gives both keys; Shift-Tab
# (Esc [ Z) works under TERM=linux; the notices show only at the first
# start.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

step "a new check's date starts at today; the first digit replaces it"
today=$(date +%m/%d/%Y)
key IC
wait_for 'Enter Check Number'
typ 101
key Enter
wait_for 'Enter Date Check Was Written'
expect_now "$today"
expect_now 'Ctrl-U=Clear'
expect_now 'F5=Split'
refuse_now 'F2=Menu'
typ 010593
key Enter
wait_for 'Enter Amount of Check'
fill 25.5 G "Fresh Market" N ""
wait_gone 'ESC=Cancel'
wait_for '101       25.50'
wait_for 'F2=Menu'

step "the payee is offered with the key that takes it; Ctrl-U clears a field"
key IC
wait_for 'Enter Check Number'
fill = 010793
wait_for 'Enter Amount of Check'
key Enter Enter
wait_for 'Who Was Check to'
expect_now 'Ctrl-E=Complete'
typ Fr
wait_for 'Ctrl-E: Fresh Market'
key C-e
wait_gone 'Ctrl-E: Fresh Market'
key Up Up
wait_for 'Enter Amount of Check'
expect_now '25.50'
key C-u
wait_for '║  Amount                            ║'
typ 7
key Enter Enter Enter Enter Enter
wait_gone 'ESC=Cancel'
wait_for '102        7.00'

step "'/' finds, '?' shows the help"
typ /
wait_for ' Find Text Or Date'
typ fresh
key Enter
wait_gone ' Find Text Or Date'
expect "Fresh Market"
typ '?'
wait_for 'The Penwick Help Facility'
key Escape
wait_gone 'The Penwick Help Facility'

step "menu letters in small letters"
key F2
wait_for 'Enter=Select'
typ o
wait_for ' Verify Account Totals'
key Escape Escape
wait_for 'F2=Menu'
settle

step "Esc and F2 at once: the menu opens"
tm send-keys -t pw Escape F2
wait_for 'Enter=Select'

step "Esc and Up at once with the menu open: the menu closes, the highlight moves"
key End
settle
tm send-keys -t pw Escape Up
wait_for 'F2=Menu'
wait_for "Check Number   101"
exit_program

step "TERM=linux: Shift-Tab (Esc [ Z) moves to the previous register"
start_program TERM=linux
refuse_now 'Welcome to Penwick'
key BTab
settle
key IC
wait_for 'Enter the Transaction Date'
key Escape
wait_gone 'ESC=Cancel'
exit_program

step "--welcome shows the notices again"
PW_ARGS=--welcome run_program
wait_for 'Welcome to Penwick'
expect_now "DATA.DIR"
key Space
wait_for 'Getting Around'
key Space
wait_for 'Enter=Select'
key T
wait_for 'Exit Now'
key E
wait_for 'PENWICK-EXIT=0'
check_files
echo PASS
