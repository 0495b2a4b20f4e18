"""The clipboard text ("$K"), read once at start."""

from case_support import lines

CASES = [
    {
        "name": "clipboard_text",
        "clipboard": b"C:\\target dir",
        "list": b"C:\\a.txt\r\n",
        "args": ["-kx", "{list}", "copy", "$f", "$K"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines('copy "C:\\a.txt" "C:\\target dir"'),
    },
    {
        # The value is expanded by the rows after it: at build time the
        # counters are off, so "$i" waits for the entry.
        "name": "clipboard_token_inside",
        "clipboard": b"n$i",
        "list": b"C:\\a.txt\r\nC:\\b.txt\r\n",
        "args": ["-kxq", "{list}", "echo", "$K"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo n0", "echo n1"),
    },
    {
        # 511 bytes fit; 512 do not and give the empty text.
        "name": "clipboard_at_limit",
        "clipboard": b"k" * 511,
        "list": b"C:\\a.txt\r\n",
        "args": ["-kxq", "{list}", "echo", "[$K]"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo [" + "k" * 511 + "]"),
    },
    {
        "name": "clipboard_over_limit",
        "clipboard": b"k" * 512,
        "list": b"C:\\a.txt\r\n",
        "args": ["-kxq", "{list}", "echo", "[$K]"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo []"),
    },
]
