#!/usr/bin/env bash
# Makes sure the Debian packages the build and tests need are present.
# As root it installs what is missing; otherwise it names what is missing
# and fails.
set -eu
need=(cmake ninja-build g++ clang libclang-rt-14-dev libncurses-dev libgtest-dev tmux libsqlite3-dev libofx-dev pkg-config hledger)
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
