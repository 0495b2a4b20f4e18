"""The examples of docs/guide.md, run by the real programs.

Every case here is shown in the guide between a marker comment
"<!-- case: NAME -->" and "<!-- end case -->", and tests/e2e/check_guide.py
compares what the guide shows (the list, the command line, the definition
file, the batch file, the messages, the token tables) with these cases, so
that a change on either side shows up as a failing test.

GUIDE holds what the guide needs beyond the case itself: the token tables
(token, value) that a case checks in one line, and, for values that depend
on the clock or on the machine's time zone, the function that makes the
expected text from a time, so that the guide can print it for a fixed one.
"""

import datetime
import time

from case_support import DIR, fixture, kept_batch, lines, one_of

GUIDE = {}

# The moment the guide's date and time examples are printed for.
GUIDE_CLOCK = datetime.datetime(2023, 12, 7, 9, 5, 30)


class Clocked:
    """An expected value made from the local time of the run: any second
    from the start to the end of the run matches. The guide calls make()
    with GUIDE_CLOCK."""

    def __init__(self, make):
        self.make = make

    def __call__(self, run):
        first = run.before.replace(microsecond=0)
        choices = []
        moment = first
        while moment <= run.after + datetime.timedelta(seconds=1):
            choices.append(self.make(moment))
            moment += datetime.timedelta(seconds=1)
        return one_of(*choices)


def crlf_lines(*texts):
    return "".join(t + "\r\n" for t in texts).encode("latin-1")


def bracketed_case(name, entry, pairs, extra_args=()):
    """A case that prints every token of a table on one line, in brackets,
    with quoting off; the guide's table shows each value."""
    GUIDE[name] = {"table": pairs}
    return {
        "name": name,
        "list": (entry + "\r\n").encode("latin-1"),
        "args": ["-qkx"] + list(extra_args) + ["{list}",
                                               "".join("[%s]" % t for t, _ in pairs)],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("".join("[%s]" % v for _, v in pairs)),
    }


# --- Tokens -----------------------------------------------------------------------

PHOTO = "C:\\Users\\ann\\Pictures\\2023\\Trip\\beach.jpg"

PATH_TOKENS = [
    ("$f", PHOTO),
    ("$n", "beach.jpg"),
    ("$p", "C:\\Users\\ann\\Pictures\\2023\\Trip\\"),
    ("$p!", "\\Users\\ann\\Pictures\\2023\\Trip\\"),
    ("$v", "C"),
    ("$x", "C:\\Users\\ann\\Pictures\\2023\\Trip\\beach"),
    ("$z", "beach"),
    ("$e", "jpg"),
    ("$p1", "Trip\\"),
    ("$p2", "2023\\Trip\\"),
    ("$p6", "C:\\Users\\ann\\Pictures\\2023\\Trip\\"),
    ("$p-1", "C:\\Users\\ann\\Pictures\\2023\\"),
    ("$p-2", "C:\\Users\\ann\\Pictures\\"),
    ("$p-6", "C:\\"),
    ("$p+1", "C:\\Users\\"),
    ("$p+2", "C:\\Users\\ann\\"),
    ("$p+6", "C:\\Users\\ann\\Pictures\\2023\\Trip\\"),
    ("$p*1", "\\ann\\Pictures\\2023\\Trip\\"),
    ("$p*2", "\\Pictures\\2023\\Trip\\"),
    ("$p*5", "\\"),
    ("$p*6", ""),
    ("$p#1", "Trip"),
    ("$p#2", "2023"),
    ("$p#6", "C:"),
]

# Ages of the example file: modified 2023-11-20 08:30, read 2023-12-01 18:00
# (seconds since 1970; shown in the machine's local time).
MODIFIED = 1700469000
ACCESSED = 1701453600


def local(seconds, form="%Y%m%d-%H%M%S"):
    return time.strftime(form, time.localtime(seconds))


FILE_INFO_TOKENS = ["$#T", "$#A", "$#S", "$#Sb", "$#SK", "$#SM", "$#SG", "$#m", "$#a"]


def file_info_line(_moment):
    return crlf_lines("[Regular File][RW-][1536][1536][1.5][0.00146484][1.43051e-06][%s][%s]"
                      % (local(MODIFIED), local(ACCESSED)),
                      "[Not in file system][][][0][0][0][0][][]")


GUIDE["guide_file_info"] = {"table": list(zip(FILE_INFO_TOKENS, (
    "Regular File", "RW-", "1536", "1536", "1.5", "0.00146484", "1.43051e-06",
    local(MODIFIED), local(ACCESSED)))), "make": file_info_line}

