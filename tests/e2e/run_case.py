#!/usr/bin/env python3
"""Runs end-to-end cases against the real zelk.exe / zelk32.exe under Wine.

  run_case.py                         every case, with every built program
  run_case.py --exe build/win64/zelk.exe --case NAME [--case NAME ...]
  run_case.py -k SUBSTRING            the cases whose name contains it
  run_case.py --exe PROGRAM --list    the names of the cases for PROGRAM

Cases come from tests/e2e/cases/*.py, each of which exposes a list CASES of
dicts (keys: see case_support.py). Every case runs in a fresh folder
build/e2e/<program>/<case>/, which is also its current folder.
"""

import argparse
import datetime
import difflib
import fcntl
import glob
import importlib.util
import os
import pwd
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from case_support import (ABSENT, ANY, DIR, PRESENT, BuildFile, Fixture,  # noqa: E402
                          OneOf, Regex, crlf)

WINE_RUN = os.path.join(ROOT, "cmake", "wine-run.sh")
DEFAULT_EXES = [os.path.join(ROOT, "build", "win64", "zelk.exe"),
                os.path.join(ROOT, "build", "win32", "zelk32.exe")]
NAME_RE = re.compile(r"^[A-Za-z0-9_.-]+$")
KNOWN_KEYS = {"name", "list", "list_name", "files", "args", "stdin", "env", "status",
              "stdout", "stderr", "batch", "batch_bytes", "expect_files", "exes",
              "copy_exe", "timeout", "note", "clipboard"}


# --- Loading the tables ------------------------------------------------------

def load_cases():
    cases = []
    seen = {}
    for path in sorted(glob.glob(os.path.join(HERE, "cases", "*.py"))):
        module_name = "e2e_cases_" + os.path.splitext(os.path.basename(path))[0]
        module_spec = importlib.util.spec_from_file_location(module_name, path)
        module = importlib.util.module_from_spec(module_spec)
        module_spec.loader.exec_module(module)
        table = getattr(module, "CASES", None)
        if not isinstance(table, list):
            raise SystemExit("%s: no list CASES" % path)
        for case in table:
            check_case(case, path, seen)
            cases.append(case)
    return cases


def check_case(case, path, seen):
    name = case.get("name")
    where = "%s: case %r" % (os.path.relpath(path, ROOT), name)
    if not isinstance(name, str) or not NAME_RE.match(name):
        raise SystemExit(where + ": the name must be letters, digits, '_', '-' or '.'")
    if name in seen:
        raise SystemExit(where + ": the name is also used in " + seen[name])
    seen[name] = os.path.relpath(path, ROOT)
    unknown = set(case) - KNOWN_KEYS
    if unknown:
        raise SystemExit(where + ": unknown keys " + ", ".join(sorted(unknown)))
    if "args" not in case:
        raise SystemExit(where + ": no args")
    if ("batch" in case) != ("batch_bytes" in case):
        raise SystemExit(where + ": batch and batch_bytes go together")


def program_stem(exe):
    return os.path.splitext(os.path.basename(exe))[0]


def applies(case, exe):
    return program_stem(exe) in case.get("exes", ("zelk", "zelk32"))


# --- Wine paths ----------------------------------------------------------------

def wine_prefix():
    return os.environ.get("WINEPREFIX") or os.path.join(ROOT, "build", "wineprefix")


def windows_path(path):
    # Wine maps the Unix root to drive Z:.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_user():
    try:
        return pwd.getpwuid(os.getuid()).pw_name
    except KeyError:
        return os.environ.get("USER", "root")


def wine_temp_dir():
    return os.path.join(wine_prefix(), "drive_c", "users", wine_user(), "Temp")


def temp_batch_files():
    found = {}
    for path in glob.glob(os.path.join(wine_temp_dir(), "zelk_*.cmd")):
        try:
            found[path] = os.stat(path).st_mtime_ns
        except FileNotFoundError:
            pass
    return found


# --- One run -------------------------------------------------------------------

class Run:
    """What a case's expected values may look at."""

    def __init__(self, exe, folder, case):
        self.exe = exe
        self.folder = folder
        self.case = case
        self.before = None
        self.after = None
        self.placeholders = {}


def placeholders(run, exe_path):
    return {
        "{list}": run.case.get("list_name", "list.lst"),
        "{dir}": windows_path(run.folder),
        "{exe_dir}": windows_path(os.path.dirname(exe_path)),
        "{exe}": windows_path(exe_path),
        "{temp}": "C:\\users\\%s\\Temp" % wine_user(),
        "{build}": windows_path(os.path.dirname(run.exe)),
    }


def fill(text, values):
    for key, value in values.items():
        text = text.replace(key, value)
    return text


