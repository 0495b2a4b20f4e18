#!/usr/bin/env python3
"""Checks what the release zip holds.

  check_package.py --build build/win64 --version V   make the zip with CPack in a
                                                    scratch folder and check it
  check_package.py --zip build/win64/zelk-V-win.zip  check a zip already made

Both programs must be there and be what their names say (a 64-bit and a
32-bit Windows program), zelk.exe the one the build tree holds, and the
sample definition file, the edit hook, the README and the guide beside them.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

# Paths inside the zip's top folder.
REQUIRED = ["zelk.exe", "zelk32.exe", "zelk.ini", "zelkEdit.bat", "README.md",
            "docs/guide.md"]
MACHINES = {"zelk.exe": 0x8664, "zelk32.exe": 0x014C}  # x86-64, i386


def pe_machine(data):
    """The machine field of a PE image's file header, or None."""
    if len(data) < 0x40 or data[:2] != b"MZ":
        return None
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", data, offset + 4)[0]


def make_zip(build, scratch):
    config = os.path.join(build, "CPackConfig.cmake")
    result = subprocess.run(["cpack", "-G", "ZIP", "--config", config, "-B", scratch],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("cpack failed:\n" + result.stdout + result.stderr)
    zips = [n for n in os.listdir(scratch) if n.endswith(".zip")]
    if len(zips) != 1:
        raise SystemExit("cpack made %r in %s, one zip wanted" % (zips, scratch))
    return os.path.join(scratch, zips[0])


def check(zip_path, version, build):
    problems = []
    name = os.path.basename(zip_path)
    stem = name[:-len(".zip")]
    if version is not None and name != "zelk-%s-win.zip" % version:
        problems.append("the zip is called %s, not zelk-%s-win.zip" % (name, version))
    elif not re.fullmatch(r"zelk-[0-9.]+-win\.zip", name):
        problems.append("the zip is called %s" % name)
    with zipfile.ZipFile(zip_path) as archive:
        names = [n for n in archive.namelist() if not n.endswith("/")]
        outside = [n for n in names if not n.startswith(stem + "/")]
        if outside:
            problems.append("outside the folder %s/: %s" % (stem, outside))
        inside = {n[len(stem) + 1:]: n for n in names if n.startswith(stem + "/")}
        for wanted in REQUIRED:
            if wanted not in inside:
                problems.append("missing: %s/%s" % (stem, wanted))
        for program, machine in MACHINES.items():
            if program not in inside:
                continue
            data = archive.read(inside[program])
            if pe_machine(data) != machine:
                problems.append("%s is not a %s Windows program" % (
                    program, "64-bit" if machine == 0x8664 else "32-bit"))
            built = os.path.join(build, program) if build else None
            if program == "zelk.exe" and built and os.path.exists(built):
                with open(built, "rb") as f:
                    if f.read() != data:
                        problems.append("zelk.exe differs from %s" % built)
        for text in ("README.md", "docs/guide.md", "zelk.ini"):
            if text in inside and not archive.read(inside[text]).strip():
                problems.append("%s is empty" % text)
    return names, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", help="the win64 build tree (makes the zip with CPack)")
    parser.add_argument("--zip", help="a zip already made")
    parser.add_argument("--version", help="the version the zip's name must carry")
    options = parser.parse_args()
    if bool(options.build) == bool(options.zip):
        parser.error("give --build or --zip")

    scratch = None
    try:
        if options.build:
            scratch = tempfile.mkdtemp(prefix="zelk-package-")
            zip_path = make_zip(options.build, scratch)
        else:
            zip_path = options.zip
        names, problems = check(zip_path, options.version, options.build)
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    for name in sorted(names):
        print("  " + name)
    for problem in problems:
        print("FAIL " + problem)
    print("%s: %d files, %d problems" % (os.path.basename(zip_path), len(names), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
