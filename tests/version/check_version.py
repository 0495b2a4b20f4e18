#!/usr/bin/env python3
"""Reads a Windows program's version resource and manifest back under Wine
(with read_version.exe) and checks them against the program's banner.

  check_version.py --exe build/win64/zelk.exe --reader build/win64/read_version.exe
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_RUN = os.path.join(ROOT, "cmake", "wine-run.sh")

# What the manifest must say, each as a regular expression over its text.
MANIFEST_NEEDS = [
    ("Common Controls 6",
     r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"'),
    ("asInvoker", r'requestedExecutionLevel\s+level="asInvoker"'),
    ("system DPI awareness", r"<dpiAware[^>]*>\s*true\s*</dpiAware>"),
    ("Windows 7", r"\{35138b9a-5d96-4fbd-8e2d-a2440225f93a\}"),
    ("Windows 8", r"\{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38\}"),
    ("Windows 8.1", r"\{1f676c76-80e1-4239-95bb-83d0f6d0da78\}"),
    ("Windows 10 and 11", r"\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"),
]


def run(args):
    return subprocess.run([WINE_RUN] + args, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=120)


def banner_version(exe):
    # No argument: the usage text on standard error, its banner first.
    first = run([exe]).stderr.decode("latin-1").splitlines()[:1]
    found = re.fullmatch(r"Vantrel version (\S+)", first[0].strip()) if first else None
    if not found:
        raise SystemExit("no banner in the usage text: %r" % first)
    return found.group(1)


def check(exe, reader):
    version = banner_version(exe)
    result = run([reader, exe])
    values = dict(line.split("=", 1)
                  for line in result.stdout.decode("latin-1").splitlines() if "=" in line)
    problems = []
    if result.returncode != 0:
        problems.append("read_version.exe ended with %d" % result.returncode)

    major, minor = (int(part) for part in version.split("."))
    numeric = "%d.%d.0.0" % (major, minor)
    expected = {
        "FileVersion": version,
        "ProductVersion": version,
        "FixedFileVersion": numeric,
        "FixedProductVersion": numeric,
        "OriginalFilename": os.path.basename(exe),
        "ProductName": "zelk",
    }
    for key, wanted in expected.items():
        if values.get(key) != wanted:
            problems.append("%s is %r, not %r" % (key, values.get(key), wanted))
    for key in ("FileDescription", "LegalCopyright", "InternalName"):
        if not values.get(key):
            problems.append("%s is missing or empty" % key)

    manifest = values.get("manifest", "")
    for what, pattern in MANIFEST_NEEDS:
        if not re.search(pattern, manifest):
            problems.append("the manifest does not ask for %s" % what)
    return version, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--reader", required=True)
    options = parser.parse_args()
    version, problems = check(os.path.abspath(options.exe), os.path.abspath(options.reader))
    for problem in problems:
        print("FAIL " + problem)
    if problems:
        return 1
    print("ok   %s carries version %s and its manifest" % (os.path.basename(options.exe),
                                                          version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
