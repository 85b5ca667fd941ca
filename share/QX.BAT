#!/bin/sh
# Starts qx in the current directory.
dir=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
: "${TMP:=${TMPDIR:-/tmp}/}"
export TMP
PATH="$dir:$PATH"
export PATH
exec "$dir/qx" "$@"
