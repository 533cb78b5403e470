#!/usr/bin/env bash
# cppcheck over every source the build compiles (the compile commands of a
# configured build, release unless one is named), with the checks that find faults:
# errors (undefined behaviour, leaks, bounds), warnings and portability. Fails on
# any finding. A false alarm is silenced where it occurs with
# "// cppcheck-suppress ID" and a reason.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-static: no $build/compile_commands.json; configure that build first" >&2
  exit 2
fi
cppcheck --project="$build/compile_commands.json" --std=c++20 --library=googletest \
  --enable=warning,portability --inline-suppr --suppress=missingIncludeSystem \
  -i"$build" --error-exitcode=1 --quiet -j "$(nproc)"
echo "check-static: no findings"
