#!/bin/bash
# Installs the Debian packages that building and testing zelk need, and only
# those that are missing. Works as root or through password-less sudo, with
# no terminal (CI). Also enables the i386 architecture that wine32 needs.
set -u

export DEBIAN_FRONTEND=noninteractive
# Every tool a test calls is here, not only the build's: the dialog tests
# need Xvfb, xdotool and ImageMagick's import (the input box's picture);
# a hostile case builds a Japanese locale with localedef (locales).
# The tests' Python uses only the standard library.
PACKAGES=(
  cmake make g++ python3 git libgtest-dev googletest
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386 xvfb xdotool imagemagick locales
  clang libclang-rt-14-dev
)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo -n "$@"; fi
}

missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' \
    || missing+=("$package")
done
if [ ${#missing[@]} = 0 ]; then
  echo "all packages present"
  exit 0
fi

echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386 || exit 1
fi
as_root apt-get update -q </dev/null || exit 1
as_root apt-get install -y -q "${missing[@]}" </dev/null
