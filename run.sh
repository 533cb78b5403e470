#!/usr/bin/env bash
# Sets everything up on a Debian machine, builds the game directory and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
worm_install_packages
worm_build release
cd build/release/game
exec ./wormgame
