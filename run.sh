#!/usr/bin/env bash
# Sets everything up on a Debian machine, builds the game directory and starts the game.
#   ./run.sh          the game in a window
#   ./run.sh web      the site (the browser build), served on http://127.0.0.1:8000/
#                     (another port: ./run.sh web PORT)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
worm_install_packages
if [ "${1:-}" = "web" ]; then
  port="${2:-8000}"
  worm_web_packages
  worm_build web
  echo "Serving the site on http://127.0.0.1:$port/ (Ctrl+C ends it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
fi
worm_build release
cd build/release/game
exec ./wormgame
