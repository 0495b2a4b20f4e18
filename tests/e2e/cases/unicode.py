"""Unicode lists: a UTF-8 or UTF-16 list makes the whole run UTF-8.

Fixture names hold Greek, Cyrillic, CJK and emoji characters; the case
folder's files are made on the Linux side under those names, and Wine shows
them to the wide calls as the same names. Beside each Unicode row stands an
ANSI row of the same shape, to show that an ANSI list is read as before.
Wine's cmd.exe reads a script in the ANSI code page when no console is
attached, so the launch rows use a UTF-8 list of ASCII names.
"""

from case_support import PRESENT, kept_batch, lines

BOM8 = b"\xef\xbb\xbf"

GREEK = "\u0391\u03b8\u03ae\u03bd\u03b1"          # a Greek city
CYRILLIC = "\u041c\u043e\u0441\u043a\u0432\u0430"  # a Cyrillic one
CJK = "\u6771\u4eac"                               # two CJK characters
EMOJI = "\U0001f600"                               # outside the BMP

# One entry with three folder levels below the drive, a blank and an emoji.
ENTRY = "C:\\%s\\%s\\%s\\%s \u03c9.txt" % (GREEK, CYRILLIC, CJK, EMOJI)
NAME = "%s \u03c9.txt" % EMOJI
FOLDER = "C:\\%s\\%s\\%s\\" % (GREEK, CYRILLIC, CJK)

# The path tokens and what they give for ENTRY.
PATH_WORDS = ["$f", "$p", "$n", "$z", "$e", "$v", "$p1", "$p-1", "$p+1", "$p*1", "$p#2"]
PATH_VALUES = [ENTRY, FOLDER, NAME, "%s \u03c9" % EMOJI, "txt", "C", CJK + "\\",
               "C:\\%s\\%s\\" % (GREEK, CYRILLIC), "C:\\%s\\" % GREEK,
               "\\%s\\%s\\" % (CYRILLIC, CJK), CYRILLIC]


def utf8(text):
    return text.encode("utf-8")


def utf16(text):
    """UTF-16 little-endian with its byte order mark."""
    return b"\xff\xfe" + text.encode("utf-16-le")


def path_row(name, list_bytes, options="-kxq", list_word="{list}", stdin=None):
    case = {
        "name": name,
        "list": list_bytes if stdin is None else None,
        "args": [options, list_word] + PATH_WORDS,
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": utf8(" ".join(PATH_VALUES)) + b"\r\n",
    }
    if stdin is not None:
        case["stdin"] = stdin
    return case


