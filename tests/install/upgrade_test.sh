#!/usr/bin/env bash
# Runs after the installed data has changed (a newer package, a moved prefix):
# links follow the installed data, a copy the user has not changed is replaced
# by the new version, a copy the user has changed and a level the user made are
# kept, and files new to the installed data are added.
. "$(dirname "$0")/common.sh"

old=$scratch/old
install_to "$old"
xdg=$scratch/xdg
dir=$xdg/$name
editor=$name-editor
launch "$old/$bindir/$editor" "$xdg" || { cat "$scratch/err" >&2; exit 1; }

# The copies the test works with: the last editor level number, the next ones.
last=0
for file in $copied; do
  case $file in
    */zorlev.*)
      levels=${file%zorlev.*}
      number=${file##*.}
      [ "$number" -le "$last" ] || last=$number
      ;;
  esac
done
[ "$last" -ge 3 ] || { echo "too few editor levels to test with" >&2; exit 1; }
made=${levels}zorlev.$((last + 1))    # made by the user, and also new in the package
added=${levels}zorlev.$((last + 2))   # new in the package
count=$(for file in $copied; do case $file in *zorlev.*) ;; *) echo "$file" ;; esac; done | head -n 1)

# The user edits level 1, removes level 3 and makes a level of their own.
printf 'edited' >>"$dir/${levels}zorlev.1"
edited=$scratch/edited
cp "$dir/${levels}zorlev.1" "$edited"
rm "$dir/${levels}zorlev.3"
printf 'mine' >"$dir/$made"

# The newer package, at a new prefix: levels 1 and 2 and the count changed, two
# levels more for the editor, a new world, a world dropped.
new=$scratch/new
mv "$old" "$new"
newdata=$new/$datadir
for file in ${levels}zorlev.1 ${levels}zorlev.2 "$count"; do printf 'new' >>"$newdata/$file"; done
printf 'new level' >"$newdata/$made"
printf 'new level' >"$newdata/$added"
first_linked=""
for file in $data_files; do is_copied "$file" || { first_linked=$file; break; }; done
printf 'new world' >"$newdata/$first_linked.new"
gone=$(for file in $data_files; do is_copied "$file" || echo "$file"; done | tail -n 1)
rm "$newdata/$gone"
sed -i "s|^copied=\"|copied=\"$made $added |" "$new/$bindir/$editor"
copied="$made $added $copied"
data_files=$(cd "$newdata" && find . -type f | sed 's|^\./||')

launch "$new/$bindir/$editor" "$xdg" || fault "the run after the upgrade failed: $(cat "$scratch/err")"
[ "$(head -n 1 "$scratch/record")" = "$dir/${levels%/}" ] || fault "the editor ran in $(head -n 1 "$scratch/record")"
cmp -s "$dir/${levels}zorlev.1" "$edited" || fault "the user's edit of level 1 was lost"
for file in ${levels}zorlev.2 "$count" ${levels}zorlev.3 "$added"; do
  cmp -s "$dir/$file" "$newdata/$file" || fault "$file is not the new package's"
done
[ "$(cat "$dir/$made")" = mine ] || fault "the user's own level $made was overwritten"
[ ! -e "$dir/$gone" ] && [ ! -L "$dir/$gone" ] || fault "the link to the dropped $gone stayed"
check_game_dir "$dir" "$new"
[ "$(ls -A "$xdg")" = "$name" ] || fault "left beside the game directory: $(ls -A "$xdg")"

# The next package changes levels 1 and 2 again: level 2, as the last package
# left it, is replaced again; the user's level 1 is still kept.
for file in ${levels}zorlev.1 ${levels}zorlev.2; do printf 'newer' >>"$newdata/$file"; done
launch "$new/$bindir/$editor" "$xdg" || fault "the second upgrade failed: $(cat "$scratch/err")"
cmp -s "$dir/${levels}zorlev.2" "$newdata/${levels}zorlev.2" || fault "level 2 was not replaced the second time"
cmp -s "$dir/${levels}zorlev.1" "$edited" || fault "the user's level 1 was lost on the second upgrade"
[ "$(cat "$dir/$made")" = mine ] || fault "the user's own level was lost on the second upgrade"

# A user who gives a level back its shipped content has it kept up to date again.
cp "$newdata/${levels}zorlev.1" "$dir/${levels}zorlev.1"
launch "$new/$bindir/$editor" "$xdg" || fault "the run after the revert failed"
printf 'newest' >>"$newdata/${levels}zorlev.1"
launch "$new/$bindir/$editor" "$xdg" || fault "the third upgrade failed"
cmp -s "$dir/${levels}zorlev.1" "$newdata/${levels}zorlev.1" || fault "the reverted level 1 was not kept up to date"

finish