def write_file(path, content, build_dir):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if content is DIR:
        os.makedirs(path, exist_ok=True)
    elif isinstance(content, BuildFile):
        shutil.copy(os.path.join(build_dir, content.path), path)
    elif isinstance(content, Fixture):
        with open(path, "wb") as out:
            out.write(content.data)
            if content.size is not None:
                out.truncate(content.size)
        if content.mtime is not None or content.atime is not None:
            mtime = seconds(content.mtime) if content.mtime is not None else os.stat(path).st_mtime
            atime = seconds(content.atime) if content.atime is not None else mtime
            os.utime(path, (atime, mtime))
    else:
        if isinstance(content, str):
            content = content.encode("latin-1")
        with open(path, "wb") as out:
            out.write(content)


def seconds(value):
    return value.timestamp() if isinstance(value, datetime.datetime) else value


def prepare(run):
    case = run.case
    shutil.rmtree(run.folder, ignore_errors=True)
    os.makedirs(run.folder)
    build_dir = os.path.dirname(run.exe)
    exe_path = run.exe
    if case.get("copy_exe"):
        exe_path = os.path.join(run.folder, os.path.basename(run.exe))
        shutil.copy(run.exe, exe_path)
    if case.get("list") is not None:
        write_file(os.path.join(run.folder, case.get("list_name", "list.lst")), case["list"], build_dir)
    for name, content in case.get("files", {}).items():
        write_file(os.path.join(run.folder, name), content, build_dir)
    run.placeholders = placeholders(run, exe_path)
    return exe_path


def execute(run, exe_path):
    case = run.case
    args = [fill(a, run.placeholders) for a in case["args"]]
    env = dict(os.environ)
    env.update(case.get("env", {}))
    command = [WINE_RUN, exe_path] + args
    run.command = command
    # Files rather than pipes: a program that loads user32 makes Wine start
    # its desktop process, which inherits the handles and lingers for about
    # a second; a pipe would not see its end until then. They lie apart
    # from the case folders (build/e2e/<program>.streams/) so that a case
    # may check its surroundings.
    stream_dir = os.path.dirname(run.folder) + ".streams"
    os.makedirs(stream_dir, exist_ok=True)
    streams = {name: os.path.join(stream_dir, "%s.%s" % (case["name"], name))
               for name in ("stdin", "stdout", "stderr")}
    with open(streams["stdin"], "wb") as f:
        f.write(case.get("stdin", b""))
    if "clipboard" in case:
        set_clipboard(run, os.path.join(stream_dir, case["name"] + ".clipboard"), env)
    with open(streams["stdin"], "rb") as stdin, open(streams["stdout"], "wb") as stdout, \
            open(streams["stderr"], "wb") as stderr:
        run.before = datetime.datetime.now()
        process = subprocess.run(command, cwd=run.folder, stdin=stdin, stdout=stdout,
                                 stderr=stderr, env=env, timeout=case.get("timeout", 60))
        run.after = datetime.datetime.now()
    with open(streams["stdout"], "rb") as f:
        process.stdout = f.read()
    with open(streams["stderr"], "rb") as f:
        process.stderr = f.read()
    return process


def set_clipboard(run, path, env):
    """Puts the case's clipboard text in place through the build's helper
    program; the clipboard lives in the Wine server, which the cases share
    one at a time."""
    with open(path, "wb") as f:
        f.write(run.case["clipboard"])
    helper = os.path.join(os.path.dirname(run.exe), "set_clipboard.exe")
    result = subprocess.run([WINE_RUN, helper, windows_path(path)], env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=60)
    if result.returncode != 0:
        raise RuntimeError("set_clipboard.exe failed with status %d" % result.returncode)


# --- Comparing -----------------------------------------------------------------

def expected_value(expected, run):
    if callable(expected):
        expected = expected(run)
    if isinstance(expected, str):
        expected = crlf(fill(expected, run.placeholders))
    elif isinstance(expected, bytes):
        expected = fill(expected.decode("latin-1"), run.placeholders).encode("latin-1")
    elif isinstance(expected, Regex):
        escaped = {k: re.escape(v) for k, v in run.placeholders.items()}
        expected = Regex(fill(expected.pattern.decode("latin-1"), escaped), expected.flags)
    elif isinstance(expected, OneOf):
        expected = OneOf(*(expected_value(c, run) for c in expected.choices))
    return expected


def matches(expected, actual):
    if expected is ANY:
        return True
    if isinstance(expected, Regex):
        return re.fullmatch(expected.pattern, actual, expected.flags) is not None
    if isinstance(expected, OneOf):
        return any(matches(c, actual) for c in expected.choices)
    return expected == actual


def describe(label, expected, actual):
    text = ["--- %s differs" % label,
            "    expected: %r" % (expected,),
            "    actual:   %r" % (actual,)]
    if isinstance(expected, bytes) and isinstance(actual, bytes):
        diff = difflib.unified_diff(
            [repr(line) for line in expected.splitlines(True)],
            [repr(line) for line in actual.splitlines(True)],
            "expected", "actual", lineterm="", n=2)
        text.extend("    " + line for line in diff)
    return "\n".join(text)


