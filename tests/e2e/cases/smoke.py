"""A few runs of the whole program: the paths every run takes."""

from case_support import ANY, at_run_time, lines

CASES = [
    {
        "name": "smoke_missing_list_file",
        "args": ["nosuch.lst", "echo", "$f"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\nnosuch.lst\r\n\r\n\r\n",
        "stderr": b"The list file nosuch.lst cannot be opened: No such file or directory\r\n",
    },
    {
        # The date is filled in when the template is built, the path parts
        # and the counter for each entry; "$p" keeps its final backslash and
        # "$c-" is one token.
        "name": "smoke_copy_template_kept",
        "list": b"C:\\a\\b.txt\r\n",
        "args": ["-kx", "{list}", "copy", "$f", "$p\\$d_$c-$n"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": at_run_time(lambda now: lines(
            'copy "C:\\a\\b.txt" "C:\\a\\\\%s_0000b.txt"' % now.strftime("%Y%m%d"))),
    },
    {
        # Launched for real: Wine's cmd.exe runs the batch file, whose output
        # and exit status become the run's; the file is deleted afterwards.
        "name": "smoke_launch_echo",
        "list": b"C:\\a\\b.txt\r\n\"C:\\My Files\\c d.txt\"\r\n\r\n",
        "args": ["-q", "{list}", "@echo", "$n", ")$", "@exit", "/b", "7"],
        "status": 7,
        "stdout": b"b.txt\r\nc d.txt\r\n",
        "stderr": ANY,
    },
]
