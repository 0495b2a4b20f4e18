"""The built-in manual: shown for no argument or one option word, all of it
on standard error, then one character read from standard input."""

import os

from case_support import kept_batch

# The reviewed text, with "{programPath}" where the program's path goes.
with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                       "fixtures", "usage.txt"), encoding="latin-1") as _f:
    USAGE = _f.read().replace("{programPath}", "{exe}")

CASES = [
    {
        # Standard input at its end: the program does not wait.
        "name": "usage_no_arguments",
        "args": [],
        "status": 1,
        "stdout": b"",
        "stderr": USAGE,
    },
    {
        "name": "usage_lone_option_word",
        "args": ["-d"],
        "status": 1,
        "stdout": b"",
        "stderr": USAGE,
    },
    {
        "name": "usage_lone_dash",
        "args": ["-"],
        "stdin": b"a.txt\r\n",
        "status": 1,
        "stdout": b"",
        "stderr": USAGE,
    },
    {
        # An answer on standard input ends the wait the same way.
        "name": "usage_answered_with_enter",
        "args": ["-kx1252"],
        "stdin": b"\r\n",
        "status": 1,
        "stdout": b"",
        "stderr": USAGE,
    },
    {
        # Two arguments are a run, even with an option word first: an empty
        # template writes an empty line for the entry.
        "name": "usage_not_for_two_arguments",
        "list": b"a.txt\r\n",
        "args": ["-kx", "{list}"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": b"\r\n",
    },
    {
        # "/?" is where Windows users look for help; no list can be named so.
        "name": "usage_question_mark",
        "args": ["/?"],
        "status": 1,
        "stdout": b"",
        "stderr": USAGE,
    },
    {
        "name": "usage_question_mark_before_words",
        "args": ["/?", "copy", "$f", "D:\\x"],
        "status": 1,
        "stdout": b"",
        "stderr": USAGE,
    },
]
