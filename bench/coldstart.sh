#!/usr/bin/env bash
# coldstart.sh PENWICK DIR|GENDATA [SCALE]...: the start of the real
# program in tmux on the data set DIR/DATA.DIR, or on sets penwick-gendata
# (GENDATA) writes at each SCALE (1, 10 and 32 by default) into a temporary
# directory, with the set's file pages dropped from the page cache first
# (posix_fadvise DONTNEED on every file, which needs no rights beyond
# reading them), against the same start with the pages cached.  For each:
# the time from the start of the program to the first screen with text
# (median of RUNS, 5 by default; RUNS in the environment) and the bytes it
# read from the disk (read_bytes of /proc/PID/io, sampled as it ends).
set -u
prog=$(realpath "$1")
src=$(realpath "$2")
shift 2
runs=${RUNS:-5}
sock=penwick-cold-$$
tmp=$(mktemp -d)
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT
command -v tmux >/dev/null || { echo "coldstart: tmux is not installed"; exit 0; }

drop() {
  python3 - "$dir/DATA.DIR" <<'EOF'
import os, sys
for n in os.listdir(sys.argv[1]):
    p = os.path.join(sys.argv[1], n)
    if os.path.isfile(p):
        fd = os.open(p, os.O_RDONLY)
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)
EOF
}

# Leaves the program as a person does (the notices, the menu's Terminate,
# Exit Now), so that the set stays closed properly for the next start.
leave() {
  local screen n=0
  while tmux -L "$sock" has-session 2>/dev/null && ((n++ < 2000)); do
    screen=$(tmux -L "$sock" capture-pane -p 2>/dev/null) || break
    if grep -q 'Exit Now' <<<"$screen"; then tmux -L "$sock" send-keys E
    elif grep -q 'Enter=Select' <<<"$screen"; then tmux -L "$sock" send-keys T
    elif grep -q 'F2=Menu' <<<"$screen"; then tmux -L "$sock" send-keys F2
    elif grep -q 'Press any key\|Welcome\|Getting Around' <<<"$screen"; then tmux -L "$sock" send-keys Space
    fi
    sleep 0.02
  done
}

# One start: prints "microseconds bytes-read".
once() {
  local t0 t1 pid rb=0 r
  t0=$(date +%s%N)
  tmux -L "$sock" new-session -d -x 80 -y 25 -c "$dir" "exec $prog --no-mouse"
  tmux -L "$sock" set-option -s escape-time 0
  pid=$(tmux -L "$sock" list-panes -F '#{pane_pid}')
  while :; do
    r=$(awk '/^read_bytes/{print $2}' "/proc/$pid/io" 2>/dev/null) && rb=${r:-$rb}
    if tmux -L "$sock" capture-pane -p | grep -q '[A-Za-z]'; then
      t1=$(date +%s%N)
      break
    fi
  done
  r=$(awk '/^read_bytes/{print $2}' "/proc/$pid/io" 2>/dev/null) && rb=${r:-$rb}
  leave
  echo "$(( (t1 - t0) / 1000 )) $rb"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

measure() {
  local mode out us kb i
  for mode in cold warm; do
    out=()
    for ((i = 0; i < runs; i++)); do
      [[ $mode == cold ]] && drop
      out+=("$(once)")
    done
    us=$(printf '%s\n' "${out[@]}" | awk '{print $1}' | median)
    kb=$(printf '%s\n' "${out[@]}" | awk '{print $2}' | median)
    printf '  %s start in tmux: %.1f ms (median of %d), %.0f KB read from the disk\n' \
      "$mode" "$(echo "$us / 1000" | bc -l)" "$runs" "$(echo "$kb / 1024" | bc -l)"
  done
}

if [[ -d $src ]]; then
  dir=$src
  echo "Penwick's start in tmux on $dir/DATA.DIR"
  measure
else
  for scale in "${@:-1 10 32}"; do
    for s in $scale; do
      dir=$tmp/set$s
      "$src" "$dir" "$s" >/dev/null || exit 1
      echo "Penwick's start in tmux, penwick-gendata scale $s"
      measure
      rm -rf "$dir"
    done
  done
fi
