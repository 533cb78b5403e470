#!/usr/bin/env bash
# A game directory that cannot be made, or a first run cut off half way: a
# message naming the directory on stderr, exit 1, the program not run, and no
# directory left behind, half made or whole.
. "$(dirname "$0")/common.sh"

prefix=$scratch/prefix
install_to "$prefix"
launcher=$prefix/$bindir/$name
chmod 755 "$scratch"

# expect_refusal WHAT XDG_DATA_HOME PATH [RUNNER...]: the launcher, run with
# XDG_DATA_HOME (through RUNNER when given), ends with 1 and names PATH, and
# runs nothing.
expect_refusal() {
  local what=$1 xdg=$2 path=$3 status=0
  shift 3
  rm -f "$scratch/record"
  "$@" env "$exec_var=$recorder" RECORD="$scratch/record" XDG_DATA_HOME="$xdg" HOME="$scratch/home" \
    "$launcher" >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -eq 1 ] || fault "$what: exit $status, not 1"
  grep -qF "$path" "$scratch/err" || fault "$what: the message does not name $path: $(cat "$scratch/err")"
  [ ! -e "$scratch/record" ] || fault "$what: the program was run"
}

# A plain file where a directory above the game directory should be.
mkdir "$scratch/case1"
: >"$scratch/case1/file"
expect_refusal "a file above it" "$scratch/case1/file/data" "$scratch/case1/file/data/$name"
[ "$(ls -A "$scratch/case1")" = file ] && [ -f "$scratch/case1/file" ] || fault "a file above it: $scratch/case1 changed"

# A plain file where the game directory should be.
mkdir "$scratch/case2"
printf 'keep' >"$scratch/case2/$name"
expect_refusal "a file in its place" "$scratch/case2" "$scratch/case2/$name"
[ "$(cat "$scratch/case2/$name")" = keep ] && [ "$(ls -A "$scratch/case2")" = "$name" ] ||
  fault "a file in its place: $scratch/case2 changed"

# Neither XDG_DATA_HOME nor HOME.
status=0
env -u XDG_DATA_HOME -u HOME "$exec_var=$recorder" RECORD="$scratch/record" "$launcher" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] && grep -q HOME "$scratch/err" || fault "no HOME: exit $status, $(cat "$scratch/err")"

# A directory the user may not write to (the tests run as root, who may write
# anywhere, so as nobody).
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  mkdir -p "$scratch/readonly"
  chmod 755 "$scratch/readonly"
  as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  expect_refusal "a read-only home" "$scratch/readonly/data" "$scratch/readonly/data/$name" "${as_nobody[@]}"
  expect_refusal "a read-only parent" "$scratch/readonly" "$scratch/readonly/$name" "${as_nobody[@]}"
  [ -z "$(ls -A "$scratch/readonly")" ] || fault "a read-only home: $scratch/readonly holds $(ls -A "$scratch/readonly")"
else
  echo "not root or no setpriv: the read-only cases are not run"
fi

# A first run that fails half way (a copy fails after some have been made)
# leaves nothing; the next run makes the whole directory.
mkdir -p "$scratch/shim" "$scratch/case3"
cat >"$scratch/shim/cp" <<END
#!/bin/sh
count=\$(cat "$scratch/shim/count" 2>/dev/null || echo 0)
echo \$((count + 1)) >"$scratch/shim/count"
[ "\$count" -lt 3 ] || exit 1
exec /bin/cp "\$@"
END
chmod 755 "$scratch/shim/cp"
status=0
PATH="$scratch/shim:$PATH" launch "$launcher" "$scratch/case3" || status=$?
[ "$status" -eq 1 ] || fault "a failing copy: exit $status, not 1"
[ "$(cat "$scratch/shim/count")" -gt 3 ] || fault "a failing copy: the shim was not used"
grep -qF "$scratch/case3/$name" "$scratch/err" || fault "a failing copy: the message does not name the directory: $(cat "$scratch/err")"
[ -z "$(ls -A "$scratch/case3")" ] || fault "a failing copy left: $(ls -A "$scratch/case3")"
# A directory left by a run that was killed half way is not taken for the game
# directory, and is removed.
mkdir "$scratch/case3/.$name-new.stAle1"
: >"$scratch/case3/.$name-new.stAle1/part"
launch "$launcher" "$scratch/case3" || fault "the run after the failed one failed: $(cat "$scratch/err")"
check_game_dir "$scratch/case3/$name" "$prefix"
[ "$(ls -A "$scratch/case3")" = "$name" ] || fault "the killed run's directory stayed: $(ls -A "$scratch/case3")"

finish
