#!/usr/bin/env bash
# A player's level into the campaign with the installed tree alone: wormdata
# put-level checks it and makes it campaign level N of the game directory the
# launchers made, keeping the shipped level; a later run of a launcher leaves it
# there; a level the checker refuses is told with the checker's message, exit 1
# and nothing written; restore-level puts the shipped level back. And the
# launchers name themselves and their game directory in the programs' usage
# and messages.
. "$(dirname "$0")/common.sh"
set +e

prefix=$scratch/prefix
install_to "$prefix"
wormdata=$prefix/$bindir/wormdata
xdg=$scratch/xdg
dir=$xdg/$name
launch "$prefix/$bindir/$name" "$xdg" || fault "the first run failed: $(cat "$scratch/err")"
shipped=$(readlink "$dir/levels/zorlev.12")
[ -n "$shipped" ] || fault "levels/zorlev.12 is no link to the installed level"
installed=$(sha256sum <"$shipped")

# Runs wormdata as the player would, with the launchers' game directory.
player() { env XDG_DATA_HOME="$xdg" HOME="$scratch/home" "$wormdata" "$@" >"$scratch/out" 2>"$scratch/err"; }
listing() { (cd "$dir" && find . -printf '%p %y %s %l\n' | LC_ALL=C sort); }

# A level of the editor's, checked and put in as level 12.
mine=$dir/zrvdata/zorlev.3
player put-level "$mine" 12 || fault "put-level failed: $(cat "$scratch/err")"
cmp -s "$mine" "$dir/levels/zorlev.12" || fault "levels/zorlev.12 is not the level put in"
[ -L "$dir/levels/zorlev.12" ] && fault "levels/zorlev.12 is still a link"
[ "$(readlink "$dir/levels/zorlev.12.shipped")" = "$shipped" ] ||
  fault "the shipped level is not kept: $(ls -l "$dir/levels/zorlev.12.shipped" 2>&1)"
grep -q "restore-level 12" "$scratch/out" || fault "put-level does not say the way back: $(cat "$scratch/out")"
ls -A "$dir/levels" | grep -qE 'part|put' && fault "a temporary file is left: $(ls -A "$dir/levels")"
[ "$(sha256sum <"$shipped")" = "$installed" ] || fault "put-level wrote through the link into the installed level"

# The next run of a launcher keeps it, and a second level put in keeps the first shipped one.
launch "$prefix/$bindir/$name-test" "$xdg" || fault "a later run failed: $(cat "$scratch/err")"
cmp -s "$mine" "$dir/levels/zorlev.12" || fault "a later launcher run took the level away"
player put-level "$dir/zrvdata/zorlev.5" 12 || fault "a second put-level failed: $(cat "$scratch/err")"
[ "$(readlink "$dir/levels/zorlev.12.shipped")" = "$shipped" ] || fault "the second put lost the shipped level"

# A level the checker refuses: its message, exit 1, nothing written.
open=$scratch/open.lev
python3 - "$mine" "$open" <<'PY'
import sys
level = bytearray(open(sys.argv[1], 'rb').read())
for x in range(50):
    level[8 + x * 38] = 0  # the top row: no wall left
open(sys.argv[2], 'wb').write(level)
PY
before=$(listing)
player put-level "$open" 7
rc=$?
[ $rc -eq 1 ] || fault "a refused level exited $rc"
grep -q "$open: the border is open" "$scratch/err" || fault "not the checker's message: $(cat "$scratch/err")"
grep -q "not put into the campaign" "$scratch/err" || fault "the refusal does not say so: $(cat "$scratch/err")"
[ "$(listing)" = "$before" ] || fault "a refused level changed the game directory"
player put-level "$scratch/no-such-level" 7 && fault "a missing level was put in"
player put-level "$mine" 40
[ $? -eq 125 ] || fault "level 40 is not a usage fault"
[ "$(listing)" = "$before" ] || fault "a failed put-level changed the game directory"

# The way back, and once back nothing more to restore.
player restore-level 12 || fault "restore-level failed: $(cat "$scratch/err")"
[ "$(readlink "$dir/levels/zorlev.12")" = "$shipped" ] || fault "restore-level did not put the link back"
[ -e "$dir/levels/zorlev.12.shipped" ] && fault "the kept level is still there after restoring"
player restore-level 12
[ $? -eq 1 ] || fault "a second restore-level did not fail"
grep -q "no shipped level kept" "$scratch/err" || fault "a second restore said: $(cat "$scratch/err")"
env XDG_DATA_HOME="$scratch/none" "$wormdata" put-level "$mine" 3 >/dev/null 2>"$scratch/err" &&
  fault "put-level without a game directory succeeded"
grep -q "run $name once" "$scratch/err" || fault "no game directory said: $(cat "$scratch/err")"

# The launchers name themselves and their directory in the programs' words.
for entry in $launchers; do
  IFS=: read -r launcher program subdir <<<"$entry"
  env -u DISPLAY XDG_DATA_HOME="$xdg" "$prefix/$bindir/$launcher" --help >"$scratch/out" 2>&1 ||
    fault "$launcher --help failed: $(cat "$scratch/out")"
  head -1 "$scratch/out" | grep -qx "Usage: $launcher \[OPTION\]\.\.\." ||
    fault "$launcher --help begins: $(head -1 "$scratch/out")"
  want=$dir
  [ "$subdir" = . ] || want=$dir/$subdir
  tr '\n' ' ' <"$scratch/out" | grep -qF "$want" || fault "$launcher --help does not name $want"
  grep -q "current directory" "$scratch/out" && fault "$launcher --help speaks of the current directory"
  env -u DISPLAY XDG_DATA_HOME="$xdg" "$prefix/$bindir/$launcher" --bogus >/dev/null 2>"$scratch/err"
  rc=$?
  [ $rc -eq 125 ] || fault "$launcher --bogus exited $rc"
  grep -qx "$launcher: unknown option '--bogus'; try '$launcher --help'" "$scratch/err" ||
    fault "$launcher --bogus said: $(cat "$scratch/err")"
done
finish
