#!/bin/sh
# Builds the Debian package qx in a directory of its own, so the source tree stays clean: a copy
# of the sources under OUT, dpkg-buildpackage there, the package beside the copy.
#   sh scripts/deb.sh OUT             OUT/qx_VERSION_ARCH.deb
#   sh scripts/deb.sh OUT --lintian   and lintian on it: any error or warning fails
set -eu
root=$(CDPATH='' cd -- "$(dirname -- "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: deb.sh OUT [--lintian]" >&2; exit 2; }
mkdir -p "$1"
out=$(CDPATH='' cd -- "$1" && pwd)
case $out/ in
  "$root"/build/*) ;;
  "$root"/*) echo "deb.sh: $out is inside the sources; name a directory under build/" >&2; exit 2 ;;
esac
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
copy="$out/qx-$version"
rm -rf "$out/qx-"* "$out"/qx_* "$out"/qx-dbgsym_*
mkdir -p "$copy"
# The sources as the repository holds them: no build directories, no earlier packages.
(cd "$root" && tar -cf - --exclude=./.git --exclude='./build*' --exclude=./.cache \
  --exclude=./compile_commands.json --exclude='./qx_*' .) | (cd "$copy" && tar -xf -)

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 8 ] || jobs=8
(cd "$copy" && DEB_BUILD_OPTIONS="parallel=$jobs noddebs ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b)
if [ "${2:-}" = --lintian ]; then
  lintian --fail-on error,warning --info "$out"/qx_"$version"_*.changes
fi
