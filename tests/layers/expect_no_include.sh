#!/usr/bin/env bash
# expect_no_include.sh HEADER FILE...: passes when no FILE includes HEADER, and
# names the files that do otherwise.
set -uo pipefail
header="$1"
shift
found=$(grep -lF "#include \"$header\"" "$@")
if [ -n "$found" ]; then
  echo "these files include $header:"
  echo "$found"
  exit 1
fi
echo "none of the $# files includes $header"
