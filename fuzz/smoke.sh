#!/bin/sh
# Builds every fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each one for a few seconds over its
# seeds. Exits non-zero when a target fails to build or finds a fault.
#
#   fuzz/smoke.sh               build, then run each target for 5 seconds
#   fuzz/smoke.sh 60            ... for 60 seconds each
#   fuzz/smoke.sh --build-only  build only (binaries in build/fuzz/)
#
# FUZZ_BUILD overrides the build folder, CXX the compiler (clang++).
set -eu

cd "$(dirname "$0")/.."
out=${FUZZ_BUILD:-build/fuzz}
cxx=${CXX_FUZZ:-clang++}
seconds=5
build_only=0
case "${1:-}" in
  --build-only) build_only=1 ;;
  '') ;;
  *) seconds=$1 ;;
esac

flags="-std=c++17 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined \
-fno-sanitize-recover=undefined -Isrc -I."
targets="pattern expand entry shortcuts definition options"

mkdir -p "$out/obj"

# The banner's version, which CMake defines for its own builds.
version=$(sed -n 's/^set(ZELK_VERSION \([0-9.]*\))$/\1/p' CMakeLists.txt)
flags="$flags -DZELK_VERSION=\"$version\""

# The program's portable sources, built once into a library; an object is
# rebuilt when its source or any header is newer.
newest_header=$(ls -t src/*/*.h fuzz/*.h | head -n 1)
objects=""
for source in src/*/*.cpp; do
  case "$source" in
    *_test.cpp|*_win32.cpp|*/main.cpp) continue ;;
  esac
  object="$out/obj/$(basename "$source" .cpp).o"
  if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ "$newest_header" -nt "$object" ]; then
    echo "compile $source"
    $cxx $flags -fsanitize=fuzzer-no-link -c "$source" -o "$object"
  fi
  objects="$objects $object"
done
rm -f "$out/libzelk_fuzz.a"
ar rcs "$out/libzelk_fuzz.a" $objects

for target in $targets; do
  echo "link ${target}_fuzz"
  $cxx $flags -fsanitize=fuzzer "fuzz/${target}_fuzz.cpp" "$out/libzelk_fuzz.a" \
    -ldl -o "$out/${target}_fuzz"
done
[ "$build_only" = 1 ] && exit 0

# Each run grows a throw-away corpus from the seeds in the tree; findings
# land in $out/artifacts/.
status=0
mkdir -p "$out/artifacts"
for target in $targets; do
  work="$out/smoke_corpus/$target"
  rm -rf "$work"
  mkdir -p "$work"
  dict=""
  [ -f "fuzz/$target.dict" ] && dict="-dict=fuzz/$target.dict"
  # A pattern input is at most 507 pattern bytes, a NUL and 1023 subject
  # bytes; the matcher's step budget bounds every one of them.
  max_len=12000
  [ "$target" = pattern ] && max_len=1600
  echo "run ${target}_fuzz for ${seconds}s"
  if ! "$out/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=$max_len $dict -artifact_prefix="$out/artifacts/${target}-" \
      -close_fd_mask=1 -print_final_stats=1 "$work" "fuzz/corpus/$target" >"$out/${target}_smoke.log" 2>&1; then
    echo "FAIL ${target}_fuzz: see $out/${target}_smoke.log"
    tail -n 30 "$out/${target}_smoke.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$out/${target}_smoke.log" || true
  fi
done
exit $status
