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

# Whether "$1" is a directory of this user's that no one else can write, and not a link.
private_dir() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ -O "$1" ] &&
    [ -z "$(find "$1" -maxdepth 0 -perm /022 2>/dev/null)" ]
}

# A TMP of this user's own, ending in "/": "$1" when it is an absolute name (the hand-off file
# changes the directory before the restart) that only this user can write, else a private
# directory. Each session of qx gets a directory of its own inside it.
private_tmp() {
  t=$1
  case $t in
    /?*)
      if private_dir "$t" && kept_way "$t" && kept_way "$(readlink -f -- "$t")"; then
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
  uid=$(id -u)
  t="$base/qx-$uid"
  [ -e "$t" ] || [ -L "$t" ] || (umask 077 && mkdir "$t" 2>/dev/null)
  if [ -L "$t" ] || [ ! -d "$t" ] || [ ! -O "$t" ]; then
    # Someone else took that name first: a directory of this user's own beside it, made once.
    other=$t
    t=
    for d in "$base/qx-$uid".*; do
      if private_dir "$d"; then
        t=$d
        break
      fi
    done
    [ -n "$t" ] || t=$(umask 077 && mktemp -d "$base/qx-$uid.XXXXXX") || return 1
    echo "QX.BAT: $other is not a directory of this user's own; using $t" >&2
  fi
  chmod 700 "$t" || return 1
  printf '%s/\n' "$t"
}

# "PID START": a running process and when it started, so that a process id given again later
# is not taken for it; empty when no process has that id.
process_id() {
  if [ -r /proc/self/stat ]; then
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    printf '%s %s\n' "$1" "$(printf '%s\n' "${stat##*) }" | cut -d' ' -f20)"
  elif kill -0 "$1" 2>/dev/null; then
    printf '%s\n' "$1"
  fi
}

# Whether "$1" is the directory of a session of qx: a private directory holding the id of the
# QX.BAT process that made it (.qx-session), the same process across hand-offs.
session_dir() {
  private_dir "$1" && [ -f "$1/.qx-session" ] && [ ! -L "$1/.qx-session" ]
}
session_of() {
  cat -- "$1/.qx-session" 2>/dev/null
}

# The session directories in "$1" whose QX.BAT no longer runs go, each whole. Only directories
# of this user's that hold such an id are looked at; a link is never followed.
remove_ended_sessions() {
  for d in "$1"qx??????; do
    session_dir "$d" || continue
    recorded=$(session_of "$d")
    pid=${recorded%% *}
    case $pid in
      '' | *[!0-9]*) continue ;;
    esac
    [ "$(process_id "$pid")" = "$recorded" ] || rm -rf -- "$d"
  done
}

# This session's directory. After a hand-off QX.BAT runs again in the same process (the
# hand-off file's last line is an exec) with TMP naming the directory it made: that one is
# kept. Otherwise (a first start, or a QX.BAT started from a "!" line of another session,
# whose TMP is that session's) a new one in the TMP of this user's own.
me=$(process_id $$)
tmp=${TMP:-}
# Without its final separators, so that a link there is seen as the link.
while [ "$tmp" != / ] && [ "${tmp%/}" != "$tmp" ]; do tmp=${tmp%/}; done
if [ -n "$me" ] && session_dir "$tmp" && [ "$(session_of "$tmp")" = "$me" ]; then
  session=$tmp
else
  session_dir "$tmp" && tmp=$(dirname -- "$tmp")
  base=$(private_tmp "$tmp") || exit 1
  remove_ended_sessions "$base"
  session=$(umask 077 && mktemp -d "${base}qxXXXXXX") || exit 1
  printf '%s\n' "$me" > "$session/.qx-session" || exit 1
fi
TMP=$session/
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
# No hand-off: the session ends here, and its directory with it.
[ "$(session_of "$session")" = "$me" ] && rm -rf -- "$session"
exit "$status"
