#!/bin/bash
# Runs the benchmarks side by side and prints one table.
#
#   bench/run.sh            everything (workload A host and Wine, workload B)
#   RUNS=3 bench/run.sh     fewer timed runs per command (default 5)
#   SKIP_WINE=1 SKIP_B=1 SKIP_PARALLEL=1 ENTRIES_A=200000 RUNS=3 bench/run.sh
#                           a quick look at the host build on workload A
#
# Workload A: the template words  copy $f $p\$d_$c-$n  over ENTRIES_A
#   (1,000,000) generated Windows paths, options -kx; zelk (host build),
#   zelk.exe and zelk32.exe under Wine, the reference awk program, the
#   floor (cat of the list into a file and cat of the reference output into
#   another: what reading the list and writing the script cost at the
#   least), and GNU parallel --dry-run on a 10,000-line slice as a peer
#   figure; each Windows program also on an empty list (what Wine's start of
#   a process costs) and its ratio to the host build less that start.
#   The same list as UTF-8 and as UTF-16 beside the ANSI one, with
#   each one's ratio to it.
# Workload B: bench/workload_b/bench.ini (five filtered cmd= lines with "$#S"
#   and "$#m") over ENTRIES_B (100,000) files that exist; zelk (host build)
#   and the stat + awk reference.
#
# Every zelk output is compared with its reference (line ends normalised)
# before anything is timed; a difference is reported in the table, not
# hidden. Timings are hyperfine medians; peak memory comes from
# /usr/bin/time. The machine is shared: read the ratios, not the seconds.
#
# The table gives each row's ratio to its reference (awk for A, stat + awk
# for B), the A rows' ratio to the floor, and the Wine rows' ratio to the
# host build.
#
# Settings (environment): ZELK, ZELK_EXE, ZELK32_EXE, ENTRIES_A, ENTRIES_B,
# RUNS, WARMUP (untimed runs before each set, default 1), AWK, BENCH_WORK
# (data and outputs, default build/bench), SKIP_WINE=1, SKIP_B=1,
# SKIP_PARALLEL=1.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bench=$root/bench
work=${BENCH_WORK:-$root/build/bench}
zelk=${ZELK:-$root/build/host/zelk}
zelk_exe=${ZELK_EXE:-$root/build/win64/zelk.exe}
zelk32_exe=${ZELK32_EXE:-$root/build/win32/zelk32.exe}
warmup=${WARMUP:-1}
entries_a=${ENTRIES_A:-1000000}
entries_b=${ENTRIES_B:-100000}
runs=${RUNS:-5}
awk=${AWK:-mawk}
today=$(date +%Y%m%d)

for tool in hyperfine "$awk" python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 2; }
done
[ -x "$zelk" ] || { echo "run.sh: no host build at $zelk (cmake --preset host && cmake --build --preset host)" >&2; exit 2; }

mkdir -p "$work/a/tmp" "$work/b/tmp" "$work/json"
results=$work/results.tsv
: > "$results"
notes=$work/notes.txt
: > "$notes"

note() { echo "$*" | tee -a "$notes" >&2; }

# tool, entries, median seconds, peak KiB ("" when not measured), same output
record() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >> "$results"; }

median_of() {  # hyperfine JSON, command name
  python3 -c 'import json,sys
for r in json.load(open(sys.argv[1]))["results"]:
    if r["command"] == sys.argv[2]: print(r["median"])' "$1" "$2"
}

peak_kib() { /usr/bin/time -f '%M' -o "$work/peak.txt" "$@" >/dev/null 2>&1 || true; tail -1 "$work/peak.txt"; }

same_output() {  # file, reference file -> yes / DIFFERS
  if cmp -s <(tr -d '\r' < "$1") "$2"; then echo yes; else echo DIFFERS; fi
}

# ---------------------------------------------------------------- lists
list_a=$work/a/list_$entries_a.lst
if [ ! -s "$list_a" ]; then
  note "generating $entries_a Windows paths"
  python3 "$bench/gen_list.py" --count "$entries_a" --seed 1 "$list_a"