def compare(run, result, new_batches):
    case = run.case
    problems = []

    want_status = case.get("status", 0) & 0xFF
    if result.returncode != want_status:
        problems.append("--- exit status: expected %d, actual %d" % (want_status, result.returncode))

    for label, actual in (("stdout", result.stdout), ("stderr", result.stderr)):
        expected = expected_value(case.get(label, ANY), run)
        if not matches(expected, actual):
            problems.append(describe(label, expected, actual))

    if "batch" in case:
        where = case["batch"]
        if where == "temp":
            path = max(new_batches, key=lambda p: new_batches[p]) if new_batches else None
            if len(new_batches) > 1:
                problems.append("--- several new batch files in the temporary folder: %s"
                                % sorted(new_batches))
        else:
            path = os.path.join(run.folder, where)
        check_file(problems, "batch file " + str(where), path, case["batch_bytes"], run)

    for name, expected in case.get("expect_files", {}).items():
        check_file(problems, "file " + name, os.path.join(run.folder, name), expected, run)
    return problems


def check_file(problems, label, path, expected, run):
    exists = path is not None and os.path.isfile(path)
    if expected is ABSENT:
        if exists:
            problems.append("--- %s exists but should not" % label)
        return
    if not exists:
        problems.append("--- %s was not written" % label)
        return
    if expected is PRESENT:
        return
    with open(path, "rb") as f:
        actual = f.read()
    expected = expected_value(expected, run)
    if not matches(expected, actual):
        problems.append(describe(label, expected, actual))


# --- Driving ---------------------------------------------------------------------

def run_case(case, exe):
    folder = os.path.join(ROOT, "build", "e2e", program_stem(exe), case["name"])
    run = Run(exe, folder, case)
    exe_path = prepare(run)
    # Runs started in the same second share one batch file name in the one
    # temporary folder: one case at a time per prefix, across processes.
    lock_path = wine_prefix() + ".e2e.lock"
    os.makedirs(os.path.dirname(lock_path), exist_ok=True)
    with open(lock_path, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        old = temp_batch_files()
        try:
            result = execute(run, exe_path)
        except subprocess.TimeoutExpired:
            return ["--- no exit within %s s" % case.get("timeout", 60)], run
        new = {p: m for p, m in temp_batch_files().items() if old.get(p) != m}
        try:
            problems = compare(run, result, new)
        finally:
            for path in new:
                if path not in old:
                    os.remove(path)
    if problems:
        problems.insert(0, "command: (cd %s && %s)" % (folder, " ".join(
            shell_quote(w) for w in run.command)))
        problems.append("--- stdout was: %r" % result.stdout)
        problems.append("--- stderr was: %r" % result.stderr)
    return problems, run


def shell_quote(word):
    return word if re.fullmatch(r"[A-Za-z0-9_./:=-]+", word) else "'" + word.replace("'", "'\\''") + "'"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", action="append", help="zelk.exe or zelk32.exe (repeatable)")
    parser.add_argument("--case", action="append", help="run this case (repeatable)")
    parser.add_argument("-k", dest="substring", help="run the cases whose name contains this")
    parser.add_argument("--list", action="store_true", help="print the case names and stop")
    options = parser.parse_args()

    cases = load_cases()
    exes = options.exe or [e for e in DEFAULT_EXES if os.path.exists(e)]
    if not exes:
        raise SystemExit("no program: build the win64 or win32 preset, or give --exe")

    if options.list:
        for case in cases:
            if any(applies(case, exe) for exe in exes):
                print(case["name"])
        return 0

    by_name = {c["name"]: c for c in cases}
    if options.case:
        missing = [n for n in options.case if n not in by_name]
        if missing:
            raise SystemExit("no such case: " + ", ".join(missing))
        chosen = [by_name[n] for n in options.case]
    else:
        chosen = [c for c in cases if not options.substring or options.substring in c["name"]]

    failed = 0
    ran = 0
    for exe in exes:
        exe = os.path.abspath(exe)
        if not os.path.exists(exe):
            print("FAIL %s: %s was not built" % (program_stem(exe), exe))
            failed += 1
            continue
        for case in chosen:
            if not applies(case, exe):
                continue
            ran += 1
            start = time.monotonic()
            problems, _ = run_case(case, exe)
            took = time.monotonic() - start
            if problems:
                failed += 1
                print("FAIL %s [%s] (%.2f s)" % (case["name"], program_stem(exe), took))
                print("\n".join(problems))
            else:
                print("ok   %s [%s] (%.2f s)" % (case["name"], program_stem(exe), took))
    print("%d of %d cases passed" % (ran - failed, ran))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
