#!/usr/bin/env bash
# check-includes.sh [ROOT]: every `#include "dir/..."` of the program's
# sources must point down the order of the libraries (README, Architecture).
# Prints each edge against the order and exits 1 when there is one.
#   check-includes.sh --self-test ROOT: plants a wrong include in a copy of
#   ROOT and fails unless the check catches it.
set -u

# The folders each folder may include from (itself first).
declare -A ALLOWED=(
  [types]="types"
  [ui]="ui types"
  [engine/blkfile]="engine/blkfile"
  [engine/lseq]="engine/lseq engine/blkfile"
  [engine/btree]="engine/btree engine/blkfile"
  [engine/cbfile]="engine/cbfile engine/lseq engine/btree engine/blkfile"
  [statements]="statements types"
  [services]="services types ui"
  [working]="working ledger store services types"
  [store]="store services types statements engine/cbfile engine/btree engine/lseq engine/blkfile"
  [ledger]="ledger store services types"
  [analysis]="analysis ledger store services types"
  [schedule]="schedule ledger store services types"
  [screen]="screen schedule working ledger store services types ui"
  [forms]="forms screen schedule working ledger store services types ui"
  [menus]="menus forms screen schedule working analysis ledger store services types ui"
  [cli]="cli analysis schedule ledger store services types statements"
  [app]="app cli menus forms screen schedule working analysis ledger store services types ui"
  [tools/penwick-check]="tools/penwick-check working ledger store services types"
)

check() {
  local root=$1 bad=0 dir f line target tdir
  # A source folder missing from the table is itself a fault: its place in
  # the order has not been decided.
  while IFS= read -r dir; do
    dir=${dir#"$root"/}
    if [[ -z ${ALLOWED[$dir]+x} ]]; then
      echo "$dir: folder not in the library order"
      bad=1
    fi
  done < <(find "$root" \( -path "$root/tests" -o -path "$root/bench" -o -path "$root/build*" -o -path "$root/.git" \) -prune -o \
                 -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%h\n' | sort -u)
  for dir in "${!ALLOWED[@]}"; do
    [[ -d $root/$dir ]] || continue
    for f in "$root/$dir"/*.cpp "$root/$dir"/*.h; do
      [[ -f $f ]] || continue
      while IFS= read -r line; do
        target=${line#*\"}
        target=${target%%\"*}
        [[ $target == */* ]] || continue
        tdir=${target%/*}
        if [[ " ${ALLOWED[$dir]} " != *" $tdir "* ]]; then
          echo "${f#"$root"/}: includes $target ($dir -> $tdir runs against the order)"
          bad=1
        fi
        # The stored settings have one owner: only its calls change them.
        if [[ $target == types/settings_owned.h && " store/settings.cpp types/filerecs.cpp " != *" ${f#"$root"/} "* ]]; then
          echo "${f#"$root"/}: includes $target (only store/settings.cpp changes the stored settings)"
          bad=1
        fi
        # The screens' working data (display items, window buffers) lives
        # above the store: the store and the ledger take values of their own.
        if [[ $target == types/items.h && ( $dir == store || $dir == ledger ) ]]; then
          echo "${f#"$root"/}: includes $target (the screens' working data is above $dir)"
          bad=1
        fi
      done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$f")
    done
  done
  return $bad
}

if [[ ${1:-} == --self-test ]]; then
  root=$2
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  for d in "${!ALLOWED[@]}"; do
    [[ -d $root/$d ]] && mkdir -p "$tmp/$d" && cp "$root/$d"/*.cpp "$root/$d"/*.h "$tmp/$d"/ 2>/dev/null
  done
  check "$tmp" >/dev/null || { echo "the clean tree already fails"; exit 1; }
  # One planted edge per kind: upwards in the application, into the engine
  # from above the store, from the engine into the application, and from
  # the store or the ledger up into the register buffers, and from the
  # statement readers into the program; and the stored settings changed
  # outside their owner.
  for plant in "store/records.cpp:app/shell.h" "screen/display.cpp:engine/cbfile/cbfile.h" \
               "engine/btree/btree.cpp:store/fileio.h" "working/dataio.cpp:screen/winio.h" \
               "ledger/ledger.cpp:working/view.h" "store/regfile.cpp:ledger/ledger.h" \
               "store/totals.cpp:working/dataio.h" "store/export.cpp:ui/ui.h" \
               "statements/qif.cpp:store/import.h" "menus/colors.cpp:types/settings_owned.h" \
               "store/undo.cpp:types/items.h" "ledger/ledger.cpp:types/items.h"; do
    f=$tmp/${plant%%:*}
    cp "$f" "$f.orig"
    printf '#include "%s"\n' "${plant#*:}" >> "$f"
    if check "$tmp" >/dev/null; then
      echo "planted include not caught: $plant"
      exit 1
    fi
    mv "$f.orig" "$f"
  done
  echo "planted includes caught"
  exit 0
fi

check "${1:-.}"
