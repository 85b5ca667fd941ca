#!/bin/sh
# Installs the Debian packages that building, running and testing qx need.
# As root it installs what is missing; otherwise it names the one command to run.
set -eu
packages="cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev \
libbenchmark-dev libvterm-dev liblhasa-dev lhasa dosfstools mtools"
missing=""
for p in $packages; do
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
