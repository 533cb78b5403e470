# What the install tests share: the layout, a scratch directory, an installed
# prefix and a stand-in for the programs that records how it was run.
# shellcheck shell=bash
set -euo pipefail
# shellcheck source=/dev/null
. "$1"

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
faults=0

fault() {
  echo "FAULT: $*" >&2
  faults=$((faults + 1))
}

# Ends the test: 0 when no check failed.
finish() {
  if [ "$faults" -gt 0 ]; then
    echo "$faults fault(s)" >&2
    exit 1
  fi
  echo "all checks held"
}

# install_to PREFIX: installs the build tree there.
install_to() {
  "$cmake" --install "$build_dir" --prefix "$1" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; echo "cmake --install failed" >&2; exit 1; }
}

# The stand-in program: with RECORD set, writes its directory and then each
# argument on a line of its own to that file.
recorder=$scratch/recorder
cat >"$recorder" <<'END'
#!/bin/sh
{ pwd; for arg in "$@"; do printf '%s\n' "$arg"; done; } >"$RECORD"
END
chmod 755 "$recorder"
exec_var=${env}_EXEC

# launch LAUNCHER-PATH XDG_DATA_HOME [ARGS...]: runs a launcher with the stand-in
# program; its output goes to $scratch/out and $scratch/err, the record to
# $scratch/record. Returns the launcher's status.
launch() {
  local launcher=$1 xdg=$2
  shift 2
  rm -f "$scratch/record"
  env "$exec_var=$recorder" RECORD="$scratch/record" XDG_DATA_HOME="$xdg" HOME="$scratch/home" \
    "$launcher" "$@" >"$scratch/out" 2>"$scratch/err"
}

# The editor's files, which the launchers copy; every other data file is linked.
is_copied() {
  case " $copied " in
    *" $1 "*) return 0 ;;
  esac
  return 1
}

# check_game_dir DIR PREFIX: DIR holds every installed data file, the editor's
# as copies of the same content and the rest as links to PREFIX's files.
check_game_dir() {
  local dir=$1 data=$2/$datadir file
  for file in $data_files; do
    if is_copied "$file"; then
      if [ -L "$dir/$file" ] || [ ! -f "$dir/$file" ]; then
        fault "$file is not a copy in $dir"
      fi
    elif [ "$(readlink "$dir/$file")" != "$data/$file" ]; then
      fault "$file in $dir is not a link to $data/$file but: $(ls -l "$dir/$file" 2>&1)"
    fi
  done
}
