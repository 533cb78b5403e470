#!/usr/bin/env bash
# Fails when a tracked C++ file (.cpp, .h) differs from what clang-format makes of it
# with the style in .clang-format, and names the files. With --fix it formats them.
# One clang-format process reads every file.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# --dry-run reports each place to change as "FILE:LINE:COLUMN: error: ..."; a
# failure to read or parse a file is reported too, and fails the check as well.
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) && status=0 || status=$?
mapfile -t bad < <(grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: (error|warning)' <<<"$report" | cut -d: -f1 | sort -u)
if [ $status -ne 0 ] || [ ${#bad[@]} -gt 0 ]; then
  if [ ${#bad[@]} -gt 0 ]; then
    echo "check-format: ${#bad[@]} of ${#files[@]} files need clang-format (scripts/check-format.sh --fix):"
    printf '  %s\n' "${bad[@]}"
  else
    echo "check-format: clang-format failed:"
    printf '%s\n' "$report" | tail -n 20
  fi
  exit 1
fi
echo "check-format: ${#files[@]} files as clang-format writes them"
