#!/bin/sh
# Reads a data file with gaussjordan and prints its solution screen.
#
#   examples/solve.sh FILE
#
# The program is found as $GAUSSJORDAN when that is set, else as gaussjordan on the PATH, else in
# the optimised build of this source tree. It is fed the keys L (the file name), R, S, Enter and
# E through a pipe, in a temporary directory that holds a copy of FILE under a short name, since
# the program's file name has at most 14 characters. On success the screen from "SOLUTION:" to the
# empty line under the table is printed with plain line ends, and the status is 0. When the file
# cannot be read or the system has no solution, the program's notice (such as "> NO SOLUTION") goes
# to standard error and the status is 1.
set -eu

if [ "$#" -ne 1 ]; then
  echo "usage: $0 FILE" >&2
  exit 2
fi
file=$1

program=${GAUSSJORDAN:-}
if [ -z "$program" ]; then
  if command -v gaussjordan >/dev/null 2>&1; then
    program=gaussjordan
  else
    program=$(cd "$(dirname "$0")/.." && pwd)/build/release/gaussjordan
  fi
fi
if ! command -v "$program" >/dev/null 2>&1; then
  echo "$0: gaussjordan not found: install it, run make build, or set GAUSSJORDAN" >&2
  exit 2
fi
case $program in
  */*) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;;
esac

if [ ! -f "$file" ] || [ ! -r "$file" ]; then
  echo "$0: cannot read $file" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/solve.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$file" "$work/SYSTEM.DAT"

# L and the name, R; S; Enter to leave the solution screen (or a notice's pause); E.
screen=$(cd "$work" && printf 'lSYSTEM.DAT\nrs\ne' | "$program" | tr -d '\r')

solution=$(printf '%s\n' "$screen" | awk '
  /SOLUTION:$/ { showing = 1; print "SOLUTION:"; next }
  showing && /^ CR:/ { exit }
  showing { print }
')
if [ -n "$solution" ]; then
  printf '%s\n\n' "$solution"
  exit 0
fi
printf '%s\n' "$screen" | sed -n 's/^.*\(> [A-Z][A-Z ]*\)$/\1/p' | head -n 1 >&2
exit 1
