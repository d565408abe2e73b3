#!/bin/bash
# Journey 5, accounts and codes: a new checking account added in the
# accounts window, the registers switched to it with F2, its own check
# numbers and balance; the shown account and an account with entries
# refused for deletion, another one deleted; an expense code added and
# deleted.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
start_program

# Moves the highlight from the top down until the record form shows the
# text.
select_item() {
    key Home
    settle
    local i
    for i in $(seq 1 12); do
        [[ "$(screen)" == *"$1"* ]] && return 0
        key Down
        settle
    done
    fail "no item shows: $1"
}

step "a check in the seed checking account"
add 101 040193 10 "" "Post Office" N ""
wait_status 'Checking Balance' -10.00

step "a new checking account"
menu A
wait_for "John's Checking"
key IC
wait_for 'A-Asset, L-Lib, E-Exp, C-Checking'
fill C "Sam Smith" "Sam's Checking" "Sam Smith's checking account" ""
wait_gone 'ESC=Cancel'
wait_for "Sam's Checking"
wait_for "Sam Smith's checking account"

step "F2 shows it in the registers"
key F2
wait_gone 'Current Account'
wait_for 'F2=Menu'
settle
wait_status 'Checking Balance' 0.00
refuse '101       10.00'
key IC
wait_for "Checks - Sam's Checking"
# Its check numbers are its own: 101 is free here.
fill 101 040293 99.99 "" "Garden Centre" N ""
wait_gone 'ESC=Cancel'
wait_status 'Checking Balance' -99.99
expect '101       99.99'

step "the shown account can not be deleted"
menu A
wait_for "Sam's Checking"
select_item "Sam Smith's checking account"
key DC
wait_for ' Account In Use '
expect 'This account is shown in the registers'
key Space
wait_gone ' Account In Use '
expect "Sam's Checking"

step "an account with entries can not be deleted"
# John's Checking is no longer shown, but check 101 is still its own.
select_item "John Doe's Checking Account"
key DC
wait_for ' Account Has Entries '
key Space
wait_gone ' Account Has Entries '
expect "John's Checking"
refuse ' Delete '

step "another account is deleted after the confirmation"
# Entertainment, an expense account the registers do not show.
select_item 'Families Entertainment Exp Acct'
key DC
wait_for ' Delete '
# Keep first: nothing happens.
key Enter
wait_gone ' Delete '
expect 'Entertainment'
key DC
wait_for ' Delete '
key Down Enter
wait_gone 'Entertainment'
expect "Sam's Checking"
expect "John's Checking"
key Escape
wait_gone "Sam's Checking"

step "an expense code added and deleted"
key E
wait_for 'Family Grocries'
key IC
wait_for 'ESC=Cancel'
fill Z "Zoo trips"
wait_gone 'ESC=Cancel'
select_item 'Exp Code       Z'
key DC
wait_for ' Delete '
key Down Enter
wait_gone 'Zoo trips'
expect 'Family Grocries'
key Escape
wait_gone 'Family Grocries'
key Escape
wait_for 'F2=Menu'

exit_program
check_files

step "after a restart: Sam's account is shown, Entertainment and Z are gone"
start_program
wait_status 'Checking Balance' -99.99
expect '101       99.99'
menu A
wait_for "Sam's Checking"
refuse 'Entertainment'
key Escape
wait_gone "Sam's Checking"
key E
wait_for 'Family Grocries'
refuse 'Zoo trips'
key Escape
wait_gone 'Family Grocries'
key Escape
wait_for 'F2=Menu'
exit_program
check_files
echo PASS
