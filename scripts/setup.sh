#!/usr/bin/env bash
# Installs what the build needs (Debian packages), configures and builds a preset.
# Sourced by run.sh and test.sh.
set -euo pipefail

WORM_PACKAGES=(cmake ninja-build g++ ccache pkg-config libsdl2-dev libpng-dev libgtest-dev googletest
               xvfb xdotool x11-utils imagemagick cppcheck clang-format
               clang libclang-rt-14-dev
               dpkg-dev lintian fakeroot desktop-file-utils appstream
               groff-base man-db
               emscripten node-acorn chromium)
# Commands a fresh machine gets from Debian when it has none of its own (a
# machine may bring its own node and npm, which then stay).
WORM_COMMANDS=(node:nodejs npm:npm)

worm_install_packages() {
  local missing=()
  for p in "${WORM_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  for c in "${WORM_COMMANDS[@]}"; do
    command -v "${c%%:*}" >/dev/null 2>&1 || missing+=("${c#*:}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# worm_build PRESET [CMAKE OPTIONS...]: configures (with the options) and builds.
worm_build() {
  local preset="$1"
  shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
}

# The browser build's npm packages (web/package-lock.json): fflate for the site,
# puppeteer-core for its tests, which drives Debian's chromium and downloads none.
worm_web_packages() {
  if [ ! -f web/node_modules/.package-lock.json ] ||
     [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund)
  fi
}
