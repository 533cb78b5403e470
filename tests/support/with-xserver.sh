#!/usr/bin/env bash
# with-xserver.sh COMMAND [ARGS...]: runs COMMAND with DISPLAY pointing at an X
# server of its own (Xvfb on a display number it picks itself, so that any number
# can run side by side), and ends the server afterwards. Exits with COMMAND's
# status, or 1 when the server did not start or does not answer.
set -u
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$dir/display" 2>"$dir/err" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
# Xvfb writes its display number once it takes connections; end of file if it ended.
number=""
read -r -t 10 number <"$dir/display" || true
if [ -z "$number" ] || ! DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
  echo "with-xserver: no X server: $(cat "$dir/err")" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
