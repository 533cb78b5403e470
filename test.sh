#!/usr/bin/env bash
# Sets everything up on a Debian machine and runs the project's whole check, as a
# list of steps (below): it makes sure an X server can be started, builds with
# every warning an error, runs the static checks, the format check, every fuzz
# target for a few seconds and every test: the sanitizer build's, the release
# build's, with the window tests each under an X server of its own, and the
# browser build's (in headless chromium). Steps run side by side where they can
# (the lanes at the end), and each step's time is printed. The run fails when any
# step fails, and when a window or browser test did not run (for them a skip is no
# pass). Jobs: nproc (OMP_NUM_THREADS=N caps it). Compiled objects are kept between
# runs by ccache (CCACHE_DISABLE=1 turns it off).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
worm_install_packages

jobs=$(nproc)
logs=build/test-logs
mkdir -p "$logs"
# The host builds compile through ccache, keyed on paths relative to this tree, so
# that clones and worktrees of it share what they compiled (at a build directory's
# first configure; an existing one keeps its setting).
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$PWD"

# ---- The steps --------------------------------------------------------------------

# Without an X server the window tests cannot run: the run ends here.
x_server() { tests/support/with-xserver.sh xdpyinfo >/dev/null; }
build_release() { worm_build release -DWORM_WERROR=ON; }
build_sanitize() { worm_build sanitize -DWORM_WERROR=ON; }
build_web() {
  worm_web_packages
  (unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER && worm_build web)
}
static_check() { scripts/check-static.sh build/release; }
format_check() { scripts/check-format.sh; }
# Every fuzz target briefly, side by side, when clang is there to build them.
fuzz() { if command -v clang++ >/dev/null 2>&1; then scripts/run-fuzz.sh 4; fi; }
# ctest_all_ran NAME PATTERN ARGS...: runs ctest with ARGS, its log in
# build/test-logs/ctest-NAME.log; it fails too when a test whose name matches
# PATTERN (a window or browser test) did not run: such a test never skips to green.
ctest_all_ran() {
  local log="$logs/ctest-$1.log" pattern="$2"
  shift 2
  ctest "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local skipped
  skipped=$(sed -n '/The following tests did not run/,/^$/p' "$log" | grep -E "^\s+[0-9]+ - ($pattern)" || true)
  if [ -n "$skipped" ]; then
    printf 'test.sh: these tests did not run, which fails the run:\n%s\n' "$skipped" >&2
    return 1
  fi
  return "$status"
}
sanitize_tests() {
  ASAN_OPTIONS=detect_leaks=1 ctest_all_ran sanitize 'window\.' --preset sanitize -j "$jobs" \
    --label-exclude window
}
release_tests() { ctest_all_ran release 'window\.' --preset release -j "$jobs"; }
# The site in headless chromium.
web_tests() { ctest_all_ran web '.' --preset web; }

# ---- Running them -----------------------------------------------------------------

status=0
times=()
# run_step NAME: runs the step function NAME and notes its time; a failure fails
# the run.
run_step() {
  local start=${EPOCHREALTIME//[.,]/} result=ok
  "$1" || { result=FAILED; status=1; }
  local us=$((${EPOCHREALTIME//[.,]/} - start))
  times+=("$(printf '%-16s %4d.%d s  %s' "$1" $((us / 1000000)) $((us / 100000 % 10)) "$result")")
}
# lanes LANE...: runs the lanes at once, each a list of steps joined by "+" that
# run one after another; each step's output goes to its log, shown once its lane
# has ended.
lanes() {
  local lane pids=()
  for lane in "$@"; do
    (
      failed=0
      IFS=+ read -ra names <<<"$lane"
      for name in "${names[@]}"; do
        run_step "$name" >"$logs/$name.log" 2>&1
        printf '%s\n' "${times[-1]}" >"$logs/$name.time"
        [[ ${times[-1]} == *ok ]] || failed=1
      done
      exit $failed
    ) &
    pids+=($!)
  done
  local i name names
  for i in "${!pids[@]}"; do
    wait "${pids[i]}" || status=1
    IFS=+ read -ra names <<<"${@:i+1:1}"
    for name in "${names[@]}"; do
      echo "==== $name"
      cat "$logs/$name.log"
      times+=("$(cat "$logs/$name.time")")
    done
  done
}

run_step x_server
if [ $status -ne 0 ]; then
  echo "test.sh: no X server could be started (Xvfb); the window tests cannot run" >&2
  exit 1
fi
run_step build_release
# What needs the release build, and the other builds with what needs them: the
# window and browser tests mostly wait, so they share the machine with the builds.
lanes release_tests+static_check+format_check build_sanitize+sanitize_tests \
  build_web+web_tests fuzz

echo "==== test.sh: the steps' times"
printf '  %s\n' "${times[@]}"
exit $status