DATE_TOKENS = ["$D", "$M", "$Y", "$W", "$w", "$t", "$d", "$H", "$T"]


def date_line(moment):
    return crlf_lines("".join("[%s]" % v for v in date_values(moment)))


def date_values(moment):
    return [moment.strftime(f) for f in ("%d", "%m", "%Y", "%W", "%w", "%H%M%S", "%Y%m%d",
                                         "%H%M")] + ["%d" % int(moment.timestamp())]


GUIDE["guide_date_time"] = {"make": date_line,
                            "table": list(zip(DATE_TOKENS, date_values(GUIDE_CLOCK)))}

COUNTER_TOKENS = [("$i", "1"), ("$c", "0001"), ("$C", "000000001"), ("$i-", "1"),
                  ("$c-", "0001"), ("$C-", "000000001")]
GUIDE["guide_counters"] = {"table": COUNTER_TOKENS}

REDIRECTIONS = [("$I", " <"), ("$O", " >"), ("$A", ">>"), ("$P", " |")]
GUIDE["guide_redirections"] = {"table": REDIRECTIONS}

# --- Definition files used by several examples ------------------------------------


def ini(*texts):
    return "".join(t + "\r\n" for t in texts).encode("latin-1")


BACKUP_INI = ini(
    "; Copies of the selected files, one folder per day",
    "[Backup]",
    "ini=o backup.cmd",
    "ini=k",
    "ini=x",
    "ini= 1 1",
    "pre=mkdir $1\\$d",
    "cmd=copy $f $1\\$d\\",
    "end=echo $i files copied to $1\\$d")

NAMES_INI = ini(
    "[Names]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=<txt|doc>echo text: $n",
    "cmd=<!e:txt|doc>echo other: $n",
    "cmd=<z:IMG_.*>echo camera: $n",
    "cmd=<p:.*\\\\Trip\\\\>echo from a trip: $n",
    "cmd=<n:.*\\.tar\\.gz>echo tarball: $n",
    "cmd=<v:D>echo on drive D: $n",
    "cmd=<f:C:\\\\Temp\\\\.*>echo in C:\\Temp: $n")

NAMES_LIST = (b"C:\\Users\\ann\\Trip\\IMG_0001.JPG\r\n"
              b"C:\\Temp\\notes.txt\r\n"
              b"D:\\archive\\src.tar.gz\r\n"
              b"D:\\letters\\Offer.DOC\r\n")

KINDS_INI = ini(
    "[Kinds]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=<F:>echo file: $n",
    "cmd=<D:>echo folder: $n",
    "cmd=<E:>echo missing: $n",
    "cmd=<!D:>echo not a folder: $n")

POSITIONS_INI = ini(
    "[Positions]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=<O:>echo odd: $i- $n",
    "cmd=<P:>echo even: $i- $n",
    "cmd=<o:3 0>echo every third: $i- $n",
    "cmd=<i:0>echo first: $n",
    "cmd=<i:1 - 2>echo index 1 to 2: $n",
    "cmd=<!i:0 - 3>echo after the fourth: $n")

SIZES_INI = ini(
    "[Sizes]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=<s:1000>echo 1000 bytes or more: $n",
    "cmd=<!s:1000>echo under 1000 bytes: $n",
    "cmd=<s:100 - 2000>echo 100 to 2000 bytes: $n",
    "cmd=<#s:100 - 2000>echo outside 100 to 2000: $n",
    "cmd=<=s:1.0E3>echo exactly 1000 bytes: $n",
    "cmd=<#s:0>echo not empty: $n")

UNITS_INI = ini(
    "[Units]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=<s:1K>echo 1K or more: $n",
    "cmd=<!s:0,5K>echo under half a K: $n",
    "cmd=<s:2M - 3M>echo 2M to 3M: $n")

UNITS_TYPO_INI = ini(
    "[Big]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=<s:1 MB>del $f")

SIZE_FILES = {"empty.txt": fixture(b""), "small.txt": fixture(size=120),
              "thousand.bin": fixture(size=1000), "big.bin": fixture(size=2500000)}
SIZE_LIST = b"empty.txt\r\nsmall.txt\r\nthousand.bin\r\nbig.bin\r\n"

LARGE_INI = ini(
    "[Large]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=<s:1000000>move $f D:\\Large\\")

MISTAKES_INI = ini(
    "[Clean]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd =del $f",
    "cmd=<x:tmp>del $f",
    "cmd=echo $n")

SELECTED_INI = ini(
    "[Photos]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "ini= 1 1",
    "cmd=<jpg>ren $f $c_$n")

