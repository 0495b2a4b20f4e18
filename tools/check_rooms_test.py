#!/usr/bin/env python3
"""The room check must fail on an upward include and pass on a downward one."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_rooms.py")

CASES = [
    # name, files {path: text}, expected exit status
    ("downward includes pass", {
        "driver/run.cpp": '#include "expand/substitute.h"\n#include "common/text.h"\n',
        "expand/substitute.h": '#include "common/text.h"\n',
        "common/text.h": '#include "platform/platform.h"\n',
        "platform/platform.h": "",
    }, 0),
    ("an upward include fails", {
        "expand/substitute.cpp": '#include "driver/run.h"\n',
        "driver/run.h": "",
    }, 1),
    ("the bottom room may not reach the next one up", {
        "platform/platform_posix.cpp": '#include "common/run_state.h"\n',
        "common/run_state.h": "",
    }, 1),
    ("an upward include through a relative path fails", {
        "expand/substitute.cpp": '#include "../driver/run.h"\n',
        "driver/run.h": "",
    }, 1),
    ("an upward include in angle brackets fails", {
        "common/text.h": '#  include <driver/run.h>\n',
        "driver/run.h": "",
    }, 1),
    ("a relative include that stays in its room passes", {
        "expand/substitute.cpp": '#include "../expand/file_info.h"\n#include "./substitute.h"\n',
        "expand/file_info.h": "",
        "expand/substitute.h": "",
    }, 0),
    ("a relative include of a room below passes", {
        "driver/run.cpp": '#include "../common/text.h"\n',
        "common/text.h": "",
    }, 0),
    ("a system header in angle brackets passes", {
        "platform/platform.h": '#include <stdio.h>\n#include <sys/stat.h>\n',
    }, 0),
    ("an upward include from a header of another kind fails", {
        "filters/topics.inc": '#include "definitions/directives.h"\n',
        "definitions/directives.h": "",
    }, 1),
    ("a file outside every room fails", {
        "misc/helper.cpp": "",
    }, 1),
]


def main():
    failed = 0
    for name, files, expected in CASES:
        with tempfile.TemporaryDirectory(prefix="zelk_rooms_") as src:
            for path, text in files.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as out:
                    out.write(text)
            status = subprocess.run([sys.executable, CHECK, src],
                                    capture_output=True).returncode
        if status != expected:
            print(f"FAIL {name}: status {status}, expected {expected}")
            failed += 1
        else:
            print(f"ok   {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
