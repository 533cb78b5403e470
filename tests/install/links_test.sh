#!/usr/bin/env bash
# A game directory that is a symbolic link (moved to another disk), and one whose
# zrvdata/ or levels/ folder is a link: each is taken as the folder it points to,
# so a level the user edited, a level the user made and a file the user put in
# place of a link are kept, and nothing is laid out again over them.
. "$(dirname "$0")/common.sh"

prefix=$scratch/prefix
install_to "$prefix"
launcher=$prefix/$bindir/$name-editor

# The editor's levels and the level count, as the launchers copy them.
levels=""
count=""
for file in $copied; do
  case $file in
    */zorlev.*) levels=${file%zorlev.*} ;;
    *) count=$file ;;
  esac
done
[ -n "$levels" ] && [ -n "$count" ] || { echo "no editor levels or count to test with" >&2; exit 1; }
# A linked file of the campaign: the user puts a file of their own in its place.
campaign=""
for file in $data_files; do
  case $file in "$levels"*) ;; */zorlev.*) campaign=$file ;; esac
done
[ -n "$campaign" ] || { echo "no campaign level to test with" >&2; exit 1; }

# snapshot DIR: every file under DIR, through links, with what it links to and its sum.
snapshot() {
  (cd "$1" && find -L . -type f -printf '%p %l ' -exec sha256sum {} \; | LC_ALL=C sort)
}

# edit DIR: the user's changes: an edited level, a level of their own counted in
# the count file, and a file of their own in place of a linked campaign level.
edit() {
  printf 'edited' >>"$1/${levels}zorlev.1"
  printf 'made by the user' >"$1/${levels}zorlev.250"
  printf '\372' >"$1/$count"
  rm "$1/$campaign"
  printf 'my own campaign level' >"$1/$campaign"
  snapshot "$1" >"$scratch/edited"
}

# check_kept WHAT DIR: the launcher ran in DIR and every edit is as it was.
check_kept() {
  local what=$1 dir=$2
  [ "$(head -n 1 "$scratch/record")" = "$dir/${levels%/}" ] ||
    fault "$what: the editor ran in $(head -n 1 "$scratch/record")"
  snapshot "$dir" >"$scratch/after"
  diff "$scratch/edited" "$scratch/after" >"$scratch/diff" || fault "$what: the game directory changed: $(cat "$scratch/diff")"
}

# case NAME MOVE: a first run, the edits, then MOVE DIR ELSEWHERE turns part of
# the game directory into a link, and a second run must keep everything.
run_case() {
  local what=$1 move=$2 xdg=$scratch/$1 elsewhere=$scratch/$1-elsewhere
  mkdir -p "$xdg" "$elsewhere"
  launch "$launcher" "$xdg" || { fault "$what: the first run failed: $(cat "$scratch/err")"; return; }
  "$move" "$xdg/$name" "$elsewhere"
  edit "$xdg/$name"
  launch "$launcher" "$xdg" || { fault "$what: the run through the link failed: $(cat "$scratch/err")"; return; }
  check_kept "$what" "$xdg/$name"
  # Still the same links: nothing was laid out in their place.
  [ -L "$xdg/$name" ] || [ -L "$xdg/$name/${levels%/}" ] || [ -L "$xdg/$name/${campaign%/*}" ] ||
    fault "$what: the link was replaced"
  # And an upgrade of an unchanged copy still reaches through the link.
  local unchanged=${levels}zorlev.2
  printf 'newer' >>"$prefix/$datadir/$unchanged"
  launch "$launcher" "$xdg" || fault "$what: the upgrade through the link failed: $(cat "$scratch/err")"
  cmp -s "$xdg/$name/$unchanged" "$prefix/$datadir/$unchanged" || fault "$what: the unchanged $unchanged was not brought up to date"
  truncate -s -5 "$prefix/$datadir/$unchanged"
  launch "$launcher" "$xdg" || fault "$what: the run after the upgrade failed"
  [ "$(ls -A "$xdg")" = "$name" ] || fault "$what: left beside the game directory: $(ls -A "$xdg")"
}

move_game_dir() { mv "$1" "$2/game" && ln -s "$2/game" "$1"; }
move_data_dir() { mv "$1/${levels%/}" "$2/data" && ln -s "$2/data" "$1/${levels%/}"; }
move_levels_dir() { mv "$1/${campaign%/*}" "$2/levels" && ln -s "$2/levels" "$1/${campaign%/*}"; }

run_case linked-game-dir move_game_dir
run_case linked-data-dir move_data_dir
run_case linked-levels-dir move_levels_dir

finish
