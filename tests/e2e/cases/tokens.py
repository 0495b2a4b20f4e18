"""Path tokens, file information tokens and the values taken at start.

Most cases keep the batch file (-kx) and switch quoting off (q) so that the
values stand bare on one line per entry. Times of fixture files are set by
the case and formatted here with the local time of this machine, which Wine
shares; the run's own date and time are compared against the clock.
"""

import time

from case_support import DIR, Regex, at_run_time, fixture, lines, one_of

# --- Path tokens --------------------------------------------------------------

NINE = ["f9", "f8", "f7", "f6", "f5", "f4", "f3", "f2", "f1"]
NINE_FOLDER = "Z:\\" + "".join(f + "\\" for f in NINE)
NINE_ENTRY = NINE_FOLDER + "myFile.ext"


def nine_level_values():
    """Every path token of the nine-level entry, in the order of the table."""
    tokens = ["$f", "$n", "$p!"]
    values = [NINE_ENTRY, "myFile.ext", NINE_FOLDER[2:]]
    for k in range(1, 10):
        tokens.append("$p%d" % k)
        values.append("".join(f + "\\" for f in NINE[9 - k:]))
    for k in range(1, 10):
        tokens.append("$p-%d" % k)
        values.append("Z:\\" + "".join(f + "\\" for f in NINE[:9 - k]))
    for k in range(1, 10):
        tokens.append("$p+%d" % k)
        values.append("Z:\\" + "".join(f + "\\" for f in NINE[:k]))
    for k in range(1, 10):
        tokens.append("$p*%d" % k)
        values.append("\\" + "".join(f + "\\" for f in NINE[k:]))
    for k in range(1, 10):
        tokens.append("$p#%d" % k)
        values.append("f%d" % k)
    tokens += ["$p", "$v", "$x", "$z", "$e"]
    values += [NINE_FOLDER, "Z", NINE_ENTRY[:-4], "myFile", "ext"]
    return tokens, values


NINE_TOKENS, NINE_VALUES = nine_level_values()


def bracketed(values):
    return "".join("[%s]" % v for v in values)


def case_folder_parts(run):
    """The case folder (the current folder of the run) split at backslashes."""
    return run.placeholders["{dir}"].split("\\")


def current_folder_line(run, entry, name_no_ext, extension):
    parts = case_folder_parts(run)
    parent = "\\".join(parts[:-1]) + "\\"
    # "$p1" and "$p#1" name the case folder, "$p-1" is the folder above it
    # and "$p#2" that folder's name.
    return "[%s][%s][{dir}][{dir}][][%s][%s][%s][%s][%s][%s][%s]" % (
        entry, entry, name_no_ext, name_no_ext, extension, parts[-1], parent, parts[-1],
        parts[-2])


# --- File information ----------------------------------------------------------

ACCESS = 994161600   # 2001-07-03 12:00 UTC
MODIFY = 1309694400  # 2011-07-03 12:00 UTC


def local(seconds, form="%Y%m%d-%H%M%S"):
    return time.strftime(form, time.localtime(seconds))


def ini(*lines_):
    return "".join(line + "\r\n" for line in lines_)


def start_seconds_between(run):
    """"$T": the run's start, read once, within the seconds of the run."""
    first = int(run.before.timestamp())
    last = int(run.after.timestamp()) + 1
    return one_of(*(lines("[%d]" % s) for s in range(first, last + 1)))


