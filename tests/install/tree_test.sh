#!/usr/bin/env bash
# cmake --install: the programs in the private directory, the tools and the
# launchers on the path, the data as the build's game directory has it, the
# package's documents, and nothing of the tests.
. "$(dirname "$0")/common.sh"

prefix=$scratch/prefix
install_to "$prefix"

# Everything under bin, games, lib and the data directory, exactly.
expected=$scratch/expected
{
  for entry in $launchers; do
    IFS=: read -r launcher program _ <<<"$entry"
    echo "$bindir/$launcher"
    echo "$gamesdir/$launcher"
    echo "$privatedir/$program"
  done
  echo "$bindir/wormrun"
  echo "$bindir/wormdata"
  for file in $data_files; do echo "$datadir/$file"; done
} | LC_ALL=C sort >"$expected"
(cd "$prefix" && find "$bindir" "$gamesdir" lib "$datadir" \( -type f -o -type l \) | LC_ALL=C sort) >"$scratch/found"
diff "$expected" "$scratch/found" >"$scratch/diff" || fault "installed files differ (- expected, + found): $(cat "$scratch/diff")"

# Nothing beside them but the shared documents (the package's own, manual
# pages, desktop files, icons).
for entry in "$prefix"/* "$prefix"/share/*; do
  case ${entry#"$prefix"/} in
    "$bindir" | "$gamesdir" | lib | share | "$datadir" | share/doc | share/man | share/applications | share/icons | share/metainfo | share/pixmaps) ;;
    *) fault "unexpected ${entry#"$prefix"/} in the install tree" ;;
  esac
done
[ "$(ls "$prefix/lib")" = "$name" ] || fault "lib holds more than $name: $(ls "$prefix/lib")"
leaked=$(cd "$prefix" && find . \( -iname '*gtest*' -o -iname '*gmock*' -o -name '*.a' -o -name '*.h' \
  -o -name '*.cmake' -o -name '*.pc' -o -name '*_tests' -o -name 'fuzz_*' -o -name 'replay_*' \
  -o -name '*bench*' -o -name 'window_probe' \))
[ -z "$leaked" ] || fault "test, bench or library files installed: $leaked"

for entry in $launchers; do
  IFS=: read -r launcher program _ <<<"$entry"
  [ -x "$prefix/$privatedir/$program" ] || fault "$privatedir/$program is not executable"
  [ -x "$prefix/$bindir/$launcher" ] || fault "$bindir/$launcher is not executable"
  [ "$(readlink -f "$prefix/$gamesdir/$launcher")" = "$prefix/$bindir/$launcher" ] ||
    fault "$gamesdir/$launcher does not lead to $bindir/$launcher"
  ! grep -n '@[A-Z_]*@' "$prefix/$bindir/$launcher" || fault "$launcher has unconfigured names"
  sh -n "$prefix/$bindir/$launcher" || fault "$launcher is not valid sh"
done

# The data is the build's, byte for byte, and none of it executable. The
# editor's files are the originals even when the editor has changed them in the
# build's game directory: its levels are the campaign's, its count the number
# of them.
editor_levels=0
count_file=/dev/null
for file in $data_files; do
  installed=$prefix/$datadir/$file
  [ "$(stat -c %a "$installed")" = 644 ] || fault "$datadir/$file has mode $(stat -c %a "$installed")"
  if ! is_copied "$file"; then
    cmp -s "$installed" "$game_build_dir/$file" || fault "$datadir/$file differs from the build's"
    continue
  fi
  case $file in
    */zorlev.*)
      editor_levels=$((editor_levels + 1))
      campaign=""
      for other in $data_files; do
        if [ "${other##*/}" = "${file##*/}" ] && ! is_copied "$other"; then campaign=$other; fi
      done
      [ -n "$campaign" ] || fault "no campaign level for the editor's $file"
      cmp -s "$installed" "$prefix/$datadir/$campaign" || fault "the editor's $file is not the campaign's $campaign"
      ;;
    *) count_file=$installed ;;
  esac
done
[ "$(od -An -tu1 "$count_file" | tr -d ' ')" = "$editor_levels" ] ||
  fault "the editor's count is $(od -An -tu1 "$count_file"), not $editor_levels"

# The documents: a machine-readable copyright file and a changelog compressed
# with neither a name nor a time stamp, whose first entry is this version.
head -n 1 "$prefix/$docdir/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fault "the copyright file is not machine-readable"
grep -q '^License: Expat$' "$prefix/$docdir/copyright" || fault "the copyright file has no Expat licence"
changelog=$prefix/$docdir/changelog.gz
header=$(od -An -tx1 -N8 "$changelog" | tr -d ' \n')
[ "${header:0:6}" = 1f8b08 ] || fault "changelog.gz is not gzip: $header"
[ "${header:6:2}" = 00 ] || fault "changelog.gz keeps a file name (flags ${header:6:2})"
[ "${header:8:8}" = 00000000 ] || fault "changelog.gz keeps a time stamp"
gzip -dc "$changelog" | head -n 1 | grep -q "^$name ($version) " || fault "the changelog does not start with $name ($version)"

finish
