#!/bin/bash
# The subcommands through the real program: balance, export and import on
# a data set the program made, their usage errors and exit statuses; while
# the program has the set open the reads work beside it and a change is
# refused with "Data Set In Use"; the bash completion of the subcommands,
# their options and the accounts.
. "$(dirname "$0")/driver.sh" "$@" || exit 1
SRC=$(cd "$(dirname "$0")/../.." && pwd)

pw() { "$BIN" -d "$WORK" "$@"; }
# status <n> <command...>: the command ends with status n; its output in OUT
# and its messages in ERR.
status() {
    local want=$1
    shift
    OUT=$("$@" 2>"$WORK/err") && rc=0 || rc=$?
    ERR=$(cat "$WORK/err")
    [[ $rc == "$want" ]] || fail "status $rc, not $want, for: $* (said: $ERR)"
}

step "the program makes the set and a check is written in it"
start_shell
start_program
add 101 030126 25.50 "" "Corner shop" N ""
balances -25.50 0.00

step "reads beside the running program"
status 0 pw balance
[[ "$OUT" == *$'C:0\tJohn\'s Checking\tbalance -25.50\tcleared 0.00'* ]] || fail "balance printed: $OUT"
status 0 pw balance --account C:0
[[ "$OUT" == $'C:0\tJohn\'s Checking\tbalance -25.50\tcleared 0.00' ]] || fail "balance -a printed: $OUT"
status 0 pw export csv
[[ "$OUT" == *"Corner shop"* ]] || fail "the export lacks the check: $OUT"
cat > "$WORK/feb.qif" <<'QIF'
!Type:Bank
D03/01/2026
T-25.50
N101
PCorner shop
^
D03/10/2026
T1,000.00
PSalary
^
QIF
status 0 pw import --dry-run "$WORK/feb.qif"
[[ "$OUT" == *"matched (marked cleared)"* && "$OUT" == *"new deposit"* ]] || fail "the plan says: $OUT"
[[ "$OUT" == *"2 transactions: 1 new, 1 matched, 0 not imported"* ]] || fail "the plan says: $OUT"
status 1 pw import "$WORK/feb.qif"
[[ "$ERR" == *"Data Set In Use"* ]] || fail "the import beside the program said: $ERR"
settle
expect_now 'Checking Balance'
[[ "$(status_value 'Checking Balance')" == "-25.50" ]] || fail "the refused import changed the balance"
exit_program

step "the import, then the program shows it"
status 0 pw import "$WORK/feb.qif"
[[ "$OUT" == *"1 entries added, 1 entries marked cleared."* ]] || fail "the import said: $OUT"
status 0 pw balance -a C:0
[[ "$OUT" == $'C:0\tJohn\'s Checking\tbalance 974.50\tcleared 974.50' ]] || fail "balance after the import: $OUT"
status 0 pw import -n "$WORK/feb.qif"
[[ "$OUT" == *"0 new, 0 matched, 2 not imported"* && "$OUT" == *duplicate* ]] || fail "the second plan: $OUT"
start_program
balances 974.50 974.50
exit_program
"$CHECK" --data-dir "$WORK" >/dev/null || fail "penwick-check finds fault with the set after the import"

step "exports to a file, from another directory"
mkdir -p "$WORK/out"
(cd "$WORK/out" && status 0 "$BIN" -d "$WORK" export journal -o money.journal --from 2026-03-05) || exit 1
[[ -s "$WORK/out/money.journal" ]] || fail "the journal file was not written where penwick was started"
grep -q Salary "$WORK/out/money.journal" || fail "the journal lacks the deposit"
grep -q "Corner shop" "$WORK/out/money.journal" && fail "the journal holds an entry before --from"
status 0 pw export csv --account C:1
[[ $(wc -l <<<"$OUT") == 1 ]] || fail "an account with no entries exported: $OUT"

step "usage errors and refusals"
status 2 pw export
status 2 pw export pdf
status 2 pw export csv --from 2026-13-01
status 2 pw export csv --bogus
status 2 pw balance --account Z:1
status 2 pw import
status 2 pw frobnicate
[[ "$ERR" == *"unknown subcommand"* ]] || fail "an unknown subcommand said: $ERR"
status 1 pw balance --account L:3
status 1 pw import "$WORK/missing.qif"
status 1 pw export csv -o "$WORK/DATA.DIR/x.csv"
[[ -e "$WORK/DATA.DIR/x.csv" ]] && fail "an export was written into DATA.DIR"
mkdir -p "$WORK/empty"
status 1 "$BIN" -d "$WORK/empty" balance
[[ "$ERR" == *"no data set here"* ]] || fail "a folder without a set said: $ERR"
[[ -z "$(ls -A "$WORK/empty")" ]] || fail "a read made something in a folder without a set"
for sub in export import balance; do
    status 0 pw "$sub" --help
    [[ "$OUT" == *"Usage: penwick $sub"* && "$OUT" == *"Exit status"* ]] || fail "$sub --help says: $OUT"
done

step "the bash completion"
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
    complete_words() {  # the completions of the words given, the last one being completed
        bash --norc --noprofile -c '
            . /usr/share/bash-completion/bash_completion
            . "$1"
            bin=$2
            shift 2
            COMP_WORDS=("$bin" "$@")
            COMP_CWORD=$#
            COMP_LINE="${COMP_WORDS[*]}"
            COMP_POINT=${#COMP_LINE}
            _penwick "$bin" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
            printf "%s\n" "${COMPREPLY[@]}"' _ "$SRC/completion/penwick.bash" "$BIN" "$@" | sort | tr '\n' ' '
    }
    got=$(complete_words "")
    [[ "$got" == *"balance "* && "$got" == *"export "* && "$got" == *"import "* ]] || fail "subcommands completed: $got"
    got=$(complete_words ex)
    [[ "$got" == "export " ]] || fail "'ex' completed: $got"
    got=$(complete_words export "")
    [[ "$got" == "csv journal " ]] || fail "export's kinds completed: $got"
    got=$(complete_words export --f)
    [[ "$got" == "--from " ]] || fail "'--f' completed: $got"
    got=$(complete_words -d "$WORK" balance --account "")
    [[ "$got" == "A:0 A:1 C:0 C:1 E:0 E:1 " ]] || fail "the accounts completed: $got"
    got=$(complete_words -d "$WORK" balance --account C)
    [[ "$got" == "C:0 C:1 " ]] || fail "'C' completed: $got"
else
    echo "(bash-completion is not installed: the completion is not tried)"
fi
exit 0
