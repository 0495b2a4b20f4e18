"""The run from start to end with a template written on the command line:
parts, quoting, list lines, entry forms, and the failure exits."""

from case_support import ABSENT, ANY, PRESENT, at_run_time, kept_batch, lines

LONG = b"C:\\" + b"x" * 1021          # 1024 characters with the drive
AT_LIMIT = b"C:\\" + b"y" * 1020      # exactly 1023 characters


def today(fmt):
    return at_run_time(lambda now: now.strftime(fmt))


CASES = [
    {
        # The words of one template split into three parts; "$n" and "$p"
        # are quoted because they hold a "$".
        "name": "spine_three_parts",
        "list": b"C:\\a\\b.txt\r\nC:\\c\\d.txt\r\n",
        "args": ["-kx", "{list}", "echo", "--START--", "$(", "echo", "the", "file", "is", "$n",
                 "in", "$p", ")$", "echo", "--END--"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("echo --START--",
                             'echo the file is "b.txt" in "C:\\a\\"',
                             'echo the file is "d.txt" in "C:\\c\\"',
                             "echo --END--"),
    },
    {
        # "$;" ends a line inside the per-file part; the blank before it stays.
        "name": "spine_line_separator",
        "list": b"C:\\a\\b.txt\n",
        "args": ["-kx", "{list}", "copy", "$f", "$p\\S1", "$;", "copy", "$f", "$p\\S2"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines('copy "C:\\a\\b.txt" "C:\\a\\\\S1" ',
                             'copy "C:\\a\\b.txt" "C:\\a\\\\S2"'),
    },
    {
        # LF and CR LF line ends, quotes around a name, trailing slashes, blank
        # lines (not counted), and a last line without a line break.
        "name": "spine_list_lines",
        "list": b"C:\\one.txt\n\"C:\\My Files\\a b.txt\"\r\n   \r\n\nC:\\dir\\\\/\r\n\"C:\\last one.txt\"",
        "args": ["-kxq", "{list}", "echo", "$c-", "[$f]"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo 0000 [C:\\one.txt]",
                             "echo 0001 [C:\\My Files\\a b.txt]",
                             "echo 0002 [C:\\dir]",
                             "echo 0003 [C:\\last one.txt]"),
    },
    {
        # Only blank lines: the pre and end parts are written, nothing runs,
        # and the status is 0.
        "name": "spine_blank_list",
        "list": b"\r\n   \r\n\t\r\n",
        "args": ["-k", "{list}", "echo", "pre", "$(", "echo", "$f", ")$", "echo", "end", "$i-"],
        "status": 0,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("echo pre", 'echo end "-1"'),
    },
    {
        "name": "spine_empty_list",
        "list": b"",
        "args": ["{list}", "echo", "$f"],
        "status": 0,
        "stdout": b"",
    },
    {
        # A line longer than 1023 characters is reported and skipped whole:
        # it is no entry, and the counter goes on from the entries before it.
        "name": "spine_long_line_skipped",
        "list": b"C:\\a.txt\r\n" + LONG + b"\r\n" + AT_LIMIT + b"\r\n",
        "args": ["-kxq", "{list}", "echo", "$i", "$n"],
        "status": 1,
        "stderr": kept_batch(b"Line 2 of the list is longer than 1023 characters and was skipped\r\n"),
        "batch": "temp",
        "batch_bytes": lines("echo 0 a.txt", "echo 1 " + "y" * 1020),
    },
    {
        # A line holding a NUL byte or a control character is no file name:
        # it is reported and skipped (acting on the text before the NUL would
        # touch a file that was never listed). Other bytes pass through.
        "name": "spine_binary_list",
        "list": b"C:\\a\x00zzz\r\nC:\\\xe9t\xe9.txt\r\n\x01\x02\x03\r\nC:\\b.txt\x1a\r\nC:\\c.txt",
        "args": ["-kxq", "{list}", "echo", "$i", "[$n]"],
        "status": 1,
        "stderr": kept_batch(lines(
            "Line 1 of the list holds a control character and was skipped",
            "Line 3 of the list holds a control character and was skipped",
            "Line 4 of the list holds a control character and was skipped")),
        "batch": "temp",
        "batch_bytes": lines("echo 0 [\xe9t\xe9.txt]", "echo 1 [c.txt]"),
    },
    {
        # "%" doubles in entries (the interpreter reads "%%" as "%"), not in
        # the template; "$" in a name is literal. Q keeps single "%".
        "name": "spine_percent_and_dollar",
        "list": b"C:\\50%\\cost$f.txt\r\n",
        "args": ["-kx", "{list}", "echo", "%%x", "$f", "$$n"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines('echo %%x "C:\\50%%\\cost$f.txt" "cost$f.txt"'),
    },
    {
        "name": "spine_keep_percent",
        "list": b"C:\\50%\\a.txt\r\n",
        "args": ["-kxQ", "{list}", "echo", "$f"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo C:\\50%\\a.txt"),
    },
    {
        # Build-time tokens: "$$" protects one pass, parameters do nothing
        # outside named commands, counters wait for the entry.
        "name": "spine_build_time_tokens",
        "list": b"C:\\a\\b.txt\r\n",
        "args": ["-kxq", "{list}", "echo", "$$$$f", "$$D", "$1", "$d", "$L", "$i-$c$C", "$I$I"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": at_run_time(lambda now: lines(
            "echo $f $D $1 %s {list} 00000000000000  < <" % now.strftime("%Y%m%d"))),
    },
    {
        # A word that would grow past 8192 bytes keeps its token.
        "name": "spine_word_capacity",
        "list": b"C:\\a.txt\r\n",
        "args": ["-kxq", "{list}", "a" * 8185 + "$Y", "b" * 8189 + "$Y"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": today("a" * 8185 + "%Y" + " " + "b" * 8189 + "$Y\r\n"),
    },
    {
        # The list read from standard input.
        "name": "spine_list_from_stdin",
        "stdin": b"C:\\in\\put.txt\r\n",
        "args": ["-kxq", "-", "echo", "$n"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo put.txt"),
    },
    {
        # An option word without a list file after the definition file name.
        "name": "spine_missing_list_argument",
        "list": None,
        "args": ["-I", "other.ini"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\n\r\n\r\n\r\n",
    },
    {
        "name": "spine_named_command_without_file",
        "list": b"C:\\a.txt\r\n",
        "args": ["-I", "nosuch.ini", "{list}", "Cmd"],
        "status": -2,
        "stdout": b"",
        "stderr": b"No definition file nosuch.ini\r\nCan not find Command in ini file \r\n",
    },
    {
        # A token slip on the command line is told once and written as it
        # stands; "$1" is no token without a named command.
        "name": "spine_unknown_token_is_told",
        "list": b"C:\\a.txt\r\nC:\\b.txt\r\n",
        "args": ["-qx", "{list}", "ren", "$f", "$d_$N", "$1", "$$N", "$N"],
        "status": 1,
        "stdout": b"",
        "stderr": lines('"$N" is no token and is written as it stands ("$$" writes a "$")',
                        '"$1" is no token and is written as it stands ("$$" writes a "$")'),
    },
    {
        # A UTF-16 list (PowerShell 5's ">" writes one) is read as UTF-8,
        # from a file and from standard input alike, and its script runs.
        "name": "spine_utf16_list_is_read",
        "list": "C:\\a.txt\r\n".encode("utf-16"),
        "args": ["-q", "{list}", "@type", "nul", "$O$n.made"],
        "status": 0,
        "stdout": b"",
        "stderr": b"",
        "expect_files": {"a.txt.made": PRESENT},
    },
    {
        "name": "spine_utf16_list_from_stdin",
        "list": None,
        "stdin": "C:\\a.txt\r\n".encode("utf-16"),
        "args": ["-q", "-", "@type", "nul", "$O$n.made"],
        "status": 0,
        "stdout": b"",
        "stderr": b"",
        "expect_files": {"a.txt.made": PRESENT},
    },
    {
        # A list on standard input longer than one block of the reader,
        # with a line split across blocks and an end-of-file mark.
        "name": "spine_stdin_many_blocks",
        "list": None,
        "stdin": b"".join(b"C:\\dir\\file%05d.txt\r\n" % i for i in range(6000)) + b"\x1a",
        "args": ["-kxq", "-", "echo", "$n"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines(*("echo file%05d.txt" % i for i in range(6000))),
    },
]
