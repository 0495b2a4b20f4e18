#!/bin/bash
# The matcher's worst cases before and after: builds bench/matcher_bench.cpp
# against the matcher of commit BEFORE and against the working tree, then
# runs each case with both, one after the other, and prints one table.
#
#   bench/matcher_bench.sh BEFORE          e.g. bench/matcher_bench.sh a04d604
#
# A case that takes longer than LIMIT seconds (default 120) for one match is
# stopped and shown as "> LIMIT s". MIN_SECONDS (default 0.5) is how long
# each case is repeated. The machine is shared: compare within a row.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
before=${1:?usage: bench/matcher_bench.sh BEFORE-COMMIT}
limit=${LIMIT:-120}
work=${BENCH_WORK:-$root/build/bench}/matcher
mkdir -p "$work/before/filters"

git -C "$root" show "$before:src/filters/pattern.cpp" > "$work/before/pattern.cpp"
git -C "$root" show "$before:src/filters/pattern.h" > "$work/before/filters/pattern.h"
# The older header may lack the budget's result code; the program only
# prints results, so it compiles against either.
g++ -std=c++17 -O2 -I"$work/before" -I"$root/src" "$root/bench/matcher_bench.cpp" \
  "$work/before/pattern.cpp" -o "$work/matcher_before"
g++ -std=c++17 -O2 -I"$root/src" "$root/bench/matcher_bench.cpp" \
  "$root/src/filters/pattern.cpp" -o "$work/matcher_after"

run_one() {  # program, case number -> "result | time"
  local line
  if line=$(timeout "$limit" "$1" "$2"); then
    echo "$line" | awk -F'|' '{r = $(NF-2); t = $(NF-1); gsub(/^ +| +$/, "", r); gsub(/^ +| +$/, "", t); print r " | " t}'
  else
    echo "- | > $limit s"
  fi
}

count=$("$work/matcher_after" --count)
echo "| case | before: result | before: time per match | after: result | after: time per match |"
echo "|---|---:|---:|---:|---:|"
for ((k = 0; k < count; ++k)); do
  name=$("$work/matcher_after" --name "$k")
  name=${name//|/\\|}
  echo "| $name | $(run_one "$work/matcher_before" "$k") | $(run_one "$work/matcher_after" "$k") |"
done
