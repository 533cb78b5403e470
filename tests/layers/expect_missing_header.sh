#!/usr/bin/env bash
# expect_missing_header.sh CMAKE BUILD_DIR TARGET HEADER: builds TARGET and passes
# when the build fails because HEADER cannot be found, and only then.
set -uo pipefail
cmake="$1" build="$2" target="$3" header="$4"
output=$("$cmake" --build "$build" --target "$target" 2>&1)
status=$?
if [ $status -eq 0 ]; then
  echo "$target built: $header is within its reach"
  exit 1
fi
if ! grep -qF "$header: No such file" <<<"$output"; then
  echo "$target failed for another reason than the missing $header:"
  echo "$output"
  exit 1
fi
echo "$target: $header is out of reach, as it should be"
