#!/usr/bin/env bash
# wormtest --level N: N from 1 to the count in mapedit.dat; anything else is a
# one-line usage error with exit code 125, told before any window opens.
#   level_option_test.sh WORMTEST
set -u
wormtest=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
faults=0
fault() { echo "FAULT: $*" >&2; faults=$((faults + 1)); }
cd "$scratch" || exit 1
# count ARGUMENTS EXPECTED-TEXT: wormtest with no display must refuse them.
refuses() {
  local count=$1 says=$2
  shift 2
  rm -f mapedit.dat
  [ "$count" = none ] || printf "\\$(printf %o "$count")" >mapedit.dat
  env -u DISPLAY -u WAYLAND_DISPLAY "$wormtest" "$@" >out 2>err </dev/null
  local rc=$?
  [ $rc -eq 125 ] || fault "count $count, $*: exit $rc, not 125: $(cat err)"
  [ "$(wc -l <err)" -eq 1 ] || fault "count $count, $*: not one line: $(cat err)"
  grep -qF -- "$says" err || fault "count $count, $*: said $(cat err), not $says"
  [ -s out ] && fault "count $count, $*: wrote on standard output"
}
refuses 3 "wormtest: bad level '4' (1 to 3, the count in mapedit.dat); try 'wormtest --help'" --level 4
refuses 3 "bad level '0' (1 to 3" --level 0
refuses 3 "bad level '-1'" --level -1
refuses 3 "bad level 'two'" --level two
refuses 3 "bad level ''" --level=
refuses 3 "bad level '2x'" --level 2x
refuses 3 "'--level' needs a value" --level
refuses 0 "bad level '1' (mapedit.dat counts no level)" --level 1
refuses none "bad level '256' (1 to 255)" --level 256
refuses 39 "bad level '40' (1 to 39" --level=40
# A good level with a fault elsewhere: the fault is told, not the level.
refuses 3 "unknown option '--bogus'" --level 2 --bogus
# --help wins and lists the option.
printf '\3' >mapedit.dat
env -u DISPLAY "$wormtest" --level 9 --help >out 2>err || fault "--help with a bad level failed"
grep -q -- "--level N" out || fault "--help does not list --level"
[ $faults -eq 0 ] || { echo "$faults fault(s)" >&2; exit 1; }
echo "all checks held"
