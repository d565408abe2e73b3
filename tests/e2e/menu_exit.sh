#!/bin/bash
# End-to-end run of the real penwick binary inside tmux (80 x 25) through the
# main menu: the Options pull-down, a colour chosen in the attribute picker,
# the accounts and expense-code windows with Right moving along the bar,
# Continue, and the end through Terminate and Exit Now, with exit status 0
# and the data set marked as closed properly; a second run starts with the
# chosen colour and ends the same way.
#
# Usage: menu_exit.sh <penwick binary> <penwick-check binary>
. "$(dirname "$0")/driver.sh" "$@"

# Reads in a row that make a settled screen here: 300 ms without a change.
QUIET=10

start_shell

# First run: set up the data files, pass the two notices.
key "$BIN; echo PENWICK-EXIT=\$?" Enter
wait_for 'First Time Setup'
key Enter
wait_for 'Welcome to Penwick'
key Space
settle $QUIET
key Space
wait_for 'Enter=Select'
expect_now 'Expense Codes'
status_before=$(master_byte 428)   # StatusAttr: settings offset 411 + 17

# The Options pull-down with its items.
key O
wait_for ' Select Date Range For Expenses'
expect_now ' Reconsile Mode On '
expect_now ' Verify Account Totals'
expect_now 'Change Program Characteristics'

# A colour: the status window's, one step to the left in the picker.
key C
wait_for 'Status Window Color'
key S
wait_for ' Select Color For Status Window '
key Left
settle $QUIET
key Enter
wait_gone ' Select Color For Status Window '
wait_for 'F2=Menu'
status_after=$(master_byte 428)
[[ "$status_after" != "$status_before" ]] || fail "the chosen colour was not written ($status_before)"

# The accounts window, then Right to the expense codes and on to Terminate.
key F2
wait_for 'Enter=Select'
key A
wait_for "John's Checking"
expect_now 'F2=Select'
key Right
wait_for 'Family Grocries'
refuse_now "John's Checking"
key Right
wait_for 'Exit Now'
refuse_now 'Family Grocries'
expect_now 'Terminate Program Execution'

# Continue keeps the program running; Exit Now ends it.
key C
settle $QUIET
refuse_now 'PENWICK-EXIT='
expect_now 'Exit Now'
key E
wait_for 'PENWICK-EXIT=0'
[[ "$(master_byte 9)" == 1 ]] || fail "the data files were not marked closed properly"

# Second run: the chosen colour is still set; no notices this time; Esc
# leaves the first menu, F2 opens it again, Terminate and Exit Now end the
# program.
key "clear; $BIN; echo PENWICK-EXIT=\$?" Enter
wait_for 'Enter=Select'
[[ "$(master_byte 9)" == 0 ]] || fail "the running program's data files are not marked open"
refuse 'Welcome to Penwick'
key Escape
wait_for 'F2=Menu'
exit_program
[[ "$(master_byte 428)" == "$status_after" ]] || fail "the chosen colour did not survive the restart"

echo "PASS"
exit 0
