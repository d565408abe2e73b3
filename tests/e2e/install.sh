#!/bin/bash
# What make install does (cmake --install of the build with DESTDIR and
# PREFIX) into a temporary root: the program, the checker, the help file
# and both manual pages; the installed program started from another
# directory on a data directory finds its help; make uninstall takes it all
# away again and leaves the data alone.
# Usage: install.sh <penwick> <penwick-check> <rows> <build directory>
. "$(dirname "$0")/driver.sh" "$@" || exit 1
BUILD=$(readlink -f "$4")
SRCDIR=$(readlink -f "$(dirname "$0")/../..")
ROOT=$WORK/root
PREFIX=/usr/local

step "install into a temporary root"
out=$(DESTDIR="$ROOT" cmake --install "$BUILD" --prefix "$PREFIX" 2>&1) || fail "install failed: $out"
for f in bin/penwick bin/penwick-check share/penwick/HELP.NDX share/man/man1/penwick.1 share/man/man1/penwick-check.1; do
    [[ -f "$ROOT$PREFIX/$f" ]] || fail "$PREFIX/$f was not installed"
done
[[ -x "$ROOT$PREFIX/bin/penwick" ]] || fail "the installed program cannot be run"
man -l "$ROOT$PREFIX/share/man/man1/penwick.1" 2>/dev/null | grep -q -- '--data-dir' \
    || grep -q -- 'data\\-dir' "$ROOT$PREFIX/share/man/man1/penwick.1" || fail "penwick(1) does not tell of --data-dir"

step "the installed program, from another directory, finds its help"
BIN=$ROOT$PREFIX/bin/penwick
mkdir -p "$WORK/money" "$WORK/elsewhere"
start_shell
key "cd $WORK/elsewhere" Enter
PW_ARGS="--data-dir $WORK/money" PW_DATA=$WORK/money start_program
key F1
settle
refuse_now 'Help is not available.'
key Escape
wait_for 'F2=Menu'
WORK_SAVED=$WORK
WORK=$WORK/money
exit_program
WORK=$WORK_SAVED
[[ -e "$WORK/elsewhere/DATA.DIR" ]] && fail "DATA.DIR was made in the working directory"
"$ROOT$PREFIX/bin/penwick-check" "$WORK/money" >/dev/null || fail "the installed checker found problems"

step "make uninstall"
make -s -C "$SRCDIR" uninstall DESTDIR="$ROOT" PREFIX="$PREFIX" >/dev/null || fail "make uninstall failed"
left=$(find "$ROOT" -type f)
[[ -z "$left" ]] || fail "left behind after uninstall: $left"
[[ -f "$WORK/money/DATA.DIR/MASTER.DAT" ]] || fail "uninstall touched the data"
echo "install: all passed"
