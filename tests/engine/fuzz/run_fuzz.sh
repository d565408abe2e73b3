#!/bin/sh
# Runs the fuzz target for a while on a freshly generated seed corpus, all
# inside one temporary directory that is removed afterwards.  A crash input
# is printed (base64) before the directory goes.
# Usage: run_fuzz.sh FUZZER SEEDGEN SECONDS
set -u
fuzzer=$1 seedgen=$2 secs=$3
work=$(mktemp -d /tmp/penwick-fuzzrun-XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/tmp"
"$seedgen" "$work/corpus" || exit 1
TMPDIR="$work/tmp" "$fuzzer" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus"
rc=$?
for f in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
  [ -e "$f" ] || continue
  echo "reproducer $(basename "$f") (base64):"
  base64 "$f"
done
exit $rc