NUMBER_INI = ini(
    "[Number]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "ini= 1 1",
    "cmd=ren $f $c_$n")

SIZE_FORMAT_INI = ini(
    "[Sizes]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "ini=q",
    "ini=S S",
    "ini=S ,",
    "ini=# %d.%m.%Y %H:%M",
    "cmd=echo $n $#S bytes, $#SK kB, $#SM MB, changed $#m")

LOG_INI = ini(
    "[Log]",
    "ini=X cmd /c call \"$-\" >log.txt",
    "cmd=@echo $n")

APPEND_INI = ini(
    "[Collect]",
    "ini=a collected.cmd",
    "ini=x",
    "cmd=echo $n")

DESKTOP_INI = ini(
    "[Desk]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=copy $f %USERPROFILE%\\Desktop")

PERCENT_INI = ini(
    "[Plain]",
    "ini=o names.txt",
    "ini=k",
    "ini=x",
    "ini=Q",
    "cmd=$f")

QUOTE_INI = ini(
    "[Quotes]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "cmd=copy $f $p\\sub\\$n.$e name.txt $e")

DOLLAR_INI = ini(
    "[Dollars]",
    "ini=o out.cmd",
    "ini=k",
    "ini=x",
    "pre=echo $$D",
    "cmd=echo $$D $$$$D $$f",
    "end=echo $$D $$$$D")


# --- The cases ------------------------------------------------------------------------

CASES = [
    # Quick start: a command-line template.
    {
        "name": "guide_first_copy",
        "list": b"C:\\Users\\ann\\Pictures\\2023\\Trip\\beach.jpg\r\n"
                b"C:\\Users\\ann\\My Documents\\plan.txt\r\n",
        "args": ["-kx", "{list}", "copy", "$f", "D:\\Backup\\"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines('copy "C:\\Users\\ann\\Pictures\\2023\\Trip\\beach.jpg" D:\\Backup\\',
                             'copy "C:\\Users\\ann\\My Documents\\plan.txt" D:\\Backup\\'),
    },
    # Structure: pre part, per-file part, end part.
    {
        "name": "guide_structure",
        "list": b"C:\\a\\one.txt\r\nC:\\b\\two.txt\r\n",
        "args": ["-kx", "{list}", "echo", "--START--", "$(", "echo", "the", "file", "is", "$n",
                 "in", "$p", ")$", "echo", "--END--"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("echo --START--",
                             'echo the file is "one.txt" in "C:\\a\\"',
                             'echo the file is "two.txt" in "C:\\b\\"',
                             "echo --END--"),
    },
    {
        # "$;" starts a new line; the line before it keeps a blank at its end.
        "name": "guide_copy_two_folders",
        "list": b"a.txt\r\nb.txt\r\n",
        "files": {"a.txt": b"first\r\n", "b.txt": b"second\r\n", "one": DIR, "two": DIR},
        "args": ["-k", "{list}", "copy", "$f", "one\\", "$;", "copy", "$f", "two\\"],
        "status": 0,
        "batch": "temp",
        "batch_bytes": lines('copy "a.txt" one\\ ', 'copy "a.txt" two\\',
                             'copy "b.txt" one\\ ', 'copy "b.txt" two\\'),
        "expect_files": {"one/a.txt": b"first\r\n", "one/b.txt": b"second\r\n",
                         "two/a.txt": b"first\r\n", "two/b.txt": b"second\r\n"},
    },
    bracketed_case("guide_path_tokens", PHOTO, PATH_TOKENS),
    {
        # Entries that surprise: a folder, two dots, a leading dot, a
        # quoted line.
        "name": "guide_path_corner_cases",
        "list": b"C:\\data\\photos\\\r\nC:\\x\\archive.tar.gz\r\nC:\\home\\.profile\r\n"
                b"\"C:\\My Files\\a b.txt\"\r\n",
        "args": ["-qkx", "{list}", "[$n][$p][$x][$z][$e]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[photos][C:\\data\\][C:\\data\\photos][photos][]",
                             "[archive.tar.gz][C:\\x\\][C:\\x\\archive.tar][archive.tar][gz]",
                             "[.profile][C:\\home\\][C:\\home\\][][profile]",
                             "[a b.txt][C:\\My Files\\][C:\\My Files\\a b][a b][txt]"),
    },
    {
        # "$p$n": the name is never read as part of a level token.
        "name": "guide_folder_before_name",
        "list": b"C:\\dir\\sub\\1file.txt\r\nC:\\dir\\sub\\#2.txt\r\n",
        "args": ["-qkx", "{list}", "copy", "$f", "$p$n.bak"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("copy C:\\dir\\sub\\1file.txt C:\\dir\\sub\\1file.txt.bak",
                             "copy C:\\dir\\sub\\#2.txt C:\\dir\\sub\\#2.txt.bak"),
    },
    {
        "name": "guide_path_roots",
        "list": (b"Y:\\\r\nY:\\report.txt\r\n\\\\server\\share\\dir\\a.txt\r\n"
                 b"\"C:\\x\\ lead.txt\"\r\n"),
        "args": ["-qkx", "{list}", "[$f][$p-1][$p-9][$p2]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[Y:\\][Y:\\][Y:\\][Y:\\]",
                             "[Y:\\report.txt][Y:\\][Y:\\][Y:\\]",
                             "[\\\\server\\share\\dir\\a.txt][\\\\server\\share\\]"
                             "[\\\\server\\share\\][\\\\server\\share\\dir\\]",
                             "[C:\\x\\ lead.txt][C:\\][C:\\][C:\\x\\]"),
    },
    {
        "name": "guide_file_info",
        "files": {"report.txt": fixture(size=1536, mtime=MODIFIED, atime=ACCESSED)},
        "list": b"report.txt\r\nmissing.txt\r\n",
        "args": ["-qkx", "{list}", "".join("[%s]" % t for t in FILE_INFO_TOKENS)],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": Clocked(file_info_line),
    },
    {
        "name": "guide_file_info_folder",
        "files": {"photos": DIR},
        "list": b"photos\r\n",
        "args": ["-qkx", "{list}", "[$#T][$#A][$#S]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[Folder][RWX][0]"),
    },
    {
        "name": "guide_date_time",
        "list": b"C:\\a.txt\r\n",
        "args": ["-qkx", "{list}", "".join("[%s]" % t for t in DATE_TOKENS)],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": Clocked(date_line),
    },
    {
        # The second entry of a list: index 1, counter 1 (start 0, step 1).
        "name": "guide_counters",
        "list": b"C:\\a.txt\r\nC:\\b.txt\r\n",
        "args": ["-qkx", "{list}", "".join("[%s]" % t for t, _ in COUNTER_TOKENS)],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[0][0000][000000000][0][0000][000000000]",
                             "".join("[%s]" % v for _, v in COUNTER_TOKENS)),
    },
    {
        "name": "guide_redirections",
        "list": b"C:\\a.txt\r\n",
        "args": ["-qkx", "{list}", "".join("[%s]" % t for t, _ in REDIRECTIONS)],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("".join("[%s]" % v for _, v in REDIRECTIONS)),
    },
    {
        # On the command line "$O" and "$P" bring a blank with them, and a
        # word with a blank is quoted: the signs lose their meaning.
        "name": "guide_redirection_quoted",
        "list": b"C:\\logs\\today.log\r\n",
        "args": ["-kx", "{list}", "type", "$f", "$P", "sort", "$Osorted.txt"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines('type "C:\\logs\\today.log" " |" sort " >sorted.txt"'),
    },
    {
        "name": "guide_redirection_q",
        "list": b"C:\\logs\\today.log\r\n",
        "args": ["-qkx", "{list}", "type", "$f", "$P", "sort", "$Osorted.txt", "$;",
                 "dir", "$p", "$Alisting.txt"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines('type C:\\logs\\today.log  | sort  >sorted.txt ',
                             'dir C:\\logs\\ >>listing.txt'),
    },
    {
        "name": "guide_redirection_definition",
        "list": b"C:\\logs\\today.log\r\n",
        "files": {"zelk.ini": ini("[Sort]", "ini=o out.cmd", "ini=k", "ini=x",
                                  "cmd=type $f $P sort $O $z.sorted")},
        "args": ["-I", "zelk.ini", "{list}", "Sort"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('type "C:\\logs\\today.log" | sort > "today.sorted"'),
    },
    {
        # No plug-in library: the expression gives the empty text.
        "name": "guide_plugin_missing",
        "list": b"C:\\a.txt\r\n",
        "args": ["-qkx", "{list}", "echo", "x$!%size@sizes.wdx%$!y"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("echo xy"),
    },
    # --- Named commands -------------------------------------------------------------
    {
        "name": "guide_named_backup",
        "list": b"C:\\Users\\ann\\beach.jpg\r\nC:\\Users\\ann\\plan.txt\r\n",
        "files": {"zelk.ini": BACKUP_INI},
        "args": ["-I", "zelk.ini", "{list}", "Backup", "E:\\Save"],
        "status": 1,
        "stdout": b"",
        "stderr": b"",
        "batch": "backup.cmd",
        "batch_bytes": Clocked(lambda now: crlf_lines(
            "mkdir E:\\Save\\%s" % now.strftime("%Y%m%d"),
            'copy "C:\\Users\\ann\\beach.jpg" E:\\Save\\%s\\' % now.strftime("%Y%m%d"),
            'copy "C:\\Users\\ann\\plan.txt" E:\\Save\\%s\\' % now.strftime("%Y%m%d"),
            "echo 2 files copied to E:\\Save\\%s" % now.strftime("%Y%m%d"))),
    },
    {
        "name": "guide_filter_names",
        "list": NAMES_LIST,
        "files": {"zelk.ini": NAMES_INI},
        "args": ["-I", "zelk.ini", "{list}", "Names"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('echo other: "IMG_0001.JPG"',
                             'echo camera: "IMG_0001.JPG"',
                             'echo from a trip: "IMG_0001.JPG"',
                             'echo text: "notes.txt"',
                             'echo in C:\\Temp: "notes.txt"',
                             'echo other: "src.tar.gz"',
                             'echo tarball: "src.tar.gz"',
                             'echo on drive D: "src.tar.gz"',
                             'echo text: "Offer.DOC"',
                             'echo on drive D: "Offer.DOC"'),
    },
    {
        "name": "guide_filter_kinds",
        "list": b"report.txt\r\nphotos\r\nmissing.txt\r\n",
        "files": {"zelk.ini": KINDS_INI, "report.txt": b"x", "photos": DIR},
        "args": ["-I", "zelk.ini", "{list}", "Kinds"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('echo file: "report.txt"',
                             'echo not a folder: "report.txt"',
                             'echo folder: "photos"',
                             'echo missing: "missing.txt"',
                             'echo not a folder: "missing.txt"'),
    },
    {
        "name": "guide_filter_positions",
        "list": b"a.txt\r\nb.txt\r\nc.txt\r\nd.txt\r\ne.txt\r\nf.txt\r\n",
        "files": {"zelk.ini": POSITIONS_INI},
        "args": ["-I", "zelk.ini", "{list}", "Positions"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('echo odd: 0 "a.txt"', 'echo first: "a.txt"',
                             'echo even: 1 "b.txt"', 'echo index 1 to 2: "b.txt"',
                             'echo odd: 2 "c.txt"', 'echo every third: 2 "c.txt"',
                             'echo index 1 to 2: "c.txt"',
                             'echo even: 3 "d.txt"',
                             'echo odd: 4 "e.txt"', 'echo after the fourth: "e.txt"',
                             'echo even: 5 "f.txt"', 'echo every third: 5 "f.txt"',
                             'echo after the fourth: "f.txt"'),
    },
    {
        "name": "guide_filter_sizes",
        "list": SIZE_LIST,
        "files": dict(SIZE_FILES, **{"zelk.ini": SIZES_INI}),
        "args": ["-I", "zelk.ini", "{list}", "Sizes"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('echo under 1000 bytes: "empty.txt"',
                             'echo outside 100 to 2000: "empty.txt"',
                             'echo under 1000 bytes: "small.txt"',
                             'echo 100 to 2000 bytes: "small.txt"',
                             'echo not empty: "small.txt"',
                             'echo 1000 bytes or more: "thousand.bin"',
                             'echo 100 to 2000 bytes: "thousand.bin"',
                             'echo exactly 1000 bytes: "thousand.bin"',
                             'echo not empty: "thousand.bin"',
                             'echo 1000 bytes or more: "big.bin"',
                             'echo outside 100 to 2000: "big.bin"',
                             'echo not empty: "big.bin"'),
    },
    {
        "name": "guide_filter_size_units",
        "list": SIZE_LIST,
        "files": dict(SIZE_FILES, **{"zelk.ini": UNITS_INI}),
        "args": ["-I", "zelk.ini", "{list}", "Units"],
        "status": 1,
        "stdout": b"",
        "stderr": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('echo under half a K: "empty.txt"',
                             'echo under half a K: "small.txt"',
                             'echo 1K or more: "big.bin"',
                             'echo 2M to 3M: "big.bin"'),
    },
    {
        # A size the filter cannot read selects nothing and is named.
        "name": "guide_filter_size_refused",
        "list": SIZE_LIST,
        "files": dict(SIZE_FILES, **{"zelk.ini": UNITS_TYPO_INI}),
        "args": ["-I", "zelk.ini", "{list}", "Big"],
        "status": 1,
        "stdout": b"",
        "stderr": b'Line 5 of the definition file: "1 MB" is not a size (a number, '
                  b'then K, M or G); the line selects no file\r\n',
    },
    {
        "name": "guide_size_and_time_format",
        "list": b"photo.raw\r\n",
        "files": {"zelk.ini": SIZE_FORMAT_INI,
                  "photo.raw": fixture(size=2500000, mtime=MODIFIED, atime=ACCESSED)},
        "args": ["-I", "zelk.ini", "{list}", "Sizes"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": Clocked(lambda _now: crlf_lines(
            "echo photo.raw 2500000 bytes, 2500 kB, 2,5 MB, changed %s"
            % local(MODIFIED, "%d.%m.%Y %H:%M"))),
    },
    {
        # ini=X: the launch command names the batch file with "$-".
        "name": "guide_launch_log",
        "list": b"a.txt\r\nb.txt\r\n",
        "files": {"zelk.ini": LOG_INI},
        "args": ["-I", "zelk.ini", "{list}", "Log"],
        "status": 0,
        "stdout": b"",
        "expect_files": {"log.txt": b'"a.txt"\r\n"b.txt"\r\n'},
    },
    {
        "name": "guide_append",
        "list": b"C:\\new\\c.txt\r\n",
        "files": {"zelk.ini": APPEND_INI, "collected.cmd": b'echo "a.txt"\r\necho "b.txt"\r\n'},
        "args": ["-I", "zelk.ini", "{list}", "Collect"],
        "status": 1,
        "stdout": b"",
        "batch": "collected.cmd",
        "batch_bytes": lines('echo "a.txt"', 'echo "b.txt"', 'echo "c.txt"'),
    },
    # --- Quoting and percent signs ----------------------------------------------------
    {
        "name": "guide_quotes_encoded",
        "list": b"C:\\a\\b.txt\r\n",
        "args": ["-kx", "{list}", "copy", "$f", "$p\\old\\$n", "$e", "D:\\Out Dir", "plain"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines('copy "C:\\a\\b.txt" "C:\\a\\\\old\\b.txt" "txt" "D:\\Out Dir" plain'),
    },
    {
        "name": "guide_quotes_definition",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"zelk.ini": QUOTE_INI, },
        "args": ["-I", "zelk.ini", "{list}", "Quotes"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('copy "C:\\a\\b.txt" "C:\\a\\\\sub\\b.txt.txt" name.txt txt'),
    },
    {
        "name": "guide_no_quotes",
        "list": b"C:\\a\\b.txt\r\n",
        "args": ["-qkx", "{list}", "copy", "$f", "$p\\old\\$n"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("copy C:\\a\\b.txt C:\\a\\\\old\\b.txt"),
    },
    {
        "name": "guide_dollars_encoded",
        "list": b"C:\\a\\b.txt\r\n",
        "args": ["-qkx", "{list}", "echo", "$$f", "$$$$f", "$$D", "cost:", "5$$"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("echo C:\\a\\b.txt $f $D cost: 5$"),
    },
    {
        "name": "guide_dollars_definition",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"zelk.ini": DOLLAR_INI},
        "args": ["-I", "zelk.ini", "{list}", "Dollars"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": Clocked(lambda now: crlf_lines(
            "echo $D",
            'echo %s $D "C:\\a\\b.txt"' % now.strftime("%d"),
            "echo %s $D" % now.strftime("%d"))),
    },
    {
        "name": "guide_percent",
        "list": b"C:\\sales\\up 50%.xls\r\n",
        "files": {"zelk.ini": DESKTOP_INI},
        "args": ["-I", "zelk.ini", "{list}", "Desk"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('copy "C:\\sales\\up 50%%.xls" %USERPROFILE%\\Desktop'),
    },
    {
        "name": "guide_percent_kept",
        "list": b"C:\\sales\\up 50%.xls\r\n",
        "files": {"zelk.ini": PERCENT_INI},
        "args": ["-I", "zelk.ini", "{list}", "Plain"],
        "status": 1,
        "stdout": b"",
        "batch": "names.txt",
        "batch_bytes": lines('C:\\sales\\up 50%.xls'),
    },
    # --- Options ------------------------------------------------------------------------
    {
        # A list whose name starts with "-" needs an option word in front.
        "name": "guide_option_n",
        "list": b"C:\\a.txt\r\n",
        "list_name": "-today.lst",
        "args": ["-nkx", "-today.lst", "echo", "$n"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines('echo "a.txt"'),
    },
    {
        # A "-" as the first argument is the option word, not the pipe: the
        # next word is taken for the list file.
        "name": "guide_pipe_needs_an_option_word",
        "list": None,
        "stdin": b"C:\\a.txt\r\n",
        "args": ["-", "copy", "$f", "D:\\Backup\\"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\ncopy\r\n\r\n\r\n",
        "stderr": b"The list file copy cannot be opened: No such file or directory\r\n",
    },
    {
        "name": "guide_pipe",
        "list": None,
        "stdin": b"C:\\Users\\ann\\plan.txt\r\n",
        "args": ["-kx", "-", "copy", "$f", "D:\\Backup\\"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines('copy "C:\\Users\\ann\\plan.txt" D:\\Backup\\'),
    },
    {
        # A folder in quotes without its final backslash: the quotes reach
        # zelk whole.
        "name": "guide_quoted_folder",
        "list": b"C:\\a.txt\r\n",
        "args": ["-kx", "{list}", "copy", "$f", "D:\\backup 7"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines('copy "C:\\a.txt" "D:\\backup 7"'),
    },
    {
        # Where a token ends: "$c-" is a token of its own, "$c_" is "$c"
        # and "_"; "$p" brings its final backslash.
        "name": "guide_token_ends",
        "list": b"C:\\a\\b.txt\r\n",
        "args": ["-qkx", "{list}", "echo", "$c-$n", "$c_$n", "$p\\$n", "$p$n"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("echo 0000b.txt 0000_b.txt C:\\a\\\\b.txt C:\\a\\b.txt"),
    },
    {
        "name": "guide_token_typo",
        "list": b"C:\\scans\\invoice.pdf\r\n",
        "args": ["-x", "{list}", "ren", "$f", "$d_$N"],
        "status": 1,
        "stdout": b"",
        "stderr": b'"$N" is no token and is written as it stands ("$$" writes a "$")\r\n',
    },
    {
        "name": "guide_definition_mistakes",
        "list": b"C:\\temp\\a.tmp\r\n",
        "files": {"zelk.ini": MISTAKES_INI},
        "args": ["-I", "zelk.ini", "{list}", "Clean"],
        "status": 1,
        "stdout": b"",
        "stderr": lines(
            "Line 5 of the definition file is no comment and no ini=, pre=, cmd= or end= line; "
            "it was skipped: cmd =del $f",
            'Line 6 of the definition file has the unknown filter topic "x" and selects no '
            "file: cmd=<x:tmp>del $f"),
        "batch": "out.cmd",
        "batch_bytes": lines('echo "a.tmp"'),
    },
    # --- Recipes ------------------------------------------------------------------------
    {
        "name": "guide_recipe_date_prefix",
        "list": b"C:\\scans\\invoice.pdf\r\nC:\\scans\\receipt.pdf\r\n",
        "args": ["-kx", "{list}", "ren", "$f", "$d_$n"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": Clocked(lambda now: crlf_lines(
            'ren "C:\\scans\\invoice.pdf" "%s_invoice.pdf"' % now.strftime("%Y%m%d"),
            'ren "C:\\scans\\receipt.pdf" "%s_receipt.pdf"' % now.strftime("%Y%m%d"))),
    },
    {
        "name": "guide_recipe_large_files",
        "list": SIZE_LIST,
        "files": dict(SIZE_FILES, **{"zelk.ini": LARGE_INI}),
        "args": ["-I", "zelk.ini", "{list}", "Large"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('move "big.bin" D:\\Large\\'),
    },
    {
        "name": "guide_recipe_number_files",
        "list": b"C:\\photos\\beach.jpg\r\nC:\\photos\\dunes.jpg\r\nC:\\photos\\sunset.jpg\r\n",
        "files": {"zelk.ini": NUMBER_INI},
        "args": ["-I", "zelk.ini", "{list}", "Number"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('ren "C:\\photos\\beach.jpg" "0001_beach.jpg"',
                             'ren "C:\\photos\\dunes.jpg" "0002_dunes.jpg"',
                             'ren "C:\\photos\\sunset.jpg" "0003_sunset.jpg"'),
    },
    {
        # Counters count the list, not the lines a filter selects.
        "name": "guide_recipe_counter_of_selected",
        "list": b"C:\\photos\\beach.jpg\r\nC:\\photos\\notes.txt\r\nC:\\photos\\dunes.jpg\r\n",
        "files": {"zelk.ini": SELECTED_INI},
        "args": ["-I", "zelk.ini", "{list}", "Photos"],
        "status": 1,
        "stdout": b"",
        "batch": "out.cmd",
        "batch_bytes": lines('ren "C:\\photos\\beach.jpg" "0001_beach.jpg"',
                             'ren "C:\\photos\\dunes.jpg" "0003_dunes.jpg"'),
    },
    # --- Exit statuses and messages -------------------------------------------------------
    {
        "name": "guide_status_of_script",
        "list": b"C:\\a.txt\r\n",
        "args": ["{list}", "@exit", "/b", "3"],
        "status": 3,
        "stdout": b"",
    },
    {
        "name": "guide_missing_list",
        "list": None,
        "args": ["nosuch.lst", "echo", "$f"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\nnosuch.lst\r\n\r\n\r\n",
        "stderr": b"The list file nosuch.lst cannot be opened: No such file or directory\r\n",
    },
    {
        "name": "guide_unknown_command",
        "list": b"C:\\a.txt\r\n",
        "files": {"zelk.ini": BACKUP_INI},
        "args": ["-I", "zelk.ini", "{list}", "Restore"],
        "status": -2,
        "stdout": b"",
        "stderr": b"No section [Restore] in zelk.ini\r\nCan not find Command in ini file \r\n",
    },
    {
        "name": "guide_output_not_opened",
        "list": b"C:\\a.txt\r\n",
        "files": {"zelk.ini": ini("[Out]", "ini=o nosuch\\out.cmd", "cmd=echo $n")},
        "args": ["-I", "zelk.ini", "{list}", "Out"],
        "status": 10,
        "stdout": b"output file NOT opened:  nosuch\\out.cmd\r\n",
    },
    {
        "name": "guide_long_list_line",
        "list": b"C:\\a.txt\r\nC:\\" + b"x" * 1100 + b".txt\r\nC:\\b.txt\r\n",
        "args": ["-q", "{list}", "@echo", "$i", "$n"],
        "status": 0,
        "stdout": b"0 a.txt\r\n1 b.txt\r\n",
        "stderr": b"Line 2 of the list is longer than 1023 characters and was skipped\r\n",
    },
    {
        "name": "guide_control_character_line",
        "list": b"a.txt\r del b.txt\r\nc.txt\r\n",
        "args": ["-q", "{list}", "@echo", "$i", "$n"],
        "status": 0,
        "stdout": b"0 c.txt\r\n",
        "stderr": b"Line 1 of the list holds a control character and was skipped\r\n",
    },
    {
        "name": "guide_refused_list_lines",
        "list": b"a?.txt\r\nb.txt\" & del c.txt & echo \"\r\nd.txt\r\n",
        "args": ["-q", "{list}", "@echo", "$i", "$n"],
        "status": 0,
        "stdout": b"0 d.txt\r\n",
        "stderr": b"Line 1 of the list holds a wildcard (\"?\" or \"*\") and was skipped\r\n"
                  b"Line 2 of the list holds a quote, \"<\", \">\" or \"|\" and was skipped\r\n",
    },
    {
        "name": "guide_device_list",
        "list": None,
        "args": ["AUX", "echo", "$f"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\nAUX\r\n\r\n\r\n",
        "stderr": b"The list file AUX cannot be opened: it names a device, not a file\r\n",
        "timeout": 20,
    },
    {
        "name": "guide_long_definition_line",
        "list": b"C:\\a.txt\r\n",
        "files": {"zelk.ini": b"[Long]\r\ncmd=echo " + b"x" * 1100 + b"\r\n"},
        "args": ["-I", "zelk.ini", "{list}", "Long"],
        "status": -2,
        "stdout": b"",
        "stderr": b"Line 2 of the definition file is longer than 1023 characters\r\n"
                  b"Can not find Command in ini file \r\n",
    },
    {
        "name": "guide_utf16_list",
        "list": b"\xff\xfe" + "C:\\a.txt\r\n".encode("utf-16-le") + b"\r",
        "args": ["-q", "{list}", "@echo", "$n"],
        "status": 0,
        "stdout": b"a.txt\r\n",
        "stderr": b"The last byte of the list (0x0D) is half a UTF-16 character and was ignored\r\n",
    },
    {
        "name": "guide_kept_batch_file",
        "list": b"C:\\a.txt\r\n",
        "files": {"zelk.ini": ini("[Keep]", "ini=o out.cmd", "cmd=@echo $n")},
        "args": ["-Ikq", "zelk.ini", "{list}", "Keep"],
        "status": 0,
        "stdout": b"a.txt\r\n",
        "stderr": b"The batch file is kept: out.cmd\r\n",
        "batch": "out.cmd",
        "batch_bytes": lines("@echo a.txt"),
    },
]
