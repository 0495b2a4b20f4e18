#!/usr/bin/env python3
"""Checks that the guide's "Exit statuses and messages" shows every message
of src/common/messages.cpp, and no message that the table does not hold.

  check_messages.py [--guide docs/guide.md] [--table src/common/messages.cpp]
  check_messages.py --self-test

A row of the table gives, last, how the guide shows the message ("shown",
its forms separated by "\\n"). In the guide's section 11, a message is a
code span (`...`) holding a blank in a table column headed "message" or
"line". Both sets must be equal. --self-test proves the check can fail.
"""

import argparse
import ast
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

ROW_RE = re.compile(r"\{(kMsg\w+),\s*(kTo\w+),\s*(k\w+Text),\s*((?:\"(?:[^\"\\]|\\.)*\"\s*)+),"
                    r"\s*((?:\"(?:[^\"\\]|\\.)*\"\s*)+)\}", re.DOTALL)
LITERAL_RE = re.compile(r"\"((?:[^\"\\]|\\.)*)\"")
SPAN_RE = re.compile(r"`([^`]+)`")
MESSAGE_COLUMNS = ("message", "line")


def c_string(pieces):
    """The value of adjacent C string literals (the escapes the table uses)."""
    return ast.literal_eval('"' + "".join(LITERAL_RE.findall(pieces)) + '"')


# What a printf conversion of the table may print, as the guide shows it: a
# number or the placeholder N, a byte in hexadecimal or the placeholder NN,
# one character, any text.
CONVERSION_RE = re.compile(r"%(?:\.\d+|0\d+)?(l?d|X|c|s|%)")
CONVERSION_SHOWN = {"d": r"(?:-?[0-9]+|N)", "ld": r"(?:-?[0-9]+|N)", "X": r"(?:[0-9A-F]+|NN)",
                    "c": r".", "s": r".*", "%": "%"}
# The filter messages follow the line's own prefix, which the guide shows
# with them.
LINE_PREFIX = r"(?:Line N of the definition file: )?"


def shown_matches_format(form, fmt):
    """True when the guide's form is what the format prints (placeholders for
    its arguments), or, for a system text shown alone, the format's start."""
    if fmt.startswith(form):
        return True
    pattern, at = LINE_PREFIX, 0
    body = fmt[:-1] if fmt.endswith("\n") else fmt
    for match in CONVERSION_RE.finditer(body):
        pattern += re.escape(body[at:match.start()]) + CONVERSION_SHOWN[match.group(1)]
        at = match.end()
    pattern += re.escape(body[at:])
    return re.fullmatch(pattern, form, re.DOTALL) is not None


def format_mismatches(source):
    """Rows whose guide form is not what their format prints."""
    problems = []
    for match in ROW_RE.finditer(source):
        fmt = c_string(match.group(4))
        for form in c_string(match.group(5)).split("\n"):
            if not shown_matches_format(form, fmt):
                problems.append(f"{match.group(1)}: prints {fmt!r}, the guide shows `{form}`")
    return problems


def table_messages(source):
    shown = {}
    for match in ROW_RE.finditer(source):
        for form in c_string(match.group(5)).split("\n"):
            shown[form] = match.group(1)
    return shown


def section_11(guide):
    start = guide.find("\n## 11.")
    if start < 0:
        raise SystemExit("check_messages: docs/guide.md has no section 11")
    end = guide.find("\n## ", start + 1)
    return guide[start:end if end >= 0 else len(guide)]


def cells(line):
    # A "|" inside a cell is written "\|".
    parts = re.split(r"(?<!\\)\|", line.strip())[1:-1]
    return [part.strip().replace("\\|", "|") for part in parts]


def guide_messages(section):
    found = set()
    header = None
    for line in section.split("\n"):
        if not line.startswith("|"):
            header = None
            continue
        row = cells(line)
        if header is None:
            header = [cell.lower() for cell in row]
            continue
        if all(set(cell) <= set("-: ") for cell in row):
            continue
        for name, cell in zip(header, row):
            if name not in MESSAGE_COLUMNS:
                continue
            for span in SPAN_RE.findall(cell):
                if " " in span.strip() or span.startswith(" "):
                    found.add(span)
    return found


def differences(source, guide):
    table = table_messages(source)
    shown = guide_messages(section_11(guide))
    problems = []
    for form in sorted(set(table) - shown):
        problems.append(f"{table[form]}: not in the guide's section 11: `{form}`")
    for form in sorted(shown - set(table)):
        problems.append(f"in the guide's section 11 but in no row of the table: `{form}`")
    problems += format_mismatches(source)
    rows = len(set(table.values()))
    written = len(re.findall(r"\{kMsg\w+,", source))
    if rows == 0 or rows != written:
        problems.append(f"read {rows} of the {written} rows of the message table")
    return problems


def self_test(source, guide):
    """The check must fail when either side loses a message."""
    assert not differences(source, guide), "the real files must pass first"
    first = next(iter(table_messages(source)))
    spaced = "`" + first + "`"
    assert spaced in guide, first
    assert differences(source, guide.replace(spaced, "`something else`", 1))
    assert differences(source.replace('"Out of memory for the cmd= lines"}',
                                      '"Out of memory for cmd= lines"}'), guide)
    # A format reworded without its guide form is a difference too.
    assert differences(source.replace('"The list file %s cannot be opened: %s\\n"',
                                      '"The list file %s could not be opened: %s\\n"'), guide)
    assert differences(source.replace('"The parameters are longer than %d characters\\n"',
                                      '"The parameters are longer than %d bytes\\n"'), guide)
    assert differences(source.replace('"The last byte of the list (0x%02X) is half',
                                      '"The final byte of the list (0x%02X) is half'), guide)
    print("check_messages: self-test passed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--guide", default=os.path.join(ROOT, "docs", "guide.md"))
    parser.add_argument("--table", default=os.path.join(ROOT, "src", "common", "messages.cpp"))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    with open(args.table, encoding="utf-8") as f:
        source = f.read()
    with open(args.guide, encoding="utf-8") as f:
        guide = f.read()
    if args.self_test:
        self_test(source, guide)
        return 0
    problems = differences(source, guide)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check_messages: {len(problems)} difference(s) between the message table "
              "and the guide", file=sys.stderr)
        return 1
    print(f"check_messages: the guide shows all {len(table_messages(source))} message forms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
