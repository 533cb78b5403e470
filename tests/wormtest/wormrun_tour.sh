#!/usr/bin/env bash
# wormrun_tour.sh WORMRUN DATADIR SCRIPT
# Runs wormtest headless in the assembled data directory with SCRIPT and expects
# exit code 0. Exits 77 (skipped) when the data directory lacks the test player's files.
set -u
wormrun=$1 data=$2 script=$3
for f in mapedit.dat temp.gly temp.tmp zorpal.pal zorlev.1; do
  if [ ! -e "$data/$f" ]; then
    echo "skipped: $data/$f is missing (build the gamedata target with the editor's levels)"
    exit 77
  fi
done
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$wormrun" wormtest --dir "$data" --script "$script" --max-ms 400000 > "$out" 2>&1
code=$?
cat "$out"
if [ "$code" != 0 ]; then echo "exit code $code, expected 0"; exit 1; fi
tail -n 1 "$out" | grep -q '^wormrun: exit 0 at ' || { echo "no final wormrun line"; exit 1; }
exit 0