CASES = [
    # --- The encodings: every form of the same list gives the same script,
    # in UTF-8 without a byte order mark.
    path_row("unicode_path_levels_utf8_mark", BOM8 + utf8(ENTRY + "\r\n")),
    path_row("unicode_path_levels_utf16_mark", utf16(ENTRY + "\r\n")),
    path_row("unicode_path_levels_utf16_no_last_break", utf16(ENTRY)),
    path_row("unicode_path_levels_u_declared", utf8(ENTRY + "\r\n"), options="-kxqu"),
    path_row("unicode_path_levels_u_with_mark", BOM8 + utf8(ENTRY + "\n"), options="-ukxq"),
    path_row("unicode_utf16_list_from_stdin", None, list_word="-",
             stdin=utf16(ENTRY + "\r\n")),
    path_row("unicode_utf8_list_from_stdin", None, options="-kxqu", list_word="-",
             stdin=utf8(ENTRY + "\r\n")),
    {
        # An ANSI list is read byte for byte as before: a name in code page
        # 1252, and UTF-8 bytes without a mark, pass through unchanged.
        "name": "unicode_beside_ansi_list_bytes_unchanged",
        "list": b"C:\\Caf\xe9\\Stra\xdfe.txt\r\n" + utf8(ENTRY) + b"\r\n",
        "args": ["-kxq", "{list}", "$f", "$p1", "$n"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": b"C:\\Caf\xe9\\Stra\xdfe.txt Caf\xe9\\ Stra\xdfe.txt\r\n" +
                       utf8("%s %s\\ %s" % (ENTRY, CJK, NAME)) + b"\r\n",
    },
    {
        # The mark is never part of the first entry, quoted or not, and no
        # mark reaches the script, not even ahead of the pre part.
        "name": "unicode_mark_not_in_first_entry",
        "list": BOM8 + utf8('"C:\\%s\\a b.txt"\r\nC:\\%s\\c.txt\r\n' % (GREEK, CJK)),
        "args": ["-kxq", "{list}", "echo", "start", "$(", "echo", "[$f]", ")$", "echo", "end"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": b"echo start\r\n" +
                       utf8("echo [C:\\%s\\a b.txt]\r\necho [C:\\%s\\c.txt]\r\n" % (GREEK, CJK)) +
                       b"echo end\r\n",
    },
    {
        "name": "unicode_beside_ansi_mark_bytes_of_utf16_later",
        "list": b"C:\\a.txt\r\n\xff\xfe\r\n",
        "args": ["-kxq", "{list}", "[$f]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": b"[C:\\a.txt]\r\n[\xff\xfe]\r\n",
    },

    # --- Quoting, "%" and "$" in Unicode names work on the bytes as always.
    {
        "name": "unicode_quoting_percent_dollar",
        "list": utf16("C:\\%s\\%s 100%%.txt\r\nC:\\%s\\$n%s.txt\r\n" % (CYRILLIC, EMOJI, CJK, GREEK)),
        "args": ["-kx", "{list}", "copy", "$f", "$p$z.bak"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": utf8('copy "C:\\%s\\%s 100%%%%.txt" "C:\\%s\\%s 100%%%%.bak"\r\n'
                            'copy "C:\\%s\\$n%s.txt" "C:\\%s\\$n%s.bak"\r\n'
                            % (CYRILLIC, EMOJI, CYRILLIC, EMOJI, CJK, GREEK, CJK, GREEK)),
    },
    {
        "name": "unicode_beside_ansi_quoting_percent_dollar",
        "list": b"C:\\Caf\xe9\\x 100%.txt\r\nC:\\d\\$n\xe9.txt\r\n",
        "args": ["-kx", "{list}", "copy", "$f", "$p$z.bak"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": b'copy "C:\\Caf\xe9\\x 100%%.txt" "C:\\Caf\xe9\\x 100%%.bak"\r\n'
                       b'copy "C:\\d\\$n\xe9.txt" "C:\\d\\$n\xe9.bak"\r\n',
    },

    # --- A definition file with the UTF-8 mark beside an ANSI list: its lines
    # are converted to the ANSI code page (1252 here), and a line with a
    # character that code page lacks stops the command.
    {
        "name": "unicode_beside_ansi_marked_definition_converted",
        "list": b"C:\\a.txt\r\n",
        "files": {"zelk.ini": BOM8 + utf8("[Cmd]\r\ncmd=copy $f D:\\B\u00fcro\\\r\n")},
        "args": ["-Ikxq", "zelk.ini", "{list}", "Cmd"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": b"copy C:\\a.txt D:\\B\xfcro\\\r\n",
    },
    {
        "name": "unicode_beside_ansi_marked_definition_outside_code_page",
        "list": b"C:\\a.txt\r\n",
        "files": {"zelk.ini": BOM8 + utf8("[Cmd]\r\ncmd=copy $f D:\\%s\\\r\n" % CJK)},
        "args": ["-Ikxq", "zelk.ini", "{list}", "Cmd"],
        "status": -2,
        "stdout": b"",
        "stderr": lines("Line 2 of the definition file holds a character the ANSI code page "
                        "does not have", "Can not find Command in ini file "),
    },

    # --- Bad input: each bad line is told and skipped, the others are read.
    {
        "name": "unicode_invalid_utf8_lines",
        "list": BOM8 + b"C:\\ok1.txt\r\n"
                       b"C:\\over\xc0\xaf.txt\r\n"
                       b"C:\\surrogate\xed\xa0\x80.txt\r\n"
                       b"C:\\big\xf4\x90\x80\x80.txt\r\n"
                       b"C:\\caf\xe9.txt\r\n"
                       b"C:\\lone\x80.txt\r\n"
                       b"C:\\cut\xe6\x97\r\n" + utf8("C:\\%s.txt" % EMOJI),
        "args": ["-kxq", "{list}", "[$n]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(lines(*("Line %d of the list is not valid UTF-8 and was skipped" % n
                                     for n in range(2, 8)))),
        "batch": "temp",
        "batch_bytes": b"[ok1.txt]\r\n" + utf8("[%s.txt]" % EMOJI) + b"\r\n",
    },
    {
        "name": "unicode_u_declared_latin1_line",
        "list": b"C:\\caf\xe9.txt\r\nC:\\ok.txt\r\n",
        "args": ["-ukxq", "{list}", "[$n]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(b"Line 1 of the list is not valid UTF-8 and was skipped\r\n"),
        "batch": "temp",
        "batch_bytes": b"[ok.txt]\r\n",
    },
    {
        "name": "unicode_beside_ansi_latin1_line",
        "list": b"C:\\caf\xe9.txt\r\nC:\\ok.txt\r\n",
        "args": ["-kxq", "{list}", "[$n]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": b"[caf\xe9.txt]\r\n[ok.txt]\r\n",
    },
    {
        # Half of a surrogate pair, alone or before another unit, spoils its
        # line only; a pair split by nothing is one character.
        "name": "unicode_invalid_utf16_units",
        "list": b"\xff\xfe" + b"".join(
            u.to_bytes(2, "little") for u in
            [ord("a"), 0x0D, 0x0A,
             ord("b"), 0xD83D, ord("x"), 0x0D, 0x0A,
             ord("c"), 0xDE00, 0x0D, 0x0A,
             0xD83D, 0xDE00, 0x0D, 0x0A,
             ord("d"), 0xD83D]),
        "args": ["-kxq", "{list}", "[$n]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(lines("Line 2 of the list is not valid UTF-16 and was skipped",
                                   "Line 3 of the list is not valid UTF-16 and was skipped",
                                   "Line 5 of the list is not valid UTF-16 and was skipped")),
        "batch": "temp",
        "batch_bytes": b"[a]\r\n" + utf8("[%s]" % EMOJI) + b"\r\n",
    },
    {
        # An odd number of bytes: only the last is lost, and it is told.
        "name": "unicode_utf16_odd_byte",
        "list": utf16("C:\\%s.txt\r\nC:\\b.txt" % CJK) + b"\x41",
        "args": ["-kxq", "{list}", "[$n]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(b"The last byte of the list (0x41) is half a UTF-16 character and "
                             b"was ignored\r\n"),
        "batch": "temp",
        "batch_bytes": utf8("[%s.txt]\r\n[b.txt]\r\n" % CJK),
    },
    {
        "name": "unicode_utf16_odd_byte_from_stdin",
        "list": None,
        "stdin": utf16("C:\\a.txt\r\n") + b"\x0d",
        "args": ["-kxq", "-", "[$n]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(b"The last byte of the list (0x0D) is half a UTF-16 character and "
                             b"was ignored\r\n"),
        "batch": "temp",
        "batch_bytes": b"[a.txt]\r\n",
    },

    # --- The launch: a Unicode run's script runs (ASCII names, see above).
    {
        "name": "unicode_launch_utf8_list",
        "list": BOM8 + b"C:\\a.txt\r\nC:\\dir\\b.txt\r\n",
        "args": ["-q", "{list}", "@type", "nul", "$O$n.made"],
        "status": 0,
        "stdout": b"",
        "stderr": b"",
        "expect_files": {"a.txt.made": PRESENT, "b.txt.made": PRESENT},
    },
    {
        "name": "unicode_launch_utf16_list_status",
        "list": utf16("C:\\a.txt\r\n"),
        "args": ["-q", "{list}", "@exit", "/b", "7"],
        "status": 7,
        "stdout": b"",
        "stderr": b"",
    },
    {
        "name": "unicode_beside_ansi_launch",
        "list": b"C:\\a.txt\r\n",
        "args": ["-q", "{list}", "@type", "nul", "$O$n.made"],
        "status": 0,
        "stdout": b"",
        "stderr": b"",
        "expect_files": {"a.txt.made": PRESENT},
    },
]

# --- These rows need the platform's wide (W) calls: the wide command line,
# file information under a Unicode name, and the list and program names in
# UTF-8. They fail until the Windows platform layer makes those calls.
WIDE_CALL_CASES = [
    {
        # "ü" and CJK in a template word: argv has lost them, the wide
        # command line has not.
        "name": "unicode_wide_template_words",
        "list": BOM8 + utf8("C:\\%s\\a.txt\r\n" % GREEK),
        "args": ["-kxq", "{list}", "copy", "$f", "D:\\B\u00fcro\\%s\\" % CJK],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": utf8("copy C:\\%s\\a.txt D:\\B\u00fcro\\%s\\\r\n" % (GREEK, CJK)),
    },
    {
        "name": "unicode_wide_parameters",
        "list": utf16("C:\\%s.txt\r\n" % CYRILLIC),
        "files": {"zelk.ini": b"[Copy]\r\ncmd=copy $f $1 $*\r\n"},
        "args": ["-Ikxq", "zelk.ini", "{list}", "Copy", "D:\\%s\\" % EMOJI, GREEK],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": utf8("copy C:\\%s.txt D:\\%s\\ D:\\%s\\ %s\r\n"
                            % (CYRILLIC, EMOJI, EMOJI, GREEK)),
    },
    {
        "name": "unicode_wide_size",
        "list": BOM8 + utf8("%s\\%s%s.txt\r\n%s\\x.txt\r\n" % (GREEK, CJK, EMOJI, CYRILLIC)),
        "files": {"%s/%s%s.txt" % (GREEK, CJK, EMOJI): b"12345",
                  "%s/x.txt" % CYRILLIC: b"x"},
        "args": ["-kxq", "{list}", "[$n]", "$#S"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": utf8("[%s%s.txt] 5\r\n[x.txt] 1\r\n" % (CJK, EMOJI)),
    },
    {
        "name": "unicode_wide_type",
        "list": utf16("%s\\%s%s.txt\r\n%s\r\n%s\\missing.txt\r\n"
                      % (GREEK, CJK, EMOJI, CYRILLIC, GREEK)),
        "files": {"%s/%s%s.txt" % (GREEK, CJK, EMOJI): b"12345",
                  "%s/x.txt" % CYRILLIC: b"x"},
        "args": ["-kxq", "{list}", "[$n]", "[$#T]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": utf8("[%s%s.txt] [Regular File]\r\n" % (CJK, EMOJI)) +
                       utf8("[%s] [Folder]\r\n" % CYRILLIC) +
                       b"[missing.txt] [Not in file system]\r\n",
    },
    {
        "name": "unicode_wide_size_and_kind_filters",
        "list": utf16("%s\\%s.txt\r\n%s\\small.txt\r\n%s\r\n" % (GREEK, EMOJI, GREEK, CYRILLIC)),
        "files": {"%s/%s.txt" % (GREEK, EMOJI): b"123456",
                  "%s/small.txt" % GREEK: b"1",
                  "%s/x.txt" % CYRILLIC: b"x",
                  "zelk.ini": b"[Kinds]\r\ncmd=<F:>echo file $n\r\ncmd=<D:>echo folder $n\r\n"
                              b"cmd=<E:>echo missing $n\r\ncmd=<=s:6>echo six bytes $n\r\n"},
        "args": ["-Ikxq", "zelk.ini", "{list}", "Kinds"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": utf8("echo file %s.txt\r\necho six bytes %s.txt\r\n" % (EMOJI, EMOJI)) +
                       b"echo file small.txt\r\n" +
                       utf8("echo folder %s\r\n" % CYRILLIC),
    },
    {
        # The list's own name and folder ("$L", "$l") hold Unicode too.
        "name": "unicode_wide_list_name",
        "list": BOM8 + b"C:\\a.txt\r\n",
        "list_name": "%s.lst" % CJK,
        "args": ["-kxq", "%s.lst" % CJK, "$L", "$l"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": utf8("%s.lst " % CJK) + b"{dir}\r\n",
    },
    # Reached by its wide name, a list without a mark is read as UTF-8 when
    # "u" says so; without "u" it is an ANSI list and refused as before.
    dict(path_row("unicode_wide_list_name_declared", utf8(ENTRY + "\r\n"), options="-kxqu",
                  list_word="%s.lst" % GREEK), list_name="%s.lst" % GREEK),
    {
        "name": "unicode_beside_ansi_wide_list_name_refused",
        "list": b"C:\\a.txt\r\n",
        "list_name": "%s.lst" % GREEK,
        "args": ["-kxq", "%s.lst" % GREEK, "$f"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\n????a.lst\r\n\r\n\r\n",
        "stderr": b"The list file ????a.lst cannot be opened: its name holds a character"
                  b" the ANSI code page does not have\r\n",
        "expect_files": {"%s.lst" % GREEK: b"C:\\a.txt\r\n"},
    },
    # The system hands the program "lista.lst" for "\u0142ista.lst": that
    # other file is never read, and nothing runs.
    {
        "name": "unicode_beside_ansi_look_alike_list_name",
        "list": None,
        "files": {"lista.lst": b"victim.txt\r\n", "victim.txt": b"V"},
        "args": ["-q", "\u0142ista.lst", "del", "$f"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\nlista.lst\r\n\r\n\r\n",
        "stderr": b"The list file lista.lst cannot be opened: its name holds a character"
                  b" the ANSI code page does not have\r\n",
        "expect_files": {"victim.txt": b"V", "lista.lst": b"victim.txt\r\n"},
    },
]

CASES += WIDE_CALL_CASES
