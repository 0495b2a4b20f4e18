#!/bin/bash
# Runs zelk.exe under Wine, building whatever is missing first.
#
#   ./run.sh            a short demonstration on examples/FileList.lst
#   ./run.sh ARGS...    zelk.exe ARGS..., in the current folder
set -eu
root=$(cd "$(dirname "$0")" && pwd)
exe=$root/build/win64/zelk.exe
wine_run=$root/cmake/wine-run.sh

"$root/tools/setup.sh" >/dev/null
log=$root/build/run-build.log
mkdir -p "$root/build"
if ! (cd "$root" && { [ -f build/win64/CMakeCache.txt ] || cmake --preset win64; } \
      && cmake --build --preset win64 --target zelk) >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  exec "$wine_run" "$exe" "$@"
fi

temp_dir=${WINEPREFIX:-$root/build/wineprefix}/drive_c/users/$(id -un)/Temp
cd "$root"
"$wine_run" --setup

show() {
  printf '\n$ zelk.exe'
  printf ' %s' "$@"
  printf '\n'
}

echo "The list, examples/FileList.lst:"
sed 's/\r$//; s/^/    /' examples/FileList.lst

# A backup copy of every listed file, named with today's date in front.
# k keeps the batch file, x does not run it: it stays in Wine's temporary
# folder as zelk_<seconds>.cmd.
set -- -kx 'examples\FileList.lst' copy '$f' 'D:\Backup\$d_$n'
show "$@"
before=$(ls "$temp_dir"/zelk_*.cmd 2>/dev/null || true)
status=0
"$wine_run" "$exe" "$@" || status=$?
batch=$(ls -t "$temp_dir"/zelk_*.cmd 2>/dev/null | head -1)
echo "exit status $status (1: not launched); the batch file it built, $(basename "${batch:-none}"):"
if [ -n "$batch" ]; then
  sed 's/\r$//; s/^/    /' "$batch"
  echo "$before" | grep -qxF "$batch" || rm -f "$batch"
fi

# A real run: the batch file is launched through Wine's cmd.exe, then
# deleted. The words $( and )$ set off a pre part and an end part.
set -- -q 'examples\FileList.lst' '@echo' Listing: '$(' '@echo' '$c-' '$n' in '$p' ')$' '@echo' done, \
  '$c-' was the last counter
show "$@"
echo "what running it printed:"
status=0
output=$("$wine_run" "$exe" "$@") || status=$?
printf '%s\n' "$output" | sed 's/\r$//; s/^/    /'
echo "exit status $status (the command interpreter's)"