fi
head -n 100000 "$list_a" > "$work/a/list_100000.lst"
head -n 10000 "$list_a" > "$work/a/list_10000.lst"
: > "$work/a/empty.lst"

# ---------------------------------------------------------------- workload A
cd "$work/a"
template_words=(copy '$f' '$p\$d_$c-$n')
# Wrappers keep hyperfine's command lines free of quoting traps.
cat > zelk_a.sh <<EOF
#!/bin/sh
TMPDIR='$work/a/tmp' exec '$zelk' -kx "\$1" copy '\$f' '\$p\\\$d_\$c-\$n'
EOF
cat > awk_a.sh <<EOF
#!/bin/sh
exec '$awk' -F'\\\\' -v d=$today -v cwd='$work/a' -f '$bench/workload_a.awk' "\$1" > '$work/a/awk.out'
EOF
# The floor: the same bytes read and written by cat, the list into one file
# and the reference output (made below, before anything is timed) into
# another.
cat > floor_a.sh <<EOF
#!/bin/sh
cat "\$1" > '$work/a/floor_list.out' && exec cat '$work/a/awk.out' > '$work/a/floor_script.out'
EOF
chmod +x zelk_a.sh awk_a.sh floor_a.sh

for list in "$list_a" "$work/a/list_100000.lst"; do
  rm -f tmp/zelk_*.cmd
  ./zelk_a.sh "$list" || true
  ./awk_a.sh "$list"
  echo "$(same_output tmp/zelk_*.cmd awk.out)" > "same_$(basename "$list").txt"
done
same_a=$(cat "same_$(basename "$list_a").txt")
[ "$same_a" = yes ] || note "workload A: zelk (host) differs from the awk reference"

# The whole list's reference output stays in awk.out for the floor.
./awk_a.sh "$list_a"
commands=(-n zelk-host "./zelk_a.sh $list_a" -n awk "./awk_a.sh $list_a"
          -n floor "./floor_a.sh $list_a")
prepare="rm -f $work/a/tmp/zelk_*.cmd"

