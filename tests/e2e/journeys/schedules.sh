#!/bin/bash
# Journey, the rent on a schedule: F9 makes a monthly schedule of a check,
# the list shows its next date, the days ahead are set, the next start
# offers the rent after the notices and enters it with the next number,
# the balance ahead goes below zero, and a start on the same day offers
# nothing again.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell
TODAY=PENWICK_TODAY=20240115
start_program "$TODAY"

step "a check, and F9 makes a schedule of it"
add 101 010124 900 "" "Landlord" N "rent"
balances -900.00 0.00
key F9
wait_for ' New Schedule '
expect_now 'Landlord'
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13; do key Enter; done
wait_gone ' New Schedule '
wait_for 'F2=Menu'

step "the list shows its next date"
menu O E S
wait_for ' Schedules '
expect '02/01/2024  Chk  C0'
expect_now 'every month, day 1'
key Escape
wait_gone ' Schedules '
key Escape
wait_for 'F2=Menu'
settle

step "what is due looks thirty days ahead"
menu O E D
wait_for ' What Is Due: Days Ahead '
fill 30
wait_gone ' What Is Due: Days Ahead '
key Escape
wait_for 'F2=Menu'
settle
exit_program

step "the next start offers the rent after the notices"
run_program "$TODAY"
wait_for ' What Is Due '
expect_now '02/01/2024  Chk  C0'
expect_now 'next'
key E
wait_for 'Enter  02/01/2024'
key F10
wait_for 'Enter=Select'
key Escape
wait_for 'F2=Menu'
balances -1800.00 0.00
expect_now '102'

step "the balance ahead goes below zero"
menu O E B
wait_for ' Balance Ahead '
expect 'now -1800.00'
key 9
wait_for 'BELOW ZERO'
expect_now '03/01/2024  Chk   Landlord'
expect_now '<0'
key Escape
wait_gone ' Balance Ahead '
key Escape
wait_for 'F2=Menu'
settle
exit_program

step "the same day again: nothing is due"
start_program "$TODAY"
refuse_now ' What Is Due '
balances -1800.00 0.00
exit_program
check_files
echo "PASS schedules"
