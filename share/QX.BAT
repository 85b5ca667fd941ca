#!/bin/sh
# QX.BAT: starts qx, and starts it again after it has handed commands to a batch file.
#
# qx ends with exit code 99 after writing the hand-off file qx_bat.bat into TMP; this script
# then runs it, and its last line starts QX.BAT again where the user left off.

# The directory of this script, through a symbolic link to it (QX.BAT linked into ~/bin).
self=$0
if command -v readlink >/dev/null 2>&1 && target=$(readlink -f -- "$0" 2>/dev/null); then
  self=$target
fi
dir=$(CDPATH='' cd -- "$(dirname -- "$self")" && pwd) || exit 1

# Questions about qx itself go straight to it, whatever TMP and PATH are.
case ${1-} in
  --help | -h | --version | --partitions) exec "$dir/qx" "$@" ;;
esac

# Whether no one but root and this user can swap an entry of the directories leading to "$1":
# each is owned by one of them and writable by no one else, or sticky like /tmp. qx asks the same
# of TMP, as named and with its links resolved.
kept_way() {
  d=$1
  while [ "$d" != / ] && [ -n "$d" ]; do
    d=$(dirname -- "$d")
    [ -n "$(find "$d" -maxdepth 0 \( -user 0 -o -user "$(id -u)" \) \
      \( ! -perm /022 -o -perm -1000 \) 2>/dev/null)" ] || return 1
  done
}

# A TMP of this user's own, ending in "/": the user's TMP when it is an absolute name (the
# hand-off file changes the directory before the restart) that only this user can write, else a
# private directory.
private_tmp() {
  t=${TMP:-}
  # Without its final separators, so that a link there is seen as the link.
  while [ "$t" != / ] && [ "${t%/}" != "$t" ]; do t=${t%/}; done
  case $t in
    /?*)
      if [ -d "$t" ] && [ -O "$t" ] && [ ! -L "$t" ] &&
         [ -z "$(find "$t" -maxdepth 0 -perm /022 2>/dev/null)" ] &&
         kept_way "$t" && kept_way "$(readlink -f -- "$t")"; then
        printf '%s/\n' "$t"
        return
      fi
      ;;
  esac
  base=${TMPDIR:-/tmp}
  case $base in
    /*) kept_way "$base/qx" || base=/tmp ;;
    *) base=/tmp ;;
  esac
  t="$base/qx-$(id -u)"
  if [ ! -d "$t" ]; then
    (umask 077 && mkdir -p "$t") || return 1
  fi
  if [ -L "$t" ] || [ ! -O "$t" ]; then
    echo "QX.BAT: $t is not a private directory of this user" >&2
    return 1
  fi
  chmod 700 "$t"
  printf '%s/\n' "$t"
}

TMP=$(private_tmp) || exit 1
export TMP
# Own directory first (the restart line names QX.BAT), then the user's configuration and the
# shipped defaults last, so a QX.KEY earlier on PATH wins (qx never looks in the current
# directory).
config="${XDG_CONFIG_HOME:-$HOME/.config}/qx"
defaults="$(dirname -- "$dir")/share/qx"
# Only absolute entries: an empty or relative one would search the directory that the hand-off
# file changes to, which a tree someone else made may fill with programs.
absolute_entries() {
  kept=
  rest=$1:
  while [ -n "$rest" ]; do
    entry=${rest%%:*}
    rest=${rest#*:}
    case $entry in
      /*) kept=${kept:+$kept:}$entry ;;
    esac
  done
  printf '%s\n' "$kept"
}
PATH=$(absolute_entries "$PATH")
# A restart finds them on PATH already: PATH stays as the first start made it.
case ":$PATH:" in
  *":$dir:"*":$config:$defaults:"*) ;;
  *) PATH="$dir:$PATH:$config:$defaults" ;;
esac
export PATH

"$dir/qx" "$@"
status=$?
# Only the file qx wrote: a plain file of this user's, not a link to something else.
handoff="${TMP}qx_bat.bat"
if [ "$status" -eq 99 ] && [ -f "$handoff" ] && [ ! -L "$handoff" ] && [ -O "$handoff" ]; then
  exec sh "$handoff"
fi
exit "$status"
