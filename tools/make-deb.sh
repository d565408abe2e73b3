#!/usr/bin/env bash
# Builds the binary Debian package from a clean copy of the checkout (the
# files git knows and the new ones it does not ignore; no build tree) with
# dpkg-buildpackage, in build-deb/, and puts penwick_VERSION_ARCH.deb into
# the checkout.  JOBS: parallel jobs (all cores by default).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$src/build-deb
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree=$out/penwick-${version%-*}
rm -rf "$out"
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z -co --exclude-standard | tar --null -T - -cf -) | tar -C "$tree" -xf -
else
    (cd "$src" && tar --exclude='./build*' --exclude='./penwick_*.deb' -cf - .) | tar -C "$tree" -xf -
fi
# Files removed from the work tree but still known to git are not copied.
find "$tree" -xtype l -delete
(cd "$tree" && dpkg-buildpackage -b -us -uc -j"${JOBS:-$(nproc)}")
deb=$(ls "$out"/penwick_"$version"_*.deb)
cp "$deb" "$src/"
echo "Built $(basename "$deb")"
