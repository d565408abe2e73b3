#!/bin/bash
# A way out of a terminal made too small: with 43/50 lines chosen in a pane
# of 50 rows, the pane cut to 25 rows shows "The terminal is too small.",
# which swallows keys but ends the program on Ctrl-X with its files closed
# properly and the entries kept.
. "$(dirname "$0")/driver.sh" "$1" "$2" 50 || exit 1
start_shell
start_program

step "43/50 lines and one check"
menu O
wait_for ' Set Lines On Screen'
key L
wait_for '43/50 Lines On Screen'
key 5
wait_for 'F2=Menu'
key IC
wait_for 'ESC=Cancel'
fill 301 010593 12.5 "" "Kept Payee" N ""
wait_gone 'ESC=Cancel'
wait_for '301       12.50'

step "the pane cut to 25 rows"
tm resize-window -t pw -y 25
wait_for 'The terminal is too small.'
expect 'Ctrl-X to end Penwick'
key a Enter
settle
expect_now 'The terminal is too small.'

step "Ctrl-X ends the program, its files closed properly"
key C-x
wait_for 'PENWICK-EXIT=0'
[[ "$(master_byte 9)" == 1 ]] || fail "the data set was not marked closed properly"
check_files
start_program
wait_for '301       12.50'
exit_program
echo "small terminal: all passed"
