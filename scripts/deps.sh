#!/bin/sh
# Installs the Debian packages that building, testing and packaging qx need.
# As root it installs what is missing; otherwise it names the one command to run.
#   sh scripts/deps.sh [SET...]   the sets: build, test, deb, bench (default: build test)
#     build  what building the programs needs: debian/control's Build-Depends, read from there,
#            so the package and this script never name different packages
#     test   what "make test" needs besides: test libraries, the tools the tests run (python3
#            checks the generated message headers), and the package tools of the package test
#     deb    what "make deb" needs besides: the package tools and lintian
#     bench  what "make bench" measures qx against besides its own programs: the file manager
#            nnn, whose idle cost is the anchor of bench/idle
set -eu
root=$(CDPATH='' cd -- "$(dirname -- "$0")/.." && pwd)

# The package names of a control field: the first of each alternative, without versions and
# architecture or profile restrictions, continuation lines included. debhelper-compat stands
# for the packaging tool, which the deb set brings.
control_packages() {
  awk -v field="$1" '
    index($0, field ":") == 1 { on = 1; sub("^" field ":", ""); print; next }
    on && /^[ \t]/ { print; next }
    { on = 0 }' "$root/debian/control" |
    tr ',' '\n' | sed 's/|.*//; s/[[(<].*//; s/^[ \t]*//; s/[ \t]*$//' |
    grep -v -e '^$' -e '^debhelper-compat$'
}

build=$(control_packages Build-Depends | tr '\n' ' ')
test="python3 clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev lhasa \
dosfstools mtools tmux debhelper dpkg-dev lintian lv nkf vim unar"
deb="debhelper dpkg-dev build-essential lintian"
bench="nnn"

[ $# -gt 0 ] || set -- build test
packages=""
for set in "$@"; do
  case $set in
    build) packages="$packages $build" ;;
    test) packages="$packages $test" ;;
    deb) packages="$packages $deb" ;;
    bench) packages="$packages $bench" ;;
    *) echo "deps.sh: unknown set $set (build, test, deb, bench)" >&2; exit 2 ;;
  esac
done

missing=""
for p in $packages; do
  case " $missing " in *" $p "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "qx needs these packages:$missing"
  echo "install them with:  sudo apt-get install -y$missing"
  exit 1
fi
