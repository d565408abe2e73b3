#!/usr/bin/env bash
# Makes sure the Debian packages a make target needs are present.
#   install-deps.sh run    building and running the program (make run, make install)
#   install-deps.sh test   also every test (make build, make test): clang and its
#                          sanitizer runtime, GoogleTest, tmux, locales, and the
#                          journal readers hledger and ledger
#   install-deps.sh bench  also the benchmarks: SQLite
#   install-deps.sh deb    also the Debian package (make deb): debhelper,
#                          dpkg-dev, fakeroot, lintian, bash-completion
#                          (the test set has them too, for its package test)
# As root it installs what is missing; otherwise it names what is missing
# and fails.
set -eu
run=(cmake ninja-build g++ libncurses-dev libsodium-dev pkg-config)
test=(clang libclang-rt-14-dev libgtest-dev tmux locales hledger ledger python3-nacl)
bench=(libsqlite3-dev)
deb=(debhelper dpkg-dev fakeroot lintian bash-completion pkgconf)
case "${1:-test}" in
  run) need=("${run[@]}") ;;
  test) need=("${run[@]}" "${test[@]}" "${deb[@]}") ;;
  bench) need=("${run[@]}" "${bench[@]}") ;;
  deb) need=("${run[@]}" "${deb[@]}") ;;
  *) echo "usage: $0 run|test|bench|deb" >&2; exit 2 ;;
esac
missing=()
for p in "${need[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
