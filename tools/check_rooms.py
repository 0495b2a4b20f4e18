#!/usr/bin/env python3
"""Fails when a source file includes a header from a room above its own.

The rooms under src/ are stacked; a file may include headers of its own room
and of the rooms below it, never above, so that a reader of any room learns
everything it depends on by looking down. ROOMS is the one place that order
is written: bottom first.
"""
import os
import re
import sys

ROOMS = ["platform", "common", "dialogs", "expand", "filters", "definitions", "driver"]

# Quoted and angle-bracket forms alike: src/ is on the include path, so
# <driver/run.h> reaches the driver just as "driver/run.h" does.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def room_of(path):
    first = path.split("/", 1)[0]
    return first if first in ROOMS else None


def included_path(relative, written):
    """The included header as a path under src/; a name that begins with
    "./" or "../" is taken from the including file's own folder, as the
    compiler finds it first."""
    written = written.replace("\\", "/")
    if written.startswith(("./", "../")):
        folder = os.path.dirname(relative)
        return os.path.normpath(os.path.join(folder, written)).replace(os.sep, "/")
    return written


def violations(src):
    found = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            # Every file a compiler may read: sources, headers of any
            # spelling, included fragments and resource scripts.
            full = os.path.join(folder, name)
            relative = os.path.relpath(full, src).replace(os.sep, "/")
            own = room_of(relative)
            if own is None:
                found.append(f"{relative}: lies in no known room (known: {', '.join(ROOMS)})")
                continue
            with open(full, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    written = match.group(1) or match.group(2)
                    target = room_of(included_path(relative, written))
                    if target is None:
                        # A header beside the file ("foo.h") or a generated one.
                        continue
                    if ROOMS.index(target) > ROOMS.index(own):
                        found.append(f"{relative}:{number}: includes {written} "
                                     f"from {target}/, a room above {own}/")
    return found


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src")
    found = violations(src)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"check_rooms: {len(found)} include(s) cross a room upwards; "
              f"order, bottom first: {' < '.join(ROOMS)}", file=sys.stderr)
        return 1
    print(f"check_rooms: no include crosses a room upwards ({' < '.join(ROOMS)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
