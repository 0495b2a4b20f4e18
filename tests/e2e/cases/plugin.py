""""$!" expressions answered by the test plug-in (tests/plugin/folio_wdx.c).

The plug-in is built into plugin/ below the build folder, where the program
does not find it by itself; a case that wants it copies it into the case
folder, the current directory of the run, and runs a copy of the program
there (the current folder alone is not searched for the library). Its call log, plugin.log, is
written there too (ZELK_PLUGIN_LOG), so that each case checks which entry
point was called, with which arguments, and how often; the 32-bit program
passes the same log only if it calls the __stdcall exports correctly.
"""

from case_support import ABSENT, from_build, kept_batch, lines

PLUGIN = {"FOLIO_WDX.wdx": from_build("plugin/FOLIO_WDX.wdx")}
LOG = {"ZELK_PLUGIN_LOG": "plugin.log"}


def log(*calls):
    """The plug-in's log: each call numbered from 1, line feeds only."""
    return b"".join(b"%d %s\n" % (i, c.encode("latin-1")) for i, c in enumerate(calls, 1))


def formatted(file, expression):
    return "GetFormattedValue file=%s expression=%s size=8192" % (file, expression)


def column(file, field):
    return "ContentGetValue file=%s field=%d unit=0 size=8192 flags=1" % (file, field)


A = "C:\\a\\b.txt"
C = "C:\\My Files\\c d.txt"

CASES = [
    {
        # Column, alternate file, a three-letter non-number, one expression
        # twice and an unclosed one, for two entries: each entry asks about
        # its own file, and each distinct expression once.
        "name": "plugin_expressions",
        "list": b"C:\\a\\b.txt\r\n\"C:\\My Files\\c d.txt\"\r\n",
        "files": PLUGIN,
        "env": LOG,
        "args": ["-kxq", "{list}", "c=$!12$!", "o=$!Size [C:\\other.txt]$!", "a=$!abc$!",
                 "t=$!Name$!/$!Name$!", "u=$!rest of line"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines(
            "c=col11 o=[Size |C:\\other.txt] a= t=[Name|%s]/[Name|%s] u=[rest of line|%s]"
            % (A, A, A),
            "c=col11 o=[Size |C:\\other.txt] a= t=[Name|%s]/[Name|%s] u=[rest of line|%s]"
            % (C, C, C)),
        "expect_files": {"plugin.log": log(
            column(A, 11), formatted("C:\\other.txt", "Size "), formatted(A, "Name"),
            formatted(A, "rest of line"),
            column(C, 11), formatted("C:\\other.txt", "Size "), formatted(C, "Name"),
            formatted(C, "rest of line"))},
    },
    {
        # "%" doubled for the command interpreter; "$f" from the plug-in is
        # written as it stands; an answer of 1 brings exactly one more call;
        # a library that fills the whole result buffer gives 8191 bytes.
        "name": "plugin_special_values",
        "list": b"C:\\a\\b.txt\r\n",
        "files": PLUGIN,
        "env": LOG,
        "args": ["-kxq", "{list}", "p=$!%Percent%$!", "d=$!%Dollar%$!", "g=$!%Again%$!",
                 "n=$!99$!", "f=$!%Fill%$!"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("p=50%% d=$f g=again n=col98 f=" + "u" * 8191),
        "expect_files": {"plugin.log": log(
            formatted(A, "%Percent%"), formatted(A, "%Dollar%"),
            formatted(A, "%Again%"), formatted(A, "%Again%"),
            column(A, 98), column(A, 98), formatted(A, "%Fill%"))},
    },
    {
        # Only the per-file part is searched: the pre and end parts keep
        # their expressions as written.
        "name": "plugin_pre_and_end_parts_unchanged",
        "list": b"C:\\a\\b.txt\r\n",
        "files": PLUGIN,
        "env": LOG,
        "args": ["-kxq", "{list}", "pre$!12$!", "$(", "x$!12$!", ")$", "end$!12$!"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("pre$!12$!", "xcol11", "end$!12$!"),
        "expect_files": {"plugin.log": log(column(A, 11))},
    },
    {
        # A file name in brackets made of "$f" reaches the library as the
        # entry is named, not with its "$" hidden and its "%" doubled.
        "name": "plugin_bracket_name_is_the_real_name",
        "list": b"C:\\x\\c$d%e.txt\r\n",
        "files": PLUGIN,
        "env": LOG,
        "args": ["-kxq", "{list}", "$!Name:x%[$f]$!"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[Name:x%%|C:\\x\\c$d%%e.txt]"),
        "expect_files": {"plugin.log": log(formatted("C:\\x\\c$d%e.txt", "Name:x%"))},
    },
    {
        "name": "plugin_keep_percent",
        "list": b"C:\\a\\b.txt\r\n",
        "files": PLUGIN,
        "env": LOG,
        "args": ["-kxQ", "{list}", "p=$!%Percent%$!"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("p=50%"),
        "expect_files": {"plugin.log": log(formatted(A, "%Percent%"))},
    },
    {
        # Without the library an expression gives the empty text, silently.
        "name": "plugin_missing_library",
        "list": b"C:\\a\\b.txt\r\n",
        "env": LOG,
        "args": ["-kxq", "{list}", "x$!%Name%$!y", "$!12$!z"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines("xy z"),
        "expect_files": {"plugin.log": ABSENT},
    },
    {
        # Nine values of 8000 bytes cannot all fit the 65535-byte line: the
        # ninth is dropped, and no expression is asked for twice.
        "name": "plugin_value_too_big",
        "list": b"C:\\a\\b.txt\r\n",
        "files": PLUGIN,
        "env": LOG,
        "args": ["-kxq", "{list}", "".join("$!%%Big%%%d$!" % i for i in range(1, 10)) + "|end"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("b" * 64000 + "|end"),
        "expect_files": {"plugin.log": log(
            *(formatted(A, "%%Big%%%d" % i) for i in range(1, 10)))},
    },
]

# The library is found beside the program, never in the current folder alone.
for _case in CASES:
    if "FOLIO_WDX.wdx" in _case.get("files", {}):
        _case["copy_exe"] = True
