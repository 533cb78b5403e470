#!/usr/bin/env bash
# Builds the Debian package of a configured and built tree and checks it: lintian
# with no errors, its fields and files, and its test player started through its
# launcher under the X server in $DISPLAY, to a clean exit.
#   scripts/check-package.sh BUILD_DIR
# Exit 0 when all holds, 1 on a fault, 77 when everything but the run held and no
# X server can be reached.
set -euo pipefail

build_dir=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
player_pid=""
cleanup() {
  [ -z "$player_pid" ] || kill "$player_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fault() {
  echo "check-package: $*" >&2
  exit 1
}

# The project's name and version, as the build has them.
name=$(sed -n 's/^CMAKE_PROJECT_NAME:STATIC=//p' "$build_dir/CMakeCache.txt")
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")
[ -n "$name" ] && [ -n "$version" ] || fault "$build_dir is not a configured build tree"

(cd "$build_dir" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fault "cpack failed"; }
deb=$work/package/${name}_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fault "cpack made no $(basename "$deb")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Lintian: every tag is shown; any error fails. Lintian says so when run as root.
lintian "$deb" >"$work/lintian.log" 2>&1 || true
grep -v '^N:' "$work/lintian.log" | grep -v 'running with root privileges' || true
if grep -q '^E:' "$work/lintian.log"; then fault "lintian reports errors"; fi

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "$name" ] || fault "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fault "Version is $(field Version)"
[ "$(field Section)" = games ] || fault "Section is $(field Section)"
field Depends | grep -q 'libsdl2' || fault "Depends lacks SDL2 (no dpkg-shlibdeps?): $(field Depends)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fault "Maintainer or Description missing"
if dpkg-deb --contents "$deb" | awk '$2 != "root/root"' | grep -q .; then
  fault "files not owned by root: $(dpkg-deb --contents "$deb" | awk '$2 != "root/root"' | head -n 3)"
fi

root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr
for program in wormgame wormtest mapedit; do
  [ -x "$usr/lib/$name/$program" ] || fault "usr/lib/$name/$program missing"
done
for program in wormrun wormdata; do
  [ -x "$usr/bin/$program" ] || fault "usr/bin/$program missing"
done
for file in "$usr/lib/$name"/* "$usr/bin/wormrun" "$usr/bin/wormdata"; do
  if readelf -S "$file" | grep -q '\.symtab'; then fault "${file#"$root"/} is not stripped"; fi
done
for launcher in "$name" "$name-editor" "$name-test"; do
  [ -x "$usr/bin/$launcher" ] || fault "usr/bin/$launcher missing"
  [ "$(readlink -f "$usr/games/$launcher")" = "$usr/bin/$launcher" ] ||
    fault "usr/games/$launcher does not lead to usr/bin/$launcher"
done
# The package holds what cmake --install installs, stripped, file for file.
data=$usr/share/$name
[ -f "$data/levels/zorlev.0" ] && [ -f "$data/zrvdata/mapedit.dat" ] && [ -f "$data/zrvdata/temp.gly" ] ||
  fault "usr/share/$name lacks the game data"
cmake --install "$build_dir" --prefix "$work/installed" --strip >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fault "cmake --install failed"; }
diff -r --no-dereference "$work/installed" "$usr" >"$work/diff" 2>&1 ||
  fault "the package differs from the install tree: $(head -n 20 "$work/diff")"
if find "$data" -type f -perm /111 | grep -q .; then fault "programs in usr/share/$name"; fi
doc=$usr/share/doc/$name
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fault "usr/share/doc/$name/copyright is not machine-readable"
gzip -t "$doc/changelog.gz" || fault "usr/share/doc/$name/changelog.gz is not gzip"
echo "layout: $(find "$root" -type f | wc -l) files, $(find "$root" -type l | wc -l) links"

# The test player from the unpacked package, in a fresh home.
if ! xdpyinfo >/dev/null 2>&1; then
  echo "no X server reachable: the run is skipped"
  exit 77
fi
home=$work/home
mkdir "$home"
env -u XDG_DATA_HOME HOME="$home" "$usr/games/$name-test" >"$work/player.log" 2>&1 &
player_pid=$!
window=$(timeout 30 xdotool search --sync --name '^wormtest$' 2>/dev/null | head -n 1) || true
[ -n "$window" ] || { cat "$work/player.log" >&2; fault "no wormtest window appeared"; }
# Escape leaves the menu and ends the program; a key that lands while a screen
# is being set up is flushed, so go on pressing until it has ended.
for _ in $(seq 40); do
  kill -0 "$player_pid" 2>/dev/null || break
  xdotool key --window "$window" Escape >/dev/null 2>&1 || true
  sleep 0.5
done
kill -0 "$player_pid" 2>/dev/null && fault "wormtest did not end on Escape"
status=0
wait "$player_pid" || status=$?
player_pid=""
[ "$status" -eq 0 ] || { cat "$work/player.log" >&2; fault "wormtest ended with $status"; }
game_dir=$home/.local/share/$name
[ -f "$game_dir/zrvdata/mapedit.dat" ] && [ -L "$game_dir/zrvdata/temp.gly" ] ||
  fault "the launcher laid out no game directory in $game_dir"
echo "wormtest ran from the package's launcher and ended with exit code 0"
