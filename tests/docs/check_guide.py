#!/usr/bin/env python3
"""Checks that docs/guide.md shows exactly what tests/e2e/cases/guide.py runs.

  check_guide.py [--guide docs/guide.md]

An example in the guide stands between "<!-- case: NAME -->" and
"<!-- end case -->". Inside it, each fenced block whose info string has a
second word is compared with the case NAME:

  ```text list          the list file
  ```bat command        "zelk" and the arguments, as typed at a prompt
  ```ini input:NAME     a file the case writes before the run (zelk.ini ...)
  ```bat batch          the batch file the run leaves
  ```text file:NAME     a file the run leaves
  ```text stdout        what the run prints (also stderr)

and each table row whose first cell is a `$token` and whose last cell is a
`value` (or "(empty)") is compared with the case's token table. Every case
whose name starts with "guide_" must be shown once. Values that depend on
the clock are printed for the fixed moment GUIDE_CLOCK, file times in UTC.
"""

import argparse
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
E2E = os.path.join(ROOT, "tests", "e2e")

# File times in the guide are UTC; this must hold before guide.py computes them.
os.environ["TZ"] = "UTC"
time.tzset()
sys.path.insert(0, E2E)
sys.path.insert(0, os.path.join(E2E, "cases"))

import guide  # noqa: E402
from case_support import ANY  # noqa: E402

REGION_RE = re.compile(r"<!-- case: ([A-Za-z0-9_]+) -->(.*?)<!-- end case -->", re.DOTALL)
FENCE_RE = re.compile(r"^```(\S+)[ \t]+(\S+)[ \t]*\n(.*?)^```[ \t]*$", re.DOTALL | re.MULTILINE)
ROW_RE = re.compile(r"^\|(.*)\|[ \t]*$", re.MULTILINE)


def text_of(value):
    """An expected value as guide text: line feeds only."""
    if isinstance(value, guide.Clocked):
        value = value.make(guide.GUIDE_CLOCK)
    if isinstance(value, str):
        value = value.encode("latin-1")
    if not isinstance(value, bytes):
        raise ValueError("cannot be shown: %r" % (value,))
    return value.decode("latin-1").replace("\r\n", "\n")


def command_line(case):
    words = ["zelk"]
    for arg in case["args"]:
        arg = arg.replace("{list}", case.get("list_name", "list.lst"))
        words.append('"%s"' % arg if not arg or re.search(r"[ \t]", arg) else arg)
    return " ".join(words) + "\n"


def expected_block(case, role):
    if role == "list":
        return text_of(case["list"])
    if role == "command":
        return command_line(case)
    if role == "batch":
        return text_of(case["batch_bytes"])
    if role in ("stdout", "stderr"):
        value = case.get(role, ANY)
        if value is ANY:
            raise ValueError("the case does not check its %s" % role)
        return text_of(value)
    kind, _, name = role.partition(":")
    if kind == "input":
        return text_of(case["files"][name])
    if kind == "file":
        return text_of(case["expect_files"][name])
    raise ValueError("unknown block role %r" % role)


def cells(row):
    return [c.strip() for c in re.split(r"(?<!\\)\|", row)]


def code_value(cell):
    if cell == "(empty)":
        return ""
    match = re.fullmatch(r"`([^`]*)`", cell)
    return match.group(1).replace("\\|", "|") if match else None


def check_tables(name, region, problems):
    table = dict(guide.GUIDE.get(name, {}).get("table", []))
    shown = set()
    for row in ROW_RE.findall(region):
        parts = cells(row)
        token = code_value(parts[0]) if parts else None
        if token is None or token not in table or len(parts) < 2:
            continue
        value = code_value(parts[-1])
        shown.add(token)
        if value != table[token]:
            problems.append("%s: the table shows %s as %r, the case expects %r"
                            % (name, token, value, table[token]))
    for token in table:
        if token not in shown:
            problems.append("%s: %s is not in the guide's table" % (name, token))
    return len(shown)


def check(guide_text):
    cases = {c["name"]: c for c in guide.CASES}
    problems = []
    seen = {}
    for match in REGION_RE.finditer(guide_text):
        name, region = match.group(1), match.group(2)
        if name not in cases:
            problems.append("the guide shows %s, which guide.py does not have" % name)
            continue
        seen[name] = seen.get(name, 0) + 1
        compared = check_tables(name, region, problems)
        for fence in FENCE_RE.finditer(region):
            role, shown = fence.group(2), fence.group(3)
            compared += 1
            try:
                want = expected_block(cases[name], role)
            except (KeyError, ValueError) as error:
                problems.append("%s: block %s: %s" % (name, role, error))
                continue
            # A message without a final line break still ends its block with one.
            if role in ("stdout", "stderr") and not want.endswith("\n"):
                want += "\n"
            if shown != want:
                problems.append("%s: block %s differs\n    guide: %r\n    case:  %r"
                                % (name, role, shown, want))
        if not compared:
            problems.append("%s: the guide's example shows nothing that is checked" % name)
    for name in cases:
        if name.startswith("guide_") and seen.get(name, 0) != 1:
            problems.append("%s is shown %d times in the guide (once wanted)"
                            % (name, seen.get(name, 0)))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--guide", default=os.path.join(ROOT, "docs", "guide.md"))
    options = parser.parse_args()
    with open(options.guide, encoding="utf-8") as f:
        problems = check(f.read())
    for problem in problems:
        print(problem)
    shown = len([c for c in guide.CASES if c["name"].startswith("guide_")])
    print("%s: %d problems, %d examples" % (os.path.relpath(options.guide, ROOT),
                                           len(problems), shown))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