CASES = [
    {
        # All 53 rows: each level form of a folder nine levels deep, and
        # every longer "$p" form ahead of "$p".
        "name": "tokens_path_nine_levels",
        "list": (NINE_ENTRY + "\r\n").encode("latin-1"),
        "args": ["-qkx", "{list}", "".join("[%s]" % t for t in NINE_TOKENS)],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines(bracketed(NINE_VALUES)),
    },
    {
        # Levels beyond the folder's depth repeat the last one; the heads of
        # a file at a drive root stop at the root.
        "name": "tokens_path_short_folders",
        "list": b"Z:\\f2\\f1\\myFile.ext\r\nD:\\x.txt\r\n",
        "args": ["-qkx", "{list}",
                 "[$p1][$p2][$p3][$p9][$p-1][$p-2][$p-9][$p#2][$p#3][$p+1][$p+2][$p+9]"
                 "[$p*1][$p*2][$p*3][$p!]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines(
            "[f1\\][f2\\f1\\][Z:\\f2\\f1\\][Z:\\f2\\f1\\][Z:\\f2\\][Z:\\][Z:\\][f2][Z:]"
            "[Z:\\f2\\][Z:\\f2\\f1\\][Z:\\f2\\f1\\][\\f1\\][\\][][\\f2\\f1\\]",
            "[D:\\][D:\\][D:\\][D:\\][D:\\][D:\\][D:\\][D:][D:][D:\\][D:\\][D:\\][][][][\\]"),
    },
    {
        # An entry without a folder takes the current folder, as Windows
        # reports it: no final backslash.
        "name": "tokens_path_current_folder",
        "list": b"readme.txt\r\n.profile\r\n",
        "args": ["-qkx", "{list}", "[$f][$n][$p][$p!][$v][$x][$z][$e][$p1][$p-1][$p#1][$p#2]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lambda run: lines(
            current_folder_line(run, "readme.txt", "readme", "txt"),
            current_folder_line(run, ".profile", ".profile", "")),
    },
    {
        # The levels of a share stop at \\server\share\: "$p4" is the whole
        # folder, and past the share there is no folder name.
        "name": "tokens_path_name_forms",
        "list": (b"C:\\data\\photos\r\nC:\\x\\archive.tar.gz\r\nC:\\x\\.profile\r\n"
                 b"\\\\server\\share\\dir\\a.txt\r\n"),
        "args": ["-qkx", "{list}", "[$n][$p][$p!][$v][$x][$z][$e][$p4][$p#3][$p#4]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines(
            "[photos][C:\\data\\][\\data\\][C][C:\\data\\photos][photos][][C:\\data\\][C:][C:]",
            "[archive.tar.gz][C:\\x\\][\\x\\][C][C:\\x\\archive.tar][archive.tar][gz]"
            "[C:\\x\\][C:][C:]",
            "[.profile][C:\\x\\][\\x\\][C][C:\\x\\][][profile][C:\\x\\][C:][C:]",
            "[a.txt][\\\\server\\share\\dir\\][\\\\server\\share\\dir\\][][\\\\server\\share\\dir\\a]"
            "[a][txt][\\\\server\\share\\dir\\][][]"),
    },
    {
        # No level names a folder above the entry's root: the heads stop at
        # the share or the drive root, and a listed root keeps its "\\".
        "name": "tokens_path_levels_stop_at_the_root",
        "list": b"\\\\server\\share\\dir\\a.txt\r\nY:\\\r\n\"Y:\\\"\r\n",
        "args": ["-qkx", "{list}", "[$f][$p][$p-1][$p-9][$p2][$p+1][$p*1][$p#2]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines(
            "[\\\\server\\share\\dir\\a.txt][\\\\server\\share\\dir\\][\\\\server\\share\\]"
            "[\\\\server\\share\\][\\\\server\\share\\dir\\][\\\\server\\share\\dir\\][\\][]",
            "[Y:\\][Y:\\][Y:\\][Y:\\][Y:\\][Y:\\][][Y:]",
            "[Y:\\][Y:\\][Y:\\][Y:\\][Y:\\][Y:\\][][Y:]"),
    },
    {
        # A "$" of the entry is written as it stands and never read as a
        # token ("$i" is a counter); "%" is doubled for the interpreter.
        "name": "tokens_path_dollar_and_percent",
        "list": b"C:\\cost$i\\cost$.txt\r\nC:\\100%\\a%b.txt\r\n",
        "args": ["-qkx", "{list}", "[$f][$n][$p#1][$x]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[C:\\cost$i\\cost$.txt][cost$.txt][cost$i][C:\\cost$i\\cost$]",
                             "[C:\\100%%\\a%%b.txt][a%%b.txt][100%%][C:\\100%%\\a%%b]"),
    },
    {
        "name": "tokens_path_keep_percent",
        "list": b"C:\\100%\\a%b.txt\r\n",
        "args": ["-Qkx", "{list}", "[$f][$z][$p#1]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[C:\\100%\\a%b.txt][a%b][100%]"),
    },
    {
        # The quotes come from the template words; values carry none.
        "name": "tokens_path_quoted_words",
        "list": b"\"C:\\My Files\\c d.txt\"\r\n",
        "args": ["-kx", "{list}", "copy", "$f", "$p$z.bak", "$e"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines('copy "C:\\My Files\\c d.txt" "C:\\My Files\\c d.bak" "txt"'),
    },
    {
        # "$p$n" stays folder and name when the line also uses the level
        # token that the name's first character would complete.
        "name": "tokens_path_folder_before_name_beside_levels",
        "list": b"C:\\dir\\sub\\1file.txt\r\nC:\\dir\\sub\\#2.txt\r\n",
        "args": ["-qkx", "{list}", "md", "D:\\$p#1\\$p1", "&", "copy", "$f", "$p$n.bak"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("md D:\\sub\\sub\\ & copy C:\\dir\\sub\\1file.txt C:\\dir\\sub\\1file.txt.bak",
                             "md D:\\sub\\sub\\ & copy C:\\dir\\sub\\#2.txt C:\\dir\\sub\\#2.txt.bak"),
    },
    # --- File information ---------------------------------------------------
    {
        "name": "tokens_file_info_defaults",
        "files": {"data.bin": fixture(size=1536, mtime=MODIFY, atime=ACCESS)},
        "list": b"data.bin\r\nnosuch.txt\r\n",
        "args": ["-qkx", "{list}", "[$#T][$#A][$#S][$#Sb][$#SK][$#SM][$#SG][$#m][$#a][$#S]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines(
            "[Regular File][RW-][1536][1536][1.5][0.00146484][1.43051e-06][%s][%s][1536]"
            % (local(MODIFY), local(ACCESS)),
            "[Not in file system][][][0][0][0][0][][][]"),
    },
    {
        # The creation time is the file's own, made just now.
        "name": "tokens_file_info_folder_and_creation",
        "files": {"sub": DIR, "new.txt": fixture(b"abc")},
        "list": b"sub\r\nnew.txt\r\n",
        "args": ["-qkx", "{list}", "[$#T][$#S]", "[$#c]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": at_run_time(lambda now: Regex(
            r"\[Folder\]\[\d+\] \[\d{8}-\d{6}\]\r\n\[Regular File\]\[3\] \[%s-\d{6}\]\r\n"
            % now.strftime("%Y%m%d"))),
    },
    {
        # ini=S S: units of 1000; "$#S" twice and a unit form once.
        "name": "tokens_file_info_si_units",
        "files": {"big.bin": fixture(size=1000000),
                  "zelk.ini": ini("[Sizes]", "ini=q", "ini=S S", "cmd=[$#S][$#SK][$#SM][$#S]")},
        "list": b"big.bin\r\n",
        "args": ["-kxI", "zelk.ini", "{list}", "Sizes"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[1000000][1000][1][1000000]"),
    },
    {
        # ini=S , and a time format with dots, used for every time token.
        "name": "tokens_file_info_comma_and_time_format",
        "files": {"data.bin": fixture(size=1536, mtime=MODIFY, atime=ACCESS),
                  "zelk.ini": ini("[Info]", "ini=q", "ini=S ,", "ini=# %d.%m.%Y",
                                  "cmd=[$#SK][$#S][$#m][$#a]")},
        "list": b"data.bin\r\n",
        "args": ["-kxI", "zelk.ini", "{list}", "Info"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[1,5][1536][%s][%s]"
                             % (local(MODIFY, "%d.%m.%Y"), local(ACCESS, "%d.%m.%Y"))),
    },
    {
        "name": "tokens_file_info_three_digits",
        "files": {"data.bin": fixture(size=1234567),
                  "zelk.ini": ini("[Info]", "ini=q", "ini=S 3", "cmd=[$#Sb][$#SK][$#S]")},
        "list": b"data.bin\r\n",
        "args": ["-kxI", "zelk.ini", "{list}", "Info"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[1.23e+06][1.21e+03][1234567]"),
    },
    # --- Values taken at start ------------------------------------------------
    {
        # One reading of the clock for all date tokens, at build time.
        "name": "tokens_start_date",
        "list": b"a.txt\r\n",
        "args": ["-qkx", "{list}", "[$d][$D][$M][$Y][$W][$w]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": at_run_time(lambda now: lines(now.strftime("[%Y%m%d][%d][%m][%Y][%W][%w]"))),
    },
    {
        "name": "tokens_start_time",
        "list": b"a.txt\r\n",
        "args": ["-qkx", "{list}", "[$t][$H]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": Regex(r"\[(\d\d)(\d\d)\d\d\]\[\1\2\]\r\n"),
    },
    {
        "name": "tokens_start_seconds",
        "list": b"a.txt\r\n",
        "args": ["-qkx", "{list}", "[$T]"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": start_seconds_between,
    },
    {
        # "$0" and "$0-": the program's path and its folder with the final
        # backslash (named commands only).
        "name": "tokens_start_program_path",
        "copy_exe": True,
        "files": {"zelk.ini": ini("[Me]", "ini=q", "cmd=[$0][$0-]")},
        "list": b"a.txt\r\n",
        "args": ["-kxi", "{list}", "Me"],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": lines("[{exe}][{exe_dir}\\]"),
    },
    {
        # ini=o expands environment references in the output file name.
        "name": "tokens_start_environment_in_output_name",
        "env": {"ZELK_OUT_NAME": "fromenv"},
        "files": {"zelk.ini": ini("[Out]", "ini=q", "ini=o %ZELK_OUT_NAME%.cmd",
                                  "cmd=echo $n")},
        "list": b"a.txt\r\n",
        "args": ["-kxI", "zelk.ini", "{list}", "Out"],
        "status": 1,
        "stdout": b"",
        "batch": "fromenv.cmd",
        "batch_bytes": lines("echo a.txt"),
    },
]
