"""Filtered cmd= lines of a named command: which lines each entry gets.

Every case keeps the batch file and does not launch it (-kx), with automatic
quoting off (q) so that the lines read as written."""

import re

from case_support import DIR, Regex, fixture, kept_batch, lines


def kept(told):
    """Standard error of a run with k: what it told, then the kept file's name."""
    return kept_batch(told.replace("\n", "\r\n").encode("latin-1") if isinstance(told, str) else told)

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
    {
        # "*" keeps its longest run after which the rest matches.
        "name": "filters_star_longest_run",
        "files": {"defs.ini": definition("<z:A.*Z>echo AZ $n",
                                         "<!z:A.*Z>echo not $n",
                                         "<n:.*\\.txt>echo text $n",
                                         "<n:.*x>echo x $n",
                                         "<z:.*s>echo s $n")},
        "list": b"AzZ.txt\r\n.txt.txt\r\nxbox\r\nsales.doc\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo AZ AzZ.txt", "echo text AzZ.txt",
                             "echo not .txt.txt", "echo text .txt.txt",
                             "echo not xbox", "echo x xbox",
                             "echo not sales.doc", "echo s sales.doc"),
    },
    {
        # An alternative that matches a prefix gives way to a later one when
        # the rest of the pattern needs it.
        "name": "filters_alternatives_backtrack",
        "files": {"defs.ini": definition("<doc|docx>echo word $n",
                                         "<e:htm|html>echo web $n",
                                         "<!e:htm|html>echo other $n")},
        "list": b"a.doc\r\nb.docx\r\nc.html\r\nd.htm\r\ne.htmlx\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo word a.doc", "echo other a.doc",
                             "echo word b.docx", "echo other b.docx",
                             "echo web c.html", "echo web d.htm",
                             "echo other e.htmlx"),
    },
    {
        # A set at the end of a group's piece never takes the byte after it:
        # "([a-z]*)y" selects a name that ends in y, not every name.
        "name": "filters_set_stops_at_group_end",
        "files": {"defs.ini": definition("<z:([a-z]*)y>del $n")},
        "list": b"aaa.txt\r\naay.txt\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("del aay.txt"),
    },
    {
        # A pattern that runs out of matching steps selects the line neither
        # plain nor negated; standard error says so once per line.
        "name": "filters_pattern_out_of_steps",
        "files": {"defs.ini": definition("<n:(.*.*.*.*)y>echo plain $n",
                                         "<!n:(.*.*.*.*)y>echo negated $n",
                                         "echo all")},
        "list": b"a" * 1000 + b"\r\n" + b"a" * 1000 + b"\r\n",
        "args": ARGS,
        "status": 1,
        "stderr": kept(("Line 2 of the definition file: the filter took more than "
                   "1000000 matching steps on \"%s\" and the line was left out "
                   "(said once for this line)\n"
                   "Line 3 of the definition file: the filter took more than "
                   "1000000 matching steps on \"%s\" and the line was left out "
                   "(said once for this line)\n" % ("a" * 80, "a" * 80))),
        "batch": "temp",
        "batch_bytes": lines("echo all", "echo all"),
    },
    {
        "name": "filters_long_expression_reported",
        "files": {"defs.ini": definition("echo first", "<!e:%s>echo never" % ("a" * 508))},
        "list": b"a.txt\r\n",
        "args": ARGS,
        "status": 1,
        "stderr": kept("Line 3 of the definition file: the filter expression is longer "
                  "than 507 characters; the line selects no file\n"),
        "batch": "temp",
        "batch_bytes": lines("echo first"),
    },
    {
        # 70 selected lines of 1005 bytes pass the 65,535 bytes of an
        # entry's part: the ones that do not fit are named, once each.
        "name": "filters_part_overflow_reported",
        "files": {"defs.ini": definition(*["echo %02d %s" % (k, "x" * 997)
                                           for k in range(70)])},
        "list": b"a.txt\r\nb.txt\r\n",
        "args": ARGS,
        "status": 1,
        "stderr": kept("".join("Line %d of the definition file: left out for \"%s\": the "
                          "lines selected for it pass 65535 bytes (said once for this "
                          "line)\n" % (k + 2, "a.txt") for k in range(65, 70))),
        "batch": "temp",
        "batch_bytes": lines(*(["echo %02d %s" % (k, "x" * 997) for k in range(65)] * 2)),
    },
    {
        # Sizes with K, M, G (powers of 1024) and a decimal comma.
        "name": "filters_size_units",
        "files": {"defs.ini": definition("<s:1K>echo 1K or more $n",
                                         "<!s:1,5K>echo below 1.5K $n",
                                         "<=s:2K>echo exactly 2K $n",
                                         "<#s:1K - 2K>echo outside 1K-2K $n",
                                         "<s:1,5K-1M>echo 1.5K to 1M $n",
                                         "<s:1G>echo 1G or more $n"),
                  "small.bin": fixture(size=1023), "k.bin": fixture(size=1024),
                  "k5.bin": fixture(size=1536), "k2.bin": fixture(size=2048)},
        "list": b"small.bin\r\nk.bin\r\nk5.bin\r\nk2.bin\r\n",
        "args": ARGS,
        "status": 1,
        "stderr": kept(b""),
        "batch": "temp",
        "batch_bytes": lines("echo below 1.5K small.bin", "echo outside 1K-2K small.bin",
                             "echo 1K or more k.bin", "echo below 1.5K k.bin",
                             "echo 1K or more k5.bin", "echo 1.5K to 1M k5.bin",
                             "echo 1K or more k2.bin", "echo exactly 2K k2.bin",
                             "echo 1.5K to 1M k2.bin"),
    },
    {
        # After "ini=S S" a K is 1000 bytes.
        "name": "filters_size_units_divisor_1000",
        "files": {"defs.ini": "[Cmd]\nini=S S\ncmd=<s:1K>echo 1K or more $n\n"
                              "cmd=<=s:1,5K>echo exactly 1.5K $n\n",
                  "a.bin": fixture(size=999), "b.bin": fixture(size=1000),
                  "c.bin": fixture(size=1500)},
        "list": b"a.bin\r\nb.bin\r\nc.bin\r\n",
        "args": ARGS,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo 1K or more b.bin", "echo 1K or more c.bin",
                             "echo exactly 1.5K c.bin"),
    },
    {
        # Text that is no number and unit refuses the filter, negated or
        # not, and is named on standard error; so is a size with no number.
        "name": "filters_size_garbage_refused",
        "files": {"defs.ini": definition("<s:1KB>echo big $n",
                                         "<!s:10 bytes>echo small $n",
                                         "<s:abc>echo never $n",
                                         "echo all $n"),
                  "a.bin": fixture(size=5000), "b.bin": fixture(size=5)},
        "list": b"a.bin\r\nb.bin\r\n",
        "args": ARGS,
        "status": 1,
        "stderr": kept("Line 2 of the definition file: \"1KB\" is not a size (a number, "
                  "then K, M or G); the line selects no file\n"
                  "Line 3 of the definition file: \"10 bytes\" is not a size (a "
                  "number, then K, M or G); the line selects no file\n"
                  "Line 4 of the definition file: \"abc\" is not a size (a number, "
                  "then K, M or G); the line selects no file\n"),
        "batch": "temp",
        "batch_bytes": lines("echo all a.bin", "echo all b.bin"),
    },
]
