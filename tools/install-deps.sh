#!/usr/bin/env bash
# Makes sure the Debian packages a make target needs are present.
#   install-deps.sh run    building and running the program (make run, make install)
#   install-deps.sh test   also every test (make build, make test): clang and its
#                          sanitizer runtime, GoogleTest, tmux, locales, and the
#                          journal readers hledger and ledger
#   install-deps.sh bench  also the benchmarks: SQLite
# As root it installs what is missing; otherwise it names what is missing
# and fails.
set -eu
run=(cmake ninja-build g++ libncurses-dev libsodium-dev pkg-config)
test=(clang libclang-rt-14-dev libgtest-dev tmux locales hledger ledger python3-nacl)
bench=(libsqlite3-dev)
case "${1:-test}" in
  run) need=("${run[@]}") ;;
  test) need=("${run[@]}" "${test[@]}") ;;
  bench) need=("${run[@]}" "${bench[@]}") ;;
  *) echo "usage: $0 run|test|bench" >&2; exit 2 ;;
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
