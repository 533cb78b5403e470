#!/usr/bin/env bash
# The build's rule for a campaign level (data/checkedlevel.cmake): a level the
# checker passes is compiled into place; one it refuses stops the rule with the
# checker's message naming the source, and leaves no level file behind.
#   checkedlevel_test.sh CMAKE WORMDATA DATA_DIR SOURCE_DIR
set -u
cmake=$1 wormdata=$2 data=$3 source=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
faults=0
fault() { echo "FAULT: $*" >&2; faults=$((faults + 1)); }
rule() { "$cmake" -DWORMDATA="$wormdata" -DSOURCE="$1" -DOUTPUT="$scratch/out/zorlev.$2" -DDATA="$data" \
  ${3:+-DROUTE=$3} -P "$source/data/checkedlevel.cmake" >"$scratch/log" 2>&1; }
mkdir "$scratch/out"

rule "$source/data/levels/level12.txt" 12 || fault "a shipped level is refused: $(cat "$scratch/log")"
[ -f "$scratch/out/zorlev.12" ] || fault "the checked level was not written"

# The top wall opened at its first cell: the border is open.
awk 'done == 0 && /^map$/ { print; getline; sub(/^./, "."); done = 1 } { print }' \
  "$source/data/levels/level12.txt" >"$scratch/open.txt"
cp "$scratch/out/zorlev.12" "$scratch/out/zorlev.3"
rule "$scratch/open.txt" 3 && fault "a level with an open border passed"
grep -q "$scratch/open.txt: the border is open at 1 cells" "$scratch/log" ||
  fault "not the checker's message: $(cat "$scratch/log")"
[ "$(ls -A "$scratch/out")" = "zorlev.12" ] || fault "left behind: $(ls -A "$scratch/out")"

# Level 4 must open the secret level in time; level 5 does not (too far to go).
rule "$source/data/levels/level4.txt" 4 --secret-route || fault "level 4 is refused: $(cat "$scratch/log")"
rule "$source/data/levels/level5.txt" 4 --secret-route && fault "level 5 opens the secret level: $(cat "$scratch/log")"

# A source that does not compile: the compiler's message, nothing written.
printf 'world 1\n' >"$scratch/short.txt"
rule "$scratch/short.txt" 9 && fault "a broken source passed"
grep -q "short.txt" "$scratch/log" || fault "the compiler's message is missing: $(cat "$scratch/log")"
[ -e "$scratch/out/zorlev.9" ] && fault "a broken source left a level file"
[ $faults -eq 0 ] || { echo "$faults fault(s)" >&2; exit 1; }
echo "all checks held"
