#!/usr/bin/env bash
# Launchers side by side and after a kill: eight started at once, on a first run
# and after an upgrade, all end with exit 0 and one whole game directory that
# keeps the user's edits; a run killed with -9 half way through the lay-out or an
# update (alone, or with its children) is followed by a run that waits for what
# is left of it, removes what it left half made, and keeps the edits; a lock that
# another run holds too long is a message naming the directory, exit 1, and
# nothing changed.
. "$(dirname "$0")/common.sh"

prefix=$scratch/prefix
install_to "$prefix"
editor=$prefix/$bindir/$name-editor
data=$prefix/$datadir
launchers_of() { for entry in $launchers; do echo "${entry%%:*}"; done; }
mapfile -t all < <(launchers_of)

levels=""
for file in $copied; do case $file in */zorlev.*) levels=${file%zorlev.*} ;; esac; done
[ -n "$levels" ] || { echo "no editor levels to test with" >&2; exit 1; }

# start_many XDG TRIAL: eight launchers of every kind at once, each with its own
# record; waits for all and faults any that did not end with 0.
start_many() {
  local xdg=$1 trial=$2 i pids=() status
  for i in 0 1 2 3 4 5 6 7; do
    env "$exec_var=$recorder" RECORD="$scratch/record.$i" XDG_DATA_HOME="$xdg" HOME="$scratch/home" \
      "$prefix/$bindir/${all[$((i % ${#all[@]}))]}" >"$scratch/out.$i" 2>"$scratch/err.$i" &
    pids+=($!)
  done
  for i in 0 1 2 3 4 5 6 7; do
    status=0
    wait "${pids[$i]}" || status=$?
    [ "$status" -eq 0 ] || fault "trial $trial: launcher $i ended with $status: $(cat "$scratch/err.$i")"
    [ -s "$scratch/record.$i" ] || fault "trial $trial: launcher $i ran no program"
  done
}

# left_beside XDG: anything beside the game directory, or part-made in it.
check_clean() {
  local what=$1 xdg=$2
  [ "$(ls -A "$xdg")" = "$name" ] || fault "$what: left beside the game directory: $(ls -A "$xdg")"
  local parts
  parts=$(find "$xdg/$name" -name ".*" ! -name "$manifest")
  [ -z "$parts" ] || fault "$what: left in the game directory: $parts"
}

# First runs at once, five times.
for trial in 1 2 3 4 5; do
  xdg=$scratch/first-$trial
  start_many "$xdg" "first run $trial"
  check_game_dir "$xdg/$name" "$prefix"
  check_clean "first run $trial" "$xdg"
done

# Upgrades at once, five times, over a user's edit and a level of their own.
xdg=$scratch/upgrade
launch "$editor" "$xdg" || fault "the first run failed: $(cat "$scratch/err")"
printf 'edited' >>"$xdg/$name/${levels}zorlev.1"
printf 'mine' >"$xdg/$name/${levels}zorlev.200"
cp "$xdg/$name/${levels}zorlev.1" "$scratch/edited"
for trial in 1 2 3 4 5; do
  printf 'new %s' "$trial" >>"$data/${levels}zorlev.2"
  start_many "$xdg" "upgrade $trial"
  cmp -s "$xdg/$name/${levels}zorlev.1" "$scratch/edited" || fault "upgrade $trial: the user's edit was lost"
  [ "$(cat "$xdg/$name/${levels}zorlev.200")" = mine ] || fault "upgrade $trial: the user's own level was lost"
  cmp -s "$xdg/$name/${levels}zorlev.2" "$data/${levels}zorlev.2" || fault "upgrade $trial: level 2 is not the new one"
  check_clean "upgrade $trial" "$xdg"
done

# A stand-in for cp that, at its third call, says so in $scratch/shim/stopped and
# waits (at most a few seconds) until $scratch/shim/go appears: the test kills the
# launcher meanwhile.
mkdir -p "$scratch/shim"
cat >"$scratch/shim/cp" <<END
#!/bin/sh
count=\$(cat "$scratch/shim/count" 2>/dev/null || echo 0)
echo \$((count + 1)) >"$scratch/shim/count"
if [ "\$count" -eq 2 ]; then
  echo \$\$ >"$scratch/shim/stopped"
  tries=0
  while [ ! -e "$scratch/shim/go" ] && [ \$tries -lt 200 ]; do sleep 0.02; tries=\$((tries + 1)); done
fi
exec /bin/cp "\$@"
END
chmod 755 "$scratch/shim/cp"

