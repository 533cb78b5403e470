#!/usr/bin/env bash
# The programs themselves in a real window: mapedit starts in the data directory,
# shows its level list and ends with exit code 0 when a key is typed; wormgame
# shows its welcome screen and menu and ends with exit code 0 when Esc is typed.
# Skips (77) when no X server can be reached.
set -u
game_dir="$1"
xdpyinfo >/dev/null 2>&1 || { echo "no X server reachable: skipped"; exit 77; }
[ -x "$game_dir/wormgame" ] && [ -f "$game_dir/zrvdata/temp.gly" ] || { echo "game directory not built: skipped"; exit 77; }

(cd "$game_dir/zrvdata" && exec ./mapedit) &
pid=$!
id=""
for _ in $(seq 100); do
  id=$(xdotool search --name '^mapedit$' 2>/dev/null | head -n 1)
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || { kill $pid 2>/dev/null; echo "no mapedit window appeared"; exit 1; }
for _ in $(seq 20); do
  kill -0 $pid 2>/dev/null || break
  xdotool key --window "$id" q >/dev/null 2>&1
  sleep 0.5
done
if kill -0 $pid 2>/dev/null; then kill $pid; echo "mapedit did not end on a key"; exit 1; fi
wait $pid
status=$?
[ $status -eq 0 ] || { echo "mapedit ended with $status"; exit 1; }

cd "$game_dir"
./wormgame &
pid=$!
id=""
for _ in $(seq 100); do
  id=$(xdotool search --name '^wormgame$' 2>/dev/null | head -n 1)
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || { kill $pid 2>/dev/null; echo "no wormgame window appeared"; exit 1; }
xdotool mousemove --window "$id" 10 10 >/dev/null 2>&1
# Esc typed during the greeting is dropped with the flush that ends the welcome
# screen; keep typing it until the menu takes it and the program ends.
for _ in $(seq 60); do
  kill -0 $pid 2>/dev/null || break
  xdotool key --window "$id" Escape >/dev/null 2>&1
  sleep 1
done
if kill -0 $pid 2>/dev/null; then kill $pid; echo "wormgame did not end on Esc"; exit 1; fi
wait $pid
status=$?
[ $status -eq 0 ] || { echo "wormgame ended with $status"; exit 1; }
echo "mapedit and wormgame ended with exit code 0"
