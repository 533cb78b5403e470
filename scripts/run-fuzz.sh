#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, ASan and UBSan) and
# runs them side by side, each for SECONDS, starting from its seed corpus (every
# seed runs first, so a seed that crashes fails the target at once). New inputs go
# to build/fuzz/corpus/TARGET, crashes to build/fuzz/artifacts/TARGET/, the fuzzer's
# log to build/fuzz/logs/TARGET.log (shown when a target faults); the exit code
# is non-zero when any target crashed, leaked, hung or broke a property.
#
#   scripts/run-fuzz.sh SECONDS [TARGET...]     every target (fuzz/corpus/*) when none named
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/run-fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds="$1"
shift
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

cmake --preset fuzz -DWORM_WERROR=ON >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

build="$PWD/build/fuzz"
# fuzz_one TARGET: runs one target (in the background, beside the others) and
# leaves its verdict in $build/logs/TARGET.verdict.
fuzz_one() {
  local target="$1"
  local binary="$build/fuzz/fuzz_$target"
  local seeds="$PWD/fuzz/corpus/$target"
  local verdict="$build/logs/$target.verdict"
  mkdir -p "$build/logs"
  if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
    echo "run-fuzz: no fuzz target $target" >"$verdict"
    return 1
  fi
  local work="$build/corpus/$target"
  local artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  # The targets' own reports (run-time errors of bad files) would drown the
  # fuzzer's; -close_fd_mask=3 silences them but keeps the sanitizers' reports.
  # A replay of a crash input with replay_TARGET or fuzz_TARGET FILE shows all.
  local options=(-close_fd_mask=3 -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
  # The words of a text grammar (fuzz/dict/TARGET.dict) help mutations past the parser.
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="$PWD/fuzz/dict/$target.dict")
  # libFuzzer reports every new input; its log is kept, and shown only on a fault.
  local log="$build/logs/$target.log"
  if "$binary" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work" "$seeds" \
      >"$log" 2>&1; then
    echo "== $target: $seconds s, $(grep -c '' "$log") log lines, no fault ($log)" >"$verdict"
  else
    { echo "== $target: FAULT; the end of $log:"; tail -n 60 "$log"; } >"$verdict"
    return 1
  fi
}

# Every target at once, each one process (the machine's cores permitting; a
# target is single-threaded), then their verdicts in order.
pids=()
for target in "${targets[@]}"; do
  fuzz_one "$target" &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  wait "${pids[i]}" || failed+=("${targets[i]}")
  cat "$build/logs/${targets[i]}.verdict"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-fuzz: faults in: ${failed[*]}; the inputs are in $build/artifacts/" >&2
  echo "run-fuzz: keep each as fuzz/corpus/TARGET/crash-NAME once it is fixed" >&2
  exit 1
fi
echo "run-fuzz: ${#targets[@]} targets, no fault"
