#!/usr/bin/env bash
# Every program and tool answers its command line before it opens a window or
# reads a file, with no display at all: --help prints "Usage:" on standard output
# and exits 0, --version prints "NAME (PROJECT) VERSION" and exits 0, and an
# unknown option exits 125 with one line on standard error. A help that cannot be
# written (a full disk) is a failure, not a success.
#   programs_cli_test.sh PROJECT VERSION PROGRAM...
set -u
project="$1" version="$2"
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs "$@" with no display; sets rc, out and err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" >"$scratch/out" 2>"$scratch/err" </dev/null
  rc=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

lines() { [ -z "$1" ] && echo 0 || printf '%s\n' "$1" | wc -l; }

for program in "$@"; do
  name=$(basename "$program")
  [ -x "$program" ] || { fail "$program is not built"; continue; }

  run "$program" --help
  [ $rc -eq 0 ] || fail "$name --help exited $rc"
  case "$out" in "Usage: $name "*) ;; *) fail "$name --help: no 'Usage: $name' first: $out" ;; esac
  [ -z "$err" ] || fail "$name --help wrote on standard error: $err"

  run "$program" --version
  [ $rc -eq 0 ] || fail "$name --version exited $rc"
  [ "$out" = "$name ($project) $version" ] || fail "$name --version printed '$out'"
  [ -z "$err" ] || fail "$name --version wrote on standard error: $err"

  run "$program" --no-such-option
  [ $rc -eq 125 ] || fail "$name --no-such-option exited $rc"
  [ "$(lines "$err")" -eq 1 ] || fail "$name --no-such-option: not one line on standard error: $err"
  case "$err" in "$name: "*) ;; *) fail "$name --no-such-option: the fault does not name $name: $err" ;; esac
  # wormrun's last line on standard output always tells how the run ended, this
  # one too; the others print nothing there.
  expected=""
  [ "$name" = wormrun ] && expected="wormrun: exit 125 at 0 ms"
  [ "$out" = "$expected" ] || fail "$name --no-such-option printed on standard output: '$out'"

  if [ -w /dev/full ]; then
    env -u DISPLAY "$program" --help >/dev/full 2>"$scratch/err"
    rc=$?
    [ $rc -eq 1 ] || fail "$name --help >/dev/full exited $rc"
    grep -q "cannot write" "$scratch/err" || fail "$name --help >/dev/full said: $(cat "$scratch/err")"
  fi
done

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "$# programs answer --help, --version and an unknown option"
