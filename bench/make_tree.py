#!/usr/bin/env python3
"""Creates the files named by a list (as written by gen_list.py --style local)
below the current folder, so that file queries find them.

  make_tree.py LIST

Sizes are deterministic: about a third are empty, the rest hold 1 to 300
bytes, so a size filter splits the list. Existing files are left alone.
"""
import os
import sys
import zlib


def trimmed(line):
    line = line.rstrip("\n")
    if len(line) > 1 and line[0] == '"' and line[-1] == '"':
        line = line[1:-1]
    return line.strip().rstrip("\\/ \t")


def main():
    made = set()
    with open(sys.argv[1]) as names:
        for line in names:
            name = trimmed(line)
            if not name or name in made:
                continue
            made.add(name)
            folder = os.path.dirname(name)
            if folder:
                os.makedirs(folder, exist_ok=True)
            if os.path.exists(name):
                continue
            size = zlib.crc32(name.encode()) % 450
            with open(name, "wb") as out:
                out.write(b"x" * (size if size <= 300 else 0))


if __name__ == "__main__":
    main()