wine_builds=()
if [ "${SKIP_WINE:-0}" != 1 ] && command -v wine >/dev/null; then
  export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix-bench} WINEDEBUG=-all
  ZELK_WINESERVER_LINGER=1800 sh "$root/cmake/wine-run.sh" --setup
  wine_temp=$(ls -d "$WINEPREFIX"/drive_c/users/*/Temp | head -1)
  for pair in "zelk-wine:$zelk_exe" "zelk32-wine:$zelk32_exe"; do
    name=${pair%%:*}
    exe=${pair#*:}
    if [ ! -f "$exe" ]; then
      note "workload A: $name skipped (no $exe)"
      continue
    fi
    cp "$exe" "$work/a/$name.exe"
    cat > "$name.sh" <<EOF
#!/bin/sh
cd '$work/a' && exec wine $name.exe -kx "\$(basename "\$1")" copy '\$f' '\$p\\\$d_\$c-\$n'
EOF
    chmod +x "$name.sh"
    rm -f "$wine_temp"/zelk_*.cmd
    "./$name.sh" "$list_a" || true
    same=$(same_output "$(ls "$wine_temp"/zelk_*.cmd | head -1)" awk.out)
    echo "$same" > "same_$name.txt"
    [ "$same" = yes ] || note "workload A: $name differs from the awk reference"
    rm -f "$wine_temp"/zelk_*.cmd
    # The same run on an empty list: what Wine's start of a process costs,
    # which every Wine row pays whatever the program does.
    commands+=(-n "$name" "./$name.sh $list_a" -n "$name-start" "./$name.sh $work/a/empty.lst")
    wine_builds+=("$name")
  done
  prepare="$prepare; rm -f $wine_temp/zelk_*.cmd"
else
  note "workload A: Wine runs skipped (SKIP_WINE or no wine)"
fi

note "workload A: timing $entries_a entries, $runs runs each"
hyperfine -i -w "$warmup" -r "$runs" --prepare "$prepare" --export-json "$work/json/a.json" \
  "${commands[@]}" >&2
record zelk-host "$entries_a" "$(median_of "$work/json/a.json" zelk-host)" \
  "$(rm -f tmp/zelk_*.cmd; peak_kib ./zelk_a.sh "$list_a")" "$same_a"
record zelk-host "100000" "" \
  "$(rm -f tmp/zelk_*.cmd; peak_kib ./zelk_a.sh "$work/a/list_100000.lst")" \
  "$(cat same_list_100000.lst.txt)"
record awk-ref "$entries_a" "$(median_of "$work/json/a.json" awk)" \
  "$(peak_kib ./awk_a.sh "$list_a")" reference
record floor "$entries_a" "$(median_of "$work/json/a.json" floor)" "" floor
# The program runs in a process that Wine starts, not in a child of time:
# its memory is not measured here.
for name in ${wine_builds[@]+"${wine_builds[@]}"}; do
  record "$name" "$entries_a" "$(median_of "$work/json/a.json" "$name")" "" "$(cat "same_$name.txt")"
  record "$name-start" 0 "$(median_of "$work/json/a.json" "$name-start")" "" "start only"
done
[ "${#wine_builds[@]}" = 0 ] || rm -f "$wine_temp"/zelk_*.cmd
rm -f tmp/zelk_*.cmd

# The same list as UTF-8 (with its byte order mark) and as UTF-16: each
# makes a Unicode run, which must stay within 1.1x of the ANSI run. The
# scripts must be the ANSI run's script in UTF-8.
for form in utf-8 utf-16; do
  python3 - "$list_a" "$work/a/list_$form.lst" "$form" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("cp1252")
data = text.encode("utf-8-sig") if sys.argv[3] == "utf-8" else b"\xff\xfe" + text.encode("utf-16-le")
open(sys.argv[2], "wb").write(data)
PY
done
rm -f tmp/zelk_*.cmd
./zelk_a.sh "$list_a" || true
python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "rb").read().decode("cp1252").encode("utf-8"))' \
  "$(ls tmp/zelk_*.cmd | head -1)" > ansi_as_utf8.out
unicode_commands=(-n zelk-host-ansi "./zelk_a.sh $list_a")
for form in utf-8 utf-16; do
  rm -f tmp/zelk_*.cmd
  ./zelk_a.sh "$work/a/list_$form.lst" || true
  if cmp -s "$(ls tmp/zelk_*.cmd | head -1)" ansi_as_utf8.out; then
    echo yes > "same_$form.txt"
  else
    echo DIFFERS > "same_$form.txt"
    note "workload A: the $form list's script is not the ANSI script in UTF-8"
  fi
  unicode_commands+=(-n "zelk-host-$form" "./zelk_a.sh $work/a/list_$form.lst")
done
rm -f tmp/zelk_*.cmd
note "workload A: timing the ANSI, UTF-8 and UTF-16 lists side by side"
hyperfine -i -w 1 -r "$runs" --prepare "rm -f $work/a/tmp/zelk_*.cmd" \
  --export-json "$work/json/unicode.json" "${unicode_commands[@]}" >&2
ansi_median=$(median_of "$work/json/unicode.json" zelk-host-ansi)
for form in utf-8 utf-16; do
  median=$(median_of "$work/json/unicode.json" "zelk-host-$form")
  record "zelk-host-$form" "$entries_a" "$median" \
    "$(rm -f tmp/zelk_*.cmd; peak_kib ./zelk_a.sh "$work/a/list_$form.lst")" \
    "$(cat "same_$form.txt")"
  note "workload A: the $form list takes $(python3 -c "print('%.2f' % ($median / $ansi_median))")x" \
       "the ANSI list's time (goal: at most 1.10x)"
done
rm -f tmp/zelk_*.cmd

# GNU parallel as a peer: the same job expressed with its own replacement
# strings; the output is not the same text, so it is only a speed figure.
if [ "${SKIP_PARALLEL:-0}" = 1 ]; then
  note "GNU parallel peer figure skipped (SKIP_PARALLEL)"
elif command -v parallel >/dev/null; then
  cat > parallel_a.sh <<EOF
#!/bin/sh
exec parallel --will-cite --dry-run -a "\$1" copy {} {//}/${today}_{#}{/} > '$work/a/parallel.out'
EOF
  chmod +x parallel_a.sh
  # About 9 ms a line here: one timed run is enough for a peer figure.
  hyperfine -w 0 -r 1 --export-json "$work/json/parallel.json" \
    -n parallel "./parallel_a.sh $work/a/list_10000.lst" >&2
  record parallel-dry-run 10000 "$(median_of "$work/json/parallel.json" parallel)" \
    "$(peak_kib ./parallel_a.sh "$work/a/list_10000.lst")" "peer only"
else
  note "GNU parallel is not installed (Debian package parallel): peer figure skipped"
fi

# ---------------------------------------------------------------- workload B
if [ "${SKIP_B:-0}" = 1 ]; then
  note "workload B skipped (SKIP_B)"
else
cd "$work/b"
list_b=$work/b/list_$entries_b.lst
if [ ! -f "$work/b/tree_$entries_b.done" ]; then
  note "workload B: generating $entries_b names and creating the files"
  python3 "$bench/gen_list.py" --count "$entries_b" --seed 2 --style local "$list_b"
  python3 "$bench/make_tree.py" "$list_b"
  touch "$work/b/tree_$entries_b.done"
fi
: > empty.lst
cat > zelk_b.sh <<EOF
#!/bin/sh
cd '$work/b' && TMPDIR='$work/b/tmp' exec '$zelk' -kxI '$bench/workload_b/bench.ini' "\$1" Bench
EOF
cat > ref_b.sh <<EOF
#!/bin/sh
cd '$work/b' && AWK='$awk' exec '$bench/workload_b/reference.sh' "\$1" '$work/b/ref' > '$work/b/ref.out'
EOF
chmod +x zelk_b.sh ref_b.sh

rm -f tmp/zelk_*.cmd
status=0
./zelk_b.sh "$list_b" || status=$?
if [ "$status" = 1 ] && ls tmp/zelk_*.cmd >/dev/null 2>&1; then
  ./ref_b.sh "$list_b"
  same_b=$(same_output tmp/zelk_*.cmd ref.out)
  if [ "$same_b" != yes ]; then
    note "workload B: zelk differs from the reference; first differences:"
    diff <(tr -d '\r' < tmp/zelk_*.cmd) ref.out | head -6 | tee -a "$notes" >&2 || true
  fi
  # File queries per entry: the calls for the list less those of a run
  # over an empty list (start-up, the batch file name).
  count_stats() {
    rm -f tmp/zelk_*.cmd
    strace -f -c -o "$work/b/strace.txt" -e trace=newfstatat,statx,stat,lstat,fstatat64 \
      ./zelk_b.sh "$1" >/dev/null 2>&1 || true
    awk '$NF ~ /stat/ { n += $4 } END { print n + 0 }' "$work/b/strace.txt"
  }
  if command -v strace >/dev/null; then
    with_list=$(count_stats "$list_b")
    without=$(count_stats empty.lst)
    entries_real=$(grep -c . "$list_b")
    note "workload B: $((with_list - without)) file queries for $entries_real entries" \
         "($with_list with the list, $without with an empty list)"
  fi
  hyperfine -i -w "$warmup" -r "$runs" --prepare "rm -f $work/b/tmp/zelk_*.cmd" \
    --export-json "$work/json/b.json" -n zelk-host-B "./zelk_b.sh $list_b" \
    -n stat+awk-ref-B "./ref_b.sh $list_b" >&2
  record zelk-host-B "$entries_b" "$(median_of "$work/json/b.json" zelk-host-B)" \
    "$(rm -f tmp/zelk_*.cmd; peak_kib ./zelk_b.sh "$list_b")" "$same_b"
  record stat+awk-ref-B "$entries_b" "$(median_of "$work/json/b.json" stat+awk-ref-B)" \
    "$(peak_kib ./ref_b.sh "$list_b")" reference
  rm -f tmp/zelk_*.cmd
else
  note "workload B: zelk -I bench.ini LIST Bench did not produce a batch file (status $status)"
fi
fi

# ---------------------------------------------------------------- table
python3 - "$results" "$work/json" <<'EOF'
import json, os, sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
# CPU time (user + system, mean of the timed runs) from hyperfine's JSON:
# on a shared machine it moves less than the wall time. Wine's rows have
# none: part of their work is done by wineserver, which is no child of the
# timed command.
sources = {"zelk-host": ("a", "zelk-host"), "awk-ref": ("a", "awk"), "floor": ("a", "floor"),
           "zelk-host-B": ("b", "zelk-host-B"), "stat+awk-ref-B": ("b", "stat+awk-ref-B")}
def cpu_of(tool, entries):
    if tool not in sources or entries == "100000" and tool == "zelk-host":
        return None
    name, command = sources[tool]
    path = os.path.join(sys.argv[2], name + ".json")
    if not os.path.exists(path):
        return None
    for r in json.load(open(path))["results"]:
        if r["command"] == command:
            return r["user"] + r["system"]
    return None
def per_entry(tool):
    for t, entries, median, peak, same in rows:
        if t == tool and median and int(entries):
            return float(median) / int(entries)
    return None
# Wine's start of a process (the same command on an empty list), by row.
starts = {t[:-len("-start")]: float(m) for t, e, m, p, s in rows if s == "start only" and m}
refs = {}
for tool, entries, median, peak, same in rows:
    if same == "reference" and median:
        refs[tool[-2:] == "-B"] = float(median) / int(entries)
floor = per_entry("floor")
host = per_entry("zelk-host")
cpu = {(t, e): cpu_of(t, e) for t, e, _, _, _ in rows}
cpu_floor = cpu.get(("floor", rows[0][1])) if rows else None
cpu_refs = {}
for tool, entries, median, peak, same in rows:
    if same == "reference" and cpu[(tool, entries)]:
        cpu_refs[tool[-2:] == "-B"] = cpu[(tool, entries)]
def ratio(value, base):
    return "%.2f" % (value / base) if value is not None and base else "-"
print("| tool | entries | median s | entries/s | peak RSS | ratio to reference |"
      " ratio to floor | ratio to host build | ratio to host build less the start |"
      " cpu s | cpu ratio to reference | cpu ratio to floor | same output |")
print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|")
for tool, entries, median, peak, same in rows:
    n = int(entries)
    if same == "start only":
        shown = "%.3f" % float(median) if median else "-"
        print("| %s | 0 | %s | - | - | - | - | - | - | - | - | - | %s |" % (tool, shown, same))
        continue
    rate = sec = "-"
    value = None
    if median:
        m = float(median)
        sec, rate = "%.3f" % m, "%.0f" % (n / m)
        value = m / n
    workload_b = tool[-2:] == "-B"
    to_ref = ratio(value, refs.get(workload_b)) if tool != "floor" else "-"
    to_floor = ratio(value, floor) if not workload_b and tool != "parallel-dry-run" else "-"
    to_host = ratio(value, host) if tool.endswith("-wine") else "-"
    less_start = "-"
    if tool.endswith("-wine") and median and tool in starts:
        less_start = ratio((float(median) - starts[tool]) / n, host)
    rss = "%.1f MiB" % (int(peak) / 1024) if peak else "-"
    c = cpu[(tool, entries)]
    cpu_sec = "%.3f" % c if c is not None else "-"
    cpu_ref = ratio(c, cpu_refs.get(workload_b)) if tool != "floor" else "-"
    cpu_to_floor = ratio(c, cpu_floor) if not workload_b else "-"
    print("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" %
          (tool, n, sec, rate, rss, to_ref, to_floor, to_host, less_start, cpu_sec, cpu_ref,
           cpu_to_floor, same))
EOF
echo
cat "$notes"
