#!/usr/bin/env bash
# expect_configure.sh CMAKE MODULE SOURCE WORK NAME [MESSAGE]: configures the small
# project SOURCE with the layer functions of MODULE in WORK/NAME. Without MESSAGE
# it passes when the configure succeeds; with MESSAGE, when it fails saying so.
set -uo pipefail
cmake="$1" module="$2" source="$3" work="$4" name="$5" message="${6:-}"
rm -rf "$work/$name"
output=$("$cmake" -S "$source" -B "$work/$name" -DWORM_LAYERS_MODULE="$module" -DNAME="$name" 2>&1)
status=$?
if [ -z "$message" ]; then
  if [ $status -ne 0 ]; then
    echo "the configure with $name failed:"
    echo "$output"
    exit 1
  fi
  echo "the configure with $name succeeded, as it should"
  exit 0
fi
if [ $status -eq 0 ]; then
  echo "the configure with $name succeeded; it should have failed with: $message"
  exit 1
fi
if ! grep -qF "$message" <<<"$output"; then
  echo "the configure with $name failed for another reason than \"$message\":"
  echo "$output"
  exit 1
fi
echo "the configure with $name failed with \"$message\", as it should"
