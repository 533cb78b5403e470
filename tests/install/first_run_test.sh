#!/usr/bin/env bash
# A launcher's first run: the per-user game directory laid out from the installed
# data (the editor's files copied, the rest linked), each program run in its
# place in it with every argument as given, --help and --version answered with
# no directory made, and the prefix found through links to the launcher.
. "$(dirname "$0")/common.sh"

prefix=$scratch/prefix
install_to "$prefix"
args=(--window 640x480 "two words" "" '*' --fullscreen)

# Each launcher, each in a fresh XDG_DATA_HOME.
for entry in $launchers; do
  IFS=: read -r launcher program subdir <<<"$entry"
  xdg=$scratch/xdg-$launcher
  dir=$xdg/$name
  if ! launch "$prefix/$bindir/$launcher" "$xdg" "${args[@]}"; then
    fault "$launcher failed: $(cat "$scratch/err")"
    continue
  fi
  expected=$(cd "$dir/$subdir" && pwd -P; echo "$prefix/$privatedir/$program"; printf '%s\n' "${args[@]}")
  [ "$(cat "$scratch/record")" = "$expected" ] ||
    fault "$launcher ran (directory, program, arguments): $(cat "$scratch/record"), not: $expected"
  check_game_dir "$dir" "$prefix"
  # The manifest holds the SHA-256 of every copy; the directory holds nothing more.
  for file in $copied; do
    sum=$(sha256sum <"$dir/$file" | cut -d ' ' -f 1)
    grep -qx "copy $sum $file" "$dir/$manifest" || fault "the manifest lacks $file with its sum"
  done
  (cd "$dir" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/found"
  { printf '%s\n' $data_files "$manifest"; } | LC_ALL=C sort >"$scratch/expected"
  diff "$scratch/expected" "$scratch/found" >/dev/null || fault "$dir holds other files: $(diff "$scratch/expected" "$scratch/found")"
  [ "$(ls -A "$xdg")" = "$name" ] || fault "left beside the game directory: $(ls -A "$xdg")"
done

# A second run of another launcher uses the same directory and changes nothing.
xdg=$scratch/xdg-$name
before=$(cd "$xdg" && find . -printf '%p %y %s %T@ %l\n' | sort)
launch "$prefix/$bindir/$name-editor" "$xdg" || fault "the second run failed: $(cat "$scratch/err")"
after=$(cd "$xdg" && find . -printf '%p %y %s %T@ %l\n' | sort)
[ "$before" = "$after" ] || fault "a second run changed the game directory"

# --help and --version go straight to the program: no directory is made.
for option in --help --version; do
  xdg=$scratch/xdg-option
  launch "$prefix/$bindir/$name" "$xdg" "$option" extra || fault "$name $option failed"
  [ "$(cat "$scratch/record" 2>/dev/null)" = "$(pwd -P; echo "$prefix/$privatedir/wormgame"; echo "$option"; echo extra)" ] ||
    fault "$name $option was not passed straight on: $(cat "$scratch/record" 2>/dev/null)"
  [ ! -e "$xdg" ] || fault "$name $option made $xdg"
done
# The real programs answer them, and exit 0.
for entry in $launchers; do
  IFS=: read -r launcher program _ <<<"$entry"
  out=$(env -u "$exec_var" XDG_DATA_HOME="$scratch/xdg-real" "$prefix/$bindir/$launcher" --version 2>&1) ||
    fault "$launcher --version ended with $?"
  case $out in *"$version"*) ;; *) fault "$launcher --version printed: $out" ;; esac
  env -u "$exec_var" XDG_DATA_HOME="$scratch/xdg-real" "$prefix/$bindir/$launcher" --help >"$scratch/out" 2>&1 ||
    fault "$launcher --help failed"
  grep -q -- --fullscreen "$scratch/out" || fault "$launcher --help printed no usage: $(cat "$scratch/out")"
done
[ ! -e "$scratch/xdg-real" ] || fault "--help or --version made a game directory"

# Without XDG_DATA_HOME, or with a relative one (which the XDG rules ignore),
# the directory is in HOME; a launcher reached through a link, or through the
# games directory, finds its prefix.
mkdir -p "$scratch/links"
ln -s "$prefix/$bindir/$name" "$scratch/links/play"
for xdg in "" relative/data; do
  rm -rf "$scratch/home"
  launch "$scratch/links/play" "$xdg" || fault "XDG_DATA_HOME='$xdg': $(cat "$scratch/err")"
  [ "$(head -n 1 "$scratch/record")" = "$scratch/home/.local/share/$name" ] ||
    fault "XDG_DATA_HOME='$xdg' ran in $(head -n 1 "$scratch/record")"
  check_game_dir "$scratch/home/.local/share/$name" "$prefix"
done
[ ! -e relative ] || fault "a relative XDG_DATA_HOME was used"
launch "$prefix/$gamesdir/$name-test" "$scratch/xdg-games" || fault "$gamesdir/$name-test failed: $(cat "$scratch/err")"
[ "$(sed -n 2p "$scratch/record")" = "$prefix/$privatedir/wormtest" ] || fault "$gamesdir/$name-test ran $(sed -n 2p "$scratch/record")"

finish