# kill_mid_run WHAT XDG WHOM: starts the editor's launcher through the shim in its
# own process group, kills it with -9 at the shim's third copy (WHOM: "launcher"
# leaves its children running, "group" kills them too), then runs the launcher
# again at once, which must end with 0.
kill_mid_run() {
  local what=$1 xdg=$2 whom=$3 pid tries=0
  rm -f "$scratch/shim/count" "$scratch/shim/stopped" "$scratch/shim/go"
  PATH="$scratch/shim:$PATH" setsid env "$exec_var=$recorder" RECORD="$scratch/record.killed" \
    XDG_DATA_HOME="$xdg" HOME="$scratch/home" "$editor" >/dev/null 2>&1 &
  pid=$!
  while [ ! -e "$scratch/shim/stopped" ] && [ $tries -lt 250 ]; do sleep 0.02; tries=$((tries + 1)); done
  [ -e "$scratch/shim/stopped" ] || { fault "$what: the run never reached its third copy"; kill -9 "$pid"; return; }
  if [ "$whom" = group ]; then kill -9 -- "-$pid"; else kill -9 "$pid"; fi
  wait "$pid" 2>/dev/null || true
  # The next run starts while what is left of the killed one may still be working.
  touch "$scratch/shim/go"
  launch "$editor" "$xdg" || fault "$what: the run after the kill failed: $(cat "$scratch/err")"
  [ ! -e "$scratch/record.killed" ] || fault "$what: the killed run ran its program"
  check_game_dir "$xdg/$name" "$prefix"
  check_clean "$what" "$xdg"
}

for whom in launcher group; do
  # Killed during the first lay-out.
  kill_mid_run "a first run killed ($whom)" "$scratch/killed-first-$whom" "$whom"
  # Killed during an update, over the user's edits.
  xdg=$scratch/killed-update-$whom
  launch "$editor" "$xdg" || fault "the first run failed: $(cat "$scratch/err")"
  printf 'edited' >>"$xdg/$name/${levels}zorlev.1"
  printf 'mine' >"$xdg/$name/${levels}zorlev.200"
  cp "$xdg/$name/${levels}zorlev.1" "$scratch/edited"
  for file in $copied; do printf 'killed %s' "$whom" >>"$data/$file"; done
  kill_mid_run "an update killed ($whom)" "$xdg" "$whom"
  cmp -s "$xdg/$name/${levels}zorlev.1" "$scratch/edited" || fault "an update killed ($whom): the user's edit was lost"
  [ "$(cat "$xdg/$name/${levels}zorlev.200")" = mine ] || fault "an update killed ($whom): the user's own level was lost"
  cmp -s "$xdg/$name/${levels}zorlev.2" "$data/${levels}zorlev.2" || fault "an update killed ($whom): level 2 is not the new one"
done

# A lock held by another run for longer than the launcher waits: a message naming
# the directory, exit 1, the program not run, nothing changed.
xdg=$scratch/held
launch "$editor" "$xdg" || fault "the first run failed: $(cat "$scratch/err")"
printf 'newer' >>"$data/${levels}zorlev.3"
before=$(cd "$xdg" && find . -printf '%p %y %s %T@ %l\n' | sort)
exec 8<"$xdg"
flock 8
rm -f "$scratch/record"
status=0
env "${env}_LOCK_WAIT=0.2" "$exec_var=$recorder" RECORD="$scratch/record" XDG_DATA_HOME="$xdg" HOME="$scratch/home" \
  "$editor" >"$scratch/out" 2>"$scratch/err" || status=$?
exec 8<&-
[ "$status" -eq 1 ] || fault "a held lock: exit $status, not 1"
grep -qF "$xdg/$name" "$scratch/err" || fault "a held lock: the message does not name the directory: $(cat "$scratch/err")"
[ ! -e "$scratch/record" ] || fault "a held lock: the program was run"
after=$(cd "$xdg" && find . -printf '%p %y %s %T@ %l\n' | sort)
[ "$before" = "$after" ] || fault "a held lock: the game directory changed"
# Once the lock is free, the same run goes ahead.
env "${env}_LOCK_WAIT=0.2" "$exec_var=$recorder" RECORD="$scratch/record" XDG_DATA_HOME="$xdg" HOME="$scratch/home" \
  "$editor" >"$scratch/out" 2>"$scratch/err" || fault "the run after the lock was freed failed: $(cat "$scratch/err")"
cmp -s "$xdg/$name/${levels}zorlev.3" "$data/${levels}zorlev.3" || fault "the run after the lock was freed did not update"

finish
