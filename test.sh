#!/usr/bin/env bash
# Sets everything up on a Debian machine, builds with every warning an error, runs
# the static checks and the format check, and runs every test: the sanitizer
# build's first, then the release build's (with the window tests under an X server),
# then the browser build's (in headless chromium); each fuzz target runs for a few
# seconds before.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
worm_install_packages

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  for n in $(seq 90 110); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    break
  done
fi

worm_build release -DWORM_WERROR=ON
worm_build sanitize -DWORM_WERROR=ON
worm_web_packages
worm_build web
status=0
scripts/check-static.sh build/release || status=1
scripts/check-format.sh || status=1
# Every fuzz target briefly (about a minute in all), when clang is there to build them.
if command -v clang++ >/dev/null 2>&1; then scripts/run-fuzz.sh 4 || status=1; fi
ASAN_OPTIONS=detect_leaks=1 ctest --preset sanitize -j "$(nproc)" --label-exclude window || status=1
ctest --preset release -j "$(nproc)" || status=1
# The site in headless chromium.
ctest --preset web || status=1
exit $status
