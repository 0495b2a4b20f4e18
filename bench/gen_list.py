#!/usr/bin/env python3
"""Writes a deterministic list of file names for the benchmarks.

  gen_list.py --count N [--seed S] [--style windows|local] OUTPUT

windows: absolute Windows paths ("C:\\a\\b\\c.ext"), 2 to 6 folder levels
         deep, as a file manager hands them over.
local:   relative paths with "/" below the current folder, for lists whose
         files must exist on this machine (see make_tree.py).

The same seed always gives the same bytes. About one name in twelve holds a
blank, one in twenty a "%", and one line in a hundred is wrapped in double
quotes, so the trimming and percent doubling paths are exercised.
"""
import argparse
import random

WORDS = [
    "Users", "Documents", "Projects", "src", "data", "photos", "2023", "Q4",
    "archive", "backup", "reports", "music", "Program Files", "work", "tmp",
    "build", "release", "old stuff", "invoices", "scans", "video", "lib",
]
EXTENSIONS = ["txt", "jpg", "pdf", "docx", "cpp", "h", "log", "tar.gz", "png",
              "xlsx", "mp3", "ini", ""]


def file_name(rng):
    stem = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789_-")
                   for _ in range(rng.randint(3, 14)))
    if rng.random() < 1 / 12:
        cut = rng.randint(1, len(stem) - 1)
        stem = stem[:cut] + " " + stem[cut:]
    if rng.random() < 1 / 20:
        stem += "%" + str(rng.randint(1, 99))
    ext = rng.choice(EXTENSIONS)
    return stem + "." + ext if ext else stem


def folders(rng, depth):
    parts = []
    for _ in range(depth):
        word = rng.choice(WORDS)
        if rng.random() < 0.3:
            word += str(rng.randint(1, 40))
        if rng.random() < 0.02:
            word += " 100%"
        parts.append(word)
    return parts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--count", type=int, required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--style", choices=["windows", "local"], default="windows")
    ap.add_argument("output")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    with open(args.output, "w", newline="\n") as out:
        for _ in range(args.count):
            if args.style == "windows":
                drive = rng.choice("CCCCDDEZ")
                path = drive + ":\\" + "\\".join(folders(rng, rng.randint(2, 6))
                                                 + [file_name(rng)])
            else:
                # Few folders, so that make_tree.py creates a small tree.
                path = "/".join(["d%02d" % rng.randint(0, 19),
                                 "e%02d" % rng.randint(0, 9), file_name(rng)])
            if rng.random() < 0.01:
                path = '"' + path + '"'
            out.write(path + "\n")


if __name__ == "__main__":
    main()
