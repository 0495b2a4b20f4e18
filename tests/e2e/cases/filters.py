"""Filtered cmd= lines of a named command: which lines each entry gets.

Every case keeps the batch file and does not launch it (-kx), with automatic
quoting off (q) so that the lines read as written."""

import re

from case_support import DIR, Regex, fixture, lines

ARGS = ["-kxqI", "defs.ini", "{list}", "Cmd"]


def definition(*cmd_lines):
    return "[Cmd]\n" + "".join("cmd=%s\n" % line for line in cmd_lines)


def debug_lines(*pairs):
    """The two debug lines of each slot, anywhere in standard output."""
    text = "".join("[DEBUG-Prepare] Line %d Topic %s Test %d\r\n"
                   "[DEBUG-Prepare] Filter %s\r\n" % pair for pair in pairs)
    return Regex(".*" + re.escape(text) + ".*")


CASES = [
    {
        # The default topic is the extension; any letter case, whole text.
        "name": "filters_extension",
        "files": {"defs.ini": definition("<txt|doc>echo T $n", "echo all $n")},
        "list": b"a.txt\r\nb.DOC\r\nc\r\nd.txts\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo T a.txt", "echo all a.txt",
                             "echo T b.DOC", "echo all b.DOC",
                             "echo all c", "echo all d.txts"),
    },
    {
        "name": "filters_name_and_drive",
        "files": {"defs.ini": definition("<z:A.*Z>echo AZ $n",
                                         "<!z:A.*Z>echo not $n",
                                         "<v:A|B|E>echo drive $n")},
        "list": b"abcz.txt\r\nAbc.txt\r\nB:\\x\\aqz\r\nC:\\x\\y\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo AZ abcz.txt", "echo not Abc.txt",
                             "echo AZ aqz", "echo drive aqz", "echo not y"),
    },
    {
        # Odd/even and modulo count from 1, the index test from 0; a modulo
        # divisor of 0 selects nothing, negated everything.
        "name": "filters_position",
        "files": {"defs.ini": definition("<O:>echo odd $n",
                                         "<P:>echo even $n",
                                         "<o:3 0>echo third $n",
                                         "<i:1 - 2>echo range $n",
                                         "<!i:1 - 4>echo outside $n",
                                         "<o:0 1>echo never $n",
                                         "<!o:0 1>echo always $n")},
        "list": b"e1\r\ne2\r\ne3\r\ne4\r\ne5\r\ne6\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo odd e1", "echo outside e1", "echo always e1",
                             "echo even e2", "echo range e2", "echo always e2",
                             "echo odd e3", "echo third e3", "echo range e3", "echo always e3",
                             "echo even e4", "echo always e4",
                             "echo odd e5", "echo always e5",
                             "echo even e6", "echo third e6", "echo outside e6",
                             "echo always e6"),
    },
    {
        "name": "filters_kind",
        "files": {"defs.ini": definition("<F:>echo file $n", "<D:>echo folder $n",
                                         "<E:>echo missing $n", "<!F:>echo notfile $n"),
                  "a.txt": b"x", "sub": DIR},
        "list": b"a.txt\r\nsub\r\nmissing.txt\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo file a.txt",
                             "echo folder sub", "echo notfile sub",
                             "echo missing missing.txt", "echo notfile missing.txt"),
    },
    {
        # Size and kind tests ask the file system about the list line itself:
        # the "%" doubled for the interpreter is not part of the file's name.
        "name": "filters_percent_in_name",
        "files": {"defs.ini": definition("<F:>echo file $n", "<s:5>echo big $n"),
                  "50%.txt": fixture(size=10)},
        "list": b"50%.txt\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo file 50%%.txt", "echo big 50%%.txt"),
    },
    {
        # "!s" and "=s" read a single number; "#s" with a range is outside it.
        "name": "filters_size",
        "files": {"defs.ini": definition("<s:1024>echo big $n",
                                         "<!s:1024>echo below $n",
                                         "<=s:1.0E1>echo ten $n",
                                         "<#s:1024 - 4096>echo outside $n",
                                         "<s:1024-4096>echo within $n"),
                  "small.txt": fixture(size=10), "big.bin": fixture(size=2000),
                  "huge.bin": fixture(size=5000)},
        "list": b"small.txt\r\nbig.bin\r\nhuge.bin\r\nmissing.txt\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo below small.txt", "echo ten small.txt",
                             "echo outside small.txt",
                             "echo big big.bin", "echo within big.bin",
                             "echo big huge.bin", "echo outside huge.bin",
                             "echo below missing.txt", "echo outside missing.txt"),
    },
    {
        # Without ">" the line keeps its "<" text: a pattern topic then never
        # selects it, the negated one always does.
        "name": "filters_unclosed_prefix",
        "files": {"defs.ini": definition("<txt echo never", "<!e:txt echo always")},
        "list": b"a.txt\r\nb.doc\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("<!e:txt echo always", "<!e:txt echo always"),
    },
    {
        "name": "filters_debug_lines",
        "files": {"defs.ini": definition("<txt>echo T", "<!s:1024>echo S", "echo all")},
        "list": b"a.txt\r\n",
        "args": ["-dkxqI", "defs.ini", "{list}", "Cmd"],
        "stdin": b"\r\n\r\n",
        "status": 1,
        "stdout": debug_lines((0, "e", 1, "(null)"), (1, "<", 20, "1024"),
                              (2, "*", 0, "(null)")),
        "batch": "temp",
        "batch_bytes": lines("echo T", "echo S", "echo all"),
    },
]
