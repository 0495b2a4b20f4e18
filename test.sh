#!/bin/bash
# Sets up a Debian 12 machine for zelk (only what is missing), builds the
# four presets and runs every test: unit tests natively, under the sanitizers
# and under Wine for both Windows programs, and the end-to-end cases with
# zelk.exe and zelk32.exe. Ends with ctest's summary line; exits non-zero
# when anything failed.
set -u
cd "$(dirname "$0")"

PRESETS=(host host-asan win64 win32)

started=$SECONDS
phase_start=$SECONDS
phase() {
  local now=$SECONDS
  [ -n "${phase_name:-}" ] && timings+=("$(printf '%-28s %4d s' "$phase_name" $((now - phase_start)))")
  phase_name=$1
  phase_start=$now
  echo
  echo "=== $1"
}
timings=()

failures=0
summaries=()
passed_total=0
failed_total=0

run_ctest() {
  local preset=$1 log
  log=build/$preset/ctest.log
  ctest --preset "$preset" </dev/null 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  summaries+=("$(printf '%-10s %s' "$preset" "${line:-no summary (ctest status $status)}")")
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed_total=$((failed_total + BASH_REMATCH[1]))
    passed_total=$((passed_total + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  [ "$status" = 0 ] || failures=$((failures + 1))
}

phase "packages"
tools/setup.sh || { echo "test.sh: package installation failed" >&2; exit 1; }

# No source file may include a header from a room above its own.
phase "include order"
if python3 tools/check_rooms.py; then
  summaries+=("$(printf '%-10s %s' rooms "no include crosses a room upwards")")
  passed_total=$((passed_total + 1))
else
  summaries+=("$(printf '%-10s %s' rooms "an include crosses a room upwards")")
  failed_total=$((failed_total + 1))
  failures=$((failures + 1))
fi

for preset in "${PRESETS[@]}"; do
  phase "build $preset"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }; then
    echo "test.sh: the $preset build failed" >&2
    failures=$((failures + 1))
  fi
done

for exe in build/win64/zelk.exe build/win32/zelk32.exe; do
  [ -f "$exe" ] || continue
  if x86_64-w64-mingw32-objdump -p "$exe" | grep 'DLL Name' \
      | grep -viqE 'DLL Name: (KERNEL32|USER32|GDI32|COMDLG32|SHELL32|msvcrt)\.dll'; then
    echo "test.sh: $exe imports a DLL that is not part of Windows:" >&2
    x86_64-w64-mingw32-objdump -p "$exe" | grep 'DLL Name' >&2
    failures=$((failures + 1))
  fi
done

# Both programs embed their manifest: a resource of type 24 (RT_MANIFEST) in
# the top level of the resource directory.
for exe in build/win64/zelk.exe build/win32/zelk32.exe; do
  [ -f "$exe" ] || continue
  if ! x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/The .rsrc Resource Directory/,$p' \
      | grep -qE '^[0-9a-f]+   Entry: ID: 0x000018,'; then
    echo "test.sh: $exe carries no manifest resource" >&2
    failures=$((failures + 1))
  fi
done

phase "wine prefix"
cmake/wine-run.sh --setup || failures=$((failures + 1))
trap 'cmake/wine-run.sh --stop' EXIT

for preset in "${PRESETS[@]}"; do
  phase "tests $preset"
  if [ -f "build/$preset/CTestTestfile.cmake" ]; then
    run_ctest "$preset"
  else
    summaries+=("$(printf '%-10s %s' "$preset" "not built")")
    failures=$((failures + 1))
  fi
done
# A few seconds per fuzz target, as a smoke test of the sanitized builds;
# long runs are described in fuzz/README.md.
phase "fuzz smoke"
if fuzz/smoke.sh 5 </dev/null; then
  summaries+=("$(printf '%-10s %s' fuzz "every target ran clean")")
  passed_total=$((passed_total + 1))
else
  summaries+=("$(printf '%-10s %s' fuzz "a target failed to build or found a fault")")
  failed_total=$((failed_total + 1))
  failures=$((failures + 1))
fi
phase "done"

echo
echo "=== timings"
printf '%s\n' "${timings[@]}"
printf '%-28s %4d s\n' "total" $((SECONDS - started))
echo
echo "=== results"
printf '%s\n' "${summaries[@]}"
total=$((passed_total + failed_total))
percent=0
[ "$total" -gt 0 ] && percent=$((passed_total * 100 / total))
echo "${percent}% tests passed, ${failed_total} tests failed out of ${total}"
[ "$failures" = 0 ]
