#!/usr/bin/env python3
"""Sums a perf profile of zelk.exe under Wine by function.

  perf record -o DATA -- wine zelk.exe ...
  wine_profile.py DATA ZELK_EXE

perf cannot name the functions of Wine's PE C runtime (msvcrt.dll) or of
the program itself (shown as "[JIT]"): this maps each sampled address to
the nearest exported msvcrt function below it and to the program's own
symbols (from the MinGW nm), and prints the share of each.
"""
import bisect
import collections
import re
import subprocess
import sys

MSVCRT = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/msvcrt.dll"


def msvcrt_exports():
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", MSVCRT],
                         capture_output=True, text=True).stdout
    rvas = {int(m.group(1)): int(m.group(2), 16) for m in re.finditer(
        r"\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-f]+) Export RVA", out)}
    table = out.split("[Ordinal/Name Pointer] Table")[1]
    names = {int(m.group(1)): m.group(2)
             for m in re.finditer(r"\[\s*(\d+)\] (\S+)", table)}
    return sorted((rva, names.get(o, "#%d" % o)) for o, rva in rvas.items())


def exe_symbols(exe):
    out = subprocess.run(["x86_64-w64-mingw32-nm", "-C", "--numeric-sort", exe],
                         capture_output=True, text=True).stdout
    syms = []
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if (len(parts) == 3 and parts[0] and parts[1] in ("t", "T")
                and parts[2] != ".text"):
            syms.append((int(parts[0], 16), parts[2]))
    return syms


def nearest(table, address):
    keys = [a for a, _ in table]
    i = bisect.bisect_right(keys, address) - 1
    return table[i][1] if i >= 0 else "?"


def main():
    data, exe = sys.argv[1], sys.argv[2]
    report = subprocess.run(
        ["perf", "report", "-i", data, "--no-children", "--sort", "dso,sym",
         "-g", "none"], capture_output=True, text=True).stdout
    exports, symbols = msvcrt_exports(), exe_symbols(exe)
    shares = collections.Counter()
    for line in report.splitlines():
        m = re.match(r"\s*([\d.]+)%\s+(.+?)\s+\[(.)\]\s+(\S+)", line)
        if not m:
            continue
        share, dso, kind, sym = float(m.group(1)), m.group(2), m.group(3), m.group(4)
        if dso == "msvcrt.dll" and sym.startswith("0x"):
            shares["msvcrt " + nearest(exports, int(sym, 16))] += share
        elif dso.startswith("[JIT]") and sym.startswith("0x"):
            shares["zelk " + nearest(symbols, int(sym, 16))] += share
        elif kind == "k":
            shares["kernel"] += share
        else:
            shares[dso + " " + sym] += share
    for name, share in shares.most_common(30):
        print("%6.2f%%  %s" % (share, name))


if __name__ == "__main__":
    main()
