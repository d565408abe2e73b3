#!/usr/bin/env bash
# The package test: deb-test.sh SRC BUILD.  Takes the package make deb put
# into SRC, checks it with lintian (no error) and its contents (the program,
# the checker, the help file, the manual pages, the completion and the
# copyright file; no test or benchmark file), installs it with dpkg into a
# scratch root of its own, runs the installed penwick --version and
# penwick-check on a data set made by BUILD's generator, and removes it
# again: nothing of it may be left in the root.
set -euo pipefail
src=$1
build=$2
fail() { echo "deb-test: $*" >&2; exit 1; }
deb=$(ls -t "$src"/penwick_*.deb 2>/dev/null | head -n 1)
[[ -n $deb ]] || fail "no penwick_*.deb in $src (make deb makes it)"
work=$(mktemp -d "${TMPDIR:-/tmp}/penwick-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== lintian"
lintian --fail-on error "$deb" 2>/dev/null || fail "lintian reports an error"

echo "== contents"
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$work/list"
for f in /usr/bin/penwick /usr/bin/penwick-check /usr/share/penwick/HELP.NDX \
         /usr/share/man/man1/penwick.1.gz /usr/share/man/man1/penwick-check.1.gz \
         /usr/share/bash-completion/completions/penwick /usr/share/doc/penwick/copyright; do
    grep -qx "$f" "$work/list" || fail "the package lacks $f"
done
if grep -Ei '(^|/)(tests?|bench)(/|$)|_test|bench|gendata' "$work/list"; then
    fail "the package holds test or benchmark files"
fi
dpkg-deb -f "$deb" Depends | grep -q 'libncursesw6' || fail "the dependencies were not computed from the binaries"

echo "== installed into a scratch root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: > "$root/var/lib/dpkg/status"
: > "$root/var/lib/dpkg/available"
find "$root" | sort > "$work/before"
dpkgr() {
    dpkg --root="$root" --log=/dev/null --force-not-root --force-script-chrootless --force-depends \
         --no-triggers "$@"
}
dpkgr -i "$deb" >/dev/null 2>"$work/dpkg.err" || fail "dpkg -i: $(cat "$work/dpkg.err")"
[[ -x $root/usr/bin/penwick ]] || fail "penwick is not in the root"
out=$("$root/usr/bin/penwick" --version) || fail "the installed penwick --version failed"
[[ $out =~ ^penwick\ [0-9]+\.[0-9]+ ]] || fail "the installed penwick --version says: $out"
out=$("$root/usr/bin/penwick" --help) || fail "the installed penwick --help failed"
[[ $out == *export* && $out == *import* && $out == *balance* ]] || fail "--help lists no subcommands: $out"

"$build/tests/e2e/penwick-e2e-gendata" "$work/data" 1 >/dev/null || fail "the data set could not be made"
"$root/usr/bin/penwick-check" --data-dir "$work/data" > "$work/check" || fail "the installed penwick-check: $(cat "$work/check")"
out=$("$root/usr/bin/penwick" -d "$work/data" balance) || fail "the installed penwick balance failed"
[[ $(wc -l <<<"$out") == 20 ]] || fail "balance printed: $out"
bash -c ". /usr/share/bash-completion/bash_completion 2>/dev/null; . '$root/usr/share/bash-completion/completions/penwick'; complete -p penwick" \
    | grep -q _penwick || fail "the completion does not load"

echo "== removed"
dpkgr -P penwick >/dev/null 2>"$work/dpkg.err" || fail "dpkg -P: $(cat "$work/dpkg.err")"
find "$root" | sort > "$work/after"
# dpkg's own records of the root stay; nothing of the package may.
left=$(comm -13 "$work/before" "$work/after" | grep -v "^$root/var/lib/dpkg/" || true)
[[ -z $left ]] || fail "removing the package left: $left"
echo "deb-test: ok ($(basename "$deb"))"
