#!/usr/bin/env bash
# The manual pages as built: each is gzip -9n output (no name, no time stamp),
# formats with no warning from groff or man, has a NAME line that whatis reads,
# and documents every option (and for wormdata every command) its program's
# --help lists. Fails when groff is not installed (groff-base).
#   manpages_test.sh PAGE.gz=PROGRAM...
set -u
command -v groff >/dev/null || { echo "FAIL: groff is not installed (groff-base)"; exit 1; }
export LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for pair in "$@"; do
  page=${pair%%=*} program=${pair#*=}
  name=$(basename "$page" .gz)
  [ -f "$page" ] || { fail "$page has not been built"; continue; }

  gzip -t "$page" 2>"$scratch/err" || fail "$name: not gzip: $(cat "$scratch/err")"
  # Flags (byte 3) without FNAME (8), and a modification time (bytes 4 to 7) of 0.
  header=$(od -An -tu1 -j3 -N5 "$page" | tr -s ' ')
  [ "$header" = " 0 0 0 0 0" ] || fail "$name: the gzip header keeps a name or a time:$header"

  zcat "$page" >"$scratch/page"
  groff -man -Tutf8 -ww -z "$scratch/page" 2>"$scratch/err"
  [ -s "$scratch/err" ] && fail "$name: groff warns: $(cat "$scratch/err")"
  if command -v man >/dev/null; then
    # As lintian formats a page.
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$scratch/err"
    [ -s "$scratch/err" ] && fail "$name: man warns: $(cat "$scratch/err")"
  fi
  if command -v lexgrog >/dev/null; then
    whatis=$(lexgrog "$page" 2>&1)
    base=${name%.*}
    case "$whatis" in *": \"$base - "*) ;; *) fail "$name: whatis reads: $whatis" ;; esac
  fi

  groff -man -Tutf8 -P-cbou "$scratch/page" 2>/dev/null >"$scratch/text"
  words=$(env -u DISPLAY "$program" --help | grep -oE '^ +(-h, )?--[a-z-]+' | grep -oE -- '--[a-z-]+')
  [ "$(basename "$program")" = wormdata ] &&
    words="$words $(env -u DISPLAY "$program" --help | grep -oE '^  [a-z][a-z-]+ ' | tr -d ' ')"
  [ -n "$words" ] || fail "$name: $(basename "$program") --help lists nothing"
  for word in $words; do
    grep -qF -- "$word" "$scratch/text" || fail "$name does not document $word"
  done
done

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "$# manual pages format without warnings and document their programs' options"
