#!/bin/bash
# Journey 7, colours and screen lines, in a pane of 50 rows: the status
# window's colour changed in the picker and back through the restore of the
# defaults (on screen and in the master file); F3 expands the assets and
# liabilities register over the others and back; 43/50 lines fill the 50
# rows and 25 lines give them back; with the pane cut to 43 rows the stored
# 50 lines fall back to 25 at start, and 43/50 gives 43, kept too.
. "$(dirname "$0")/../driver.sh" "$1" "$2" 50
start_shell
start_program

SETTINGS=411                        # settings record in MASTER.DAT
STATUS_ATTR=$((SETTINGS + 17))
SCR_HGT=$((SETTINGS + 8))
# The first status row with its colours, as the terminal shows it.
status_look() { tm capture-pane -e -p -t pw | sed -n 1p; }
# The row that carries the bottom frame line.
bottom_row() { screen | grep -n '^└' | cut -d: -f1; }
wait_bottom() {
    local start=$SECONDS
    while (( SECONDS - start < TIMEOUT )); do
        [[ "$(bottom_row)" == "$1" ]] && return 0
        sleep 0.03
    done
    fail "the bottom frame is on row $(bottom_row), not $1"
}

step "the status window's colour"
look_before=$(status_look)
attr_before=$(master_byte $STATUS_ATTR)
menu O
wait_for ' Set Colors For Windows/Menus/Fields'
key C
wait_for 'Status Window Color'
key S
wait_for ' Select Color For Status Window '
key Left
settle
key Enter
wait_gone ' Select Color For Status Window '
wait_for 'F2=Menu'
settle
attr_after=$(master_byte $STATUS_ATTR)
[[ "$attr_after" != "$attr_before" ]] || fail "the chosen colour was not written"
[[ "$(status_look)" != "$look_before" ]] || fail "the status window kept its colour"
wait_status 'Checking Balance' 0.00

step "Esc in the picker keeps the colour"
menu O
wait_for ' Set Colors For Windows/Menus/Fields'
key C
wait_for 'Status Window Color'
key S
wait_for ' Select Color For Status Window '
key Right Right
settle
key Escape
wait_gone ' Select Color For Status Window '
for i in 1 2 3; do
    [[ "$(screen)" == *'F2=Menu'* ]] && break
    key Escape
done
wait_for 'F2=Menu'
[[ "$(master_byte $STATUS_ATTR)" == "$attr_after" ]] || fail "Esc in the picker changed the colour"

step "restore the defaults"
menu O
wait_for ' Restore Colors To Sane Defaults'
key R
wait_for 'F2=Menu'
settle
[[ "$(master_byte $STATUS_ATTR)" == "$attr_before" ]] || fail "the default colour was not written back"
[[ "$(status_look)" == "$look_before" ]] || fail "the status window is not in its default colour again"

step "seven entries of John's Savings"
key BTab
settle
key BTab
settle
key BTab
settle
for d in 1 2 3 4 5 6 7; do
    key IC
    wait_for 'ESC=Cancel'
    fill "060${d}93" "${d}0" N "saving $d"
    wait_gone 'ESC=Cancel'
done
wait_status 'Ass/Lib' 280.00
wait_for "Ass / Lib - John's Savings"
expect '06/07/93    70.00'
refuse '06/01/93    10.00'

step "F3 expands the assets and liabilities register and hides its record form"
key F3
wait_for "Ass / Lib - John Doe's Savings Account"
for d in 1 2 3 4 5 6 7; do
    # The amount's column has the room of a house's there.
    wait_for "06/0$d/93       ${d}0.00 N  saving $d"
done
refuse "Ass / Lib - John's Savings"
refuse 'Cleared        N'
key F3
wait_for "Ass / Lib - John's Savings"
wait_gone "Ass / Lib - John Doe's Savings Account"
# The middle entry is kept in the middle: 2 to 6 are shown, and the
# highlight keeps its line, so entry 6 is the one in the record form.
wait_for 'saving 6'
expect '06/02/93    20.00'
expect '06/06/93    60.00'
refuse '06/07/93    70.00'
refuse 'saving 7'
refuse '06/01/93    10.00'
expect 'Other Chk Entry'
expect 'Withdrawles'

step "43/50 lines in a pane of 50 rows"
wait_bottom 25
menu O
wait_for ' Set Lines On Screen'
key L
wait_for '43/50 Lines On Screen'
key 5
wait_for 'F2=Menu'
wait_bottom 50
# The assets and liabilities register has room for all seven now.
wait_for '06/01/93    10.00'
expect '06/07/93    70.00'
wait_status 'Ass/Lib' 280.00

step "back to 25 lines"
menu O
wait_for ' Set Lines On Screen'
key L
wait_for '25 Lines On Screen'
key 2
wait_for 'F2=Menu'
wait_bottom 25
[[ -z "$(screen | sed -n '26,50p' | tr -d ' ')" ]] || fail "rows below 25 still carry text"
wait_gone '06/01/93    10.00'

step "43/50 lines again, kept across a restart"
menu O
wait_for ' Set Lines On Screen'
key L
wait_for '43/50 Lines On Screen'
key 5
wait_for 'F2=Menu'
wait_bottom 50
exit_program
[[ "$(master_byte $SCR_HGT)" == 50 ]] || fail "50 lines were not stored"
check_files
start_program
wait_bottom 50
wait_status 'Ass/Lib' 280.00
exit_program

step "a display of 43 rows: the stored 50 lines fall back to 25, 43/50 gives 43"
tm resize-window -t pw -y 43
key clear Enter
settle
start_program
wait_bottom 25
wait_status 'Ass/Lib' 280.00
menu O
wait_for ' Set Lines On Screen'
key L
wait_for '43/50 Lines On Screen'
key 5
wait_for 'F2=Menu'
wait_bottom 43
wait_for '06/01/93    10.00'
exit_program
[[ "$(master_byte $SCR_HGT)" == 43 ]] || fail "43 lines were not stored"
start_program
wait_bottom 43
wait_status 'Ass/Lib' 280.00
exit_program
check_files
echo PASS
