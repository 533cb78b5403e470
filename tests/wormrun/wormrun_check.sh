#!/usr/bin/env bash
# wormrun_check.sh WORMRUN CODE LAST_LINE STDERR_PART ARGS...
# Runs WORMRUN ARGS... in a scratch directory and checks its exit code, the last
# line of its standard output and (when not "") a part of its standard error.
# In ARGS, @EMPTY@ is an empty directory, @WITHPAL@ one holding a 768-byte
# zorpal.pal, @SCRIPT@ a small script, @OUT@ the scratch directory.
set -u
wormrun=$1 code=$2 last=$3 errpart=$4
shift 4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/empty" "$scratch/withpal"
head -c 768 /dev/zero > "$scratch/withpal/zorpal.pal"
printf '# nothing to wait for\n0 mouse 10 10 0\n' > "$scratch/script.txt"
args=()
for a in "$@"; do
  a=${a//@EMPTY@/$scratch/empty}
  a=${a//@WITHPAL@/$scratch/withpal}
  a=${a//@SCRIPT@/$scratch/script.txt}
  a=${a//@OUT@/$scratch}
  args+=("$a")
done
"$wormrun" "${args[@]}" > "$scratch/out.txt" 2> "$scratch/err.txt"
got=$?
status=0
if [ "$got" != "$code" ]; then echo "exit code $got, expected $code"; status=1; fi
got_last=$(tail -n 1 "$scratch/out.txt")
if [ "$got_last" != "$last" ]; then echo "last line \"$got_last\", expected \"$last\""; status=1; fi
if [ -n "$errpart" ] && ! grep -qF -- "$errpart" "$scratch/err.txt"; then
  echo "standard error lacks \"$errpart\":"; cat "$scratch/err.txt"; status=1
fi
for f in "$scratch"/*.raw; do
  [ -e "$f" ] || continue
  size=$(stat -c %s "$f")
  if [ "$size" != 64768 ]; then echo "$f has $size bytes, expected 64768"; status=1; fi
done
exit $status
