"""What end-to-end case tables import: expected-value helpers and fixtures.

A case is a dict. Keys (only "name" and "args" are required):

  name          letters, digits, "_", "-", "." ; unique over all tables
  list          bytes of the list file, or None for no list file
  list_name     the list file's name in the case folder (default "list.lst")
  files         {relative path: bytes | str | fixture(...) | from_build(...) | DIR}
  args          argument words after the program; placeholders below
  stdin         bytes given on standard input (default: none, at end)
  env           extra environment variables {name: value}
  status        expected exit status (default 0); -2 means 254
  stdout        expected standard output  (default ANY)
  stderr        expected standard error   (default ANY)
  batch         where the kept batch file is: "temp" (the zelk_*.cmd this run
                left in Wine's temporary folder; it is deleted afterwards) or
                a path relative to the case folder
  batch_bytes   the batch file's expected content
  expect_files  {relative path: expected content | ABSENT | PRESENT}
  exes          which programs run the case (default ("zelk", "zelk32"))
  clipboard     bytes put on the clipboard (CF_TEXT) just before the run
  copy_exe      run a copy of the program placed in the case folder, so that
                a zelk.ini or zelkEdit.bat written there sits beside it
  timeout       seconds (default 60)

Expected content is one of: bytes (exact); str (its line feeds become CR LF,
as the program's text-mode output writes them); Regex(...) (whole match);
ANY; one_of(a, b, ...); or a function of the run (see at_run_time), for
values such as today's date.

Placeholders, replaced in args and in expected texts: {list} the list file's
name, {dir} the case folder, {exe_dir} the program's folder, {exe} the
program's path, {temp} Wine's temporary folder (no final backslash),
{build} the build folder of the program; all in Windows form (Z:\\...).
"""

import re


class _Any:
    def __repr__(self):
        return "ANY"


ANY = _Any()


class _FileState:
    def __init__(self, label):
        self.label = label

    def __repr__(self):
        return self.label


ABSENT = _FileState("ABSENT")   # the file must not exist after the run
PRESENT = _FileState("PRESENT")  # the file must exist, content not compared
DIR = _FileState("DIR")          # in "files": create a folder


class Regex:
    """Expected text given as a regular expression over the whole output."""

    def __init__(self, pattern, flags=re.DOTALL):
        self.pattern = pattern.encode("latin-1") if isinstance(pattern, str) else pattern
        self.flags = flags

    def __repr__(self):
        return "Regex(%r)" % self.pattern


class OneOf:
    """Any of several expected values matches."""

    def __init__(self, *choices):
        self.choices = choices

    def __repr__(self):
        return "one_of(%s)" % ", ".join(repr(c) for c in self.choices)


def one_of(*choices):
    return OneOf(*choices)


class Fixture:
    def __init__(self, data, size, mtime, atime):
        self.data = data
        self.size = size
        self.mtime = mtime
        self.atime = atime


def fixture(data=b"", size=None, mtime=None, atime=None):
    """A file to create: its bytes, or a size (a sparse file of zero bytes),
    and optional modification / access times (seconds since 1970, or a
    datetime)."""
    if isinstance(data, str):
        data = data.encode("latin-1")
    return Fixture(data, size, mtime, atime)


class BuildFile:
    def __init__(self, path):
        self.path = path


def from_build(path):
    """A file copied from the program's build folder, e.g. a test plug-in."""
    return BuildFile(path)


def crlf(text):
    """Text as the program writes it in text mode: every line feed a CR LF.
    Useful for "$"-heavy batch lines: crlf('copy "$f" x\\n')."""
    if isinstance(text, bytes):
        text = text.decode("latin-1")
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("latin-1")


def lines(*texts):
    """Each text followed by CR LF, joined: lines("a", "b") == b"a\\r\\nb\\r\\n"."""
    return b"".join(crlf(t) + b"\r\n" for t in texts)


def at_run_time(make):
    """Expected value that depends on the clock: make(datetime) -> expected.
    It is evaluated with the local time just before and just after the run,
    and either result matches (a run may straddle midnight)."""
    def expected(run):
        return OneOf(make(run.before), make(run.after))
    return expected


def kept_batch(before=b""):
    """Standard error of a run whose option word holds k: what the run printed
    there before, then the line that names the batch file it kept in Wine's
    temporary folder."""
    return Regex(re.escape(before) +
                 rb"The batch file is kept: {temp}\\zelk_\d+(_\d+)?\.cmd\r\n")
