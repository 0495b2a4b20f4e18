"""Hostile input: over-long and broken list lines, huge lists, file names full
of the command interpreter's special characters run through scripts that
really execute, templates and definitions past their limits, output files
that cannot be opened. Each case checks the status and the message, and
that the run touched exactly the files it should: every case ends with a
look at its whole folder, its parent and Wine's temporary folder."""

import copy
import glob
import os
import pwd
import shutil
import subprocess

from case_support import ABSENT, ANY, DIR, Regex, at_run_time, from_build, kept_batch, lines

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))

NOT_FOUND = b"Can not find Command in ini file \r\n"


def _wine_temp():
    prefix = os.environ.get("WINEPREFIX") or os.path.join(ROOT, "build", "wineprefix")
    try:
        user = pwd.getpwuid(os.getuid()).pw_name
    except KeyError:
        user = os.environ.get("USER", "root")
    return os.path.join(prefix, "drive_c", "users", user, "Temp")


def _changed_since(path, moment):
    # Cases run side by side: another case may remove its own file between
    # the listing and this look. A file that is gone was not left behind.
    try:
        return os.stat(path).st_mtime >= moment.timestamp()
    except FileNotFoundError:
        return False


def nothing_else(*names, temp_batch=False):
    """Expected value for the list file that also checks the surroundings:
    the case folder holds exactly the list, the case's own files and names
    (files or folders, "/" between levels), no file beside the case folder
    is new or changed since the start, and no zelk_*.cmd of this run is left in Wine's
    temporary folder (unless temp_batch: the case keeps it there itself).
    On a difference the expected text says what was found."""
    def expected(run):
        allowed = set(names) | set(run.case.get("files", {}))
        if run.case.get("list") is not None:
            allowed.add(run.case.get("list_name", "list.lst"))
        found = set()
        for base, dirs, files in os.walk(run.folder):
            for name in dirs + files:
                found.add(os.path.relpath(os.path.join(base, name), run.folder).replace(os.sep, "/"))
        # A folder holding an allowed file is allowed too.
        for name in list(allowed):
            parts = name.split("/")
            allowed |= {"/".join(parts[:i]) for i in range(1, len(parts))}
        problems = []
        if found - allowed:
            problems.append("unexpected in the case folder: %r" % sorted(found - allowed))
        if allowed - found:
            problems.append("missing from the case folder: %r" % sorted(allowed - found))
        # Beside the case folder are only the folders of other cases, which
        # other runs may be setting up right now; a file there is ours.
        parent = os.path.dirname(run.folder)
        beside = [n for n in os.listdir(parent)
                  if not os.path.isdir(os.path.join(parent, n))
                  and _changed_since(os.path.join(parent, n), run.before)]
        if beside:
            problems.append("changed beside the case folder: %r" % sorted(beside))
        if not temp_batch:
            left = [p for p in glob.glob(os.path.join(_wine_temp(), "zelk_*.cmd"))
                    if _changed_since(p, run.before)]
            if left:
                problems.append("left in the temporary folder: %r" % sorted(left))
        if problems:
            return ("; ".join(problems)).encode("latin-1", "backslashreplace")
        return ANY
    return expected


# --- Over-long lines -------------------------------------------------------------

LIMIT_NAME = "C:\\" + "a" * 1020          # exactly 1023 characters
# The first 1023 characters of this line are "ok1.txt" and blanks: cut at the
# limit it would name ok1.txt, a file the line does not name.
CUT_TO_OK1 = b"ok1.txt" + b" " * 1016 + b"X"
LONG_5000 = b"ok2.txt" + b"\\" * 4993

# --- Special characters ------------------------------------------------------------

SPECIAL_NAMES = ["a%b.txt", "c$d.txt", "e&f.txt", "g^h.txt", "i!j.txt", "k(l).txt",
                 "m;n.txt", "o,p.txt", "q r.txt", "x$f.txt", "%PATH%.txt", "y%%z.txt",
                 "$$.txt", "w)$(.txt", "v & echo hacked.txt", "u^&^&dir.txt"]
SPECIAL_FILES = {n: ("content of " + n).encode("latin-1") for n in SPECIAL_NAMES}
SPECIAL_LIST = b"".join(n.encode("latin-1") + b"\r\n" for n in SPECIAL_NAMES)


def _stem(name):
    return name.rsplit(".", 1)[0]


# --- Definitions past their limits -------------------------------------------------

def _cmd_lines(count):
    return b"[Cmd]\r\n" + b"".join(b"cmd=echo %d\r\n" % i for i in range(count))


def _date_word_expected(count, capacity=8192):
    # Each "$d" becomes the eight digits of the date while the word still
    # fits its buffer; from the first that does not fit, the rest stay.
    fitting = (capacity - 1 - 2 * count) // 6
    return lambda now: lines('echo "%s%s"' % (now.strftime("%Y%m%d") * fitting,
                                              "$d" * (count - fitting)))


CASES = [
    # The longest list line there is: written whole.
    {
        "name": "hostile_line_1023",
        "list": LIMIT_NAME.encode("latin-1") + b"\r\n",
        "args": ["-kx", "{list}", "echo", "$n"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines('echo "%s"' % LIMIT_NAME[3:]),
        "expect_files": {"list.lst": nothing_else(temp_batch=True)},
    },
    # The same line as the last one, with no line break after it.
    {
        "name": "hostile_line_1023_no_break",
        "list": LIMIT_NAME.encode("latin-1"),
        "args": ["-kx", "{list}", "echo", "$n"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines('echo "%s"' % LIMIT_NAME[3:]),
        "expect_files": {"list.lst": nothing_else(temp_batch=True)},
    },
    # Lines of 1024 and 5000 characters name no file the script may touch:
    # each is left out with a message, and the lines after them still run.
    {
        "name": "hostile_line_1024_and_5000_copy",
        "list": CUT_TO_OK1 + b"\r\nok2.txt\r\n" + LONG_5000 + b"\r\nok3.txt",
        "files": {"ok1.txt": b"one", "ok2.txt": b"two", "ok3.txt": b"three"},
        "args": ["{list}", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"Line 1 of the list is longer than 1023 characters and was skipped\r\n"
                  b"Line 3 of the list is longer than 1023 characters and was skipped\r\n",
        "expect_files": {"ok1.txt.bak": ABSENT, "ok2.txt.bak": b"two", "ok3.txt.bak": b"three",
                         "ok1.txt": b"one", "ok2.txt": b"two", "ok3.txt": b"three",
                         "list.lst": nothing_else("ok2.txt.bak", "ok3.txt.bak")},
    },
    # A NUL byte inside a line: the text before it is not the name the line
    # gives, so a.txt must not be copied; the next line still is.
    {
        "name": "hostile_nul_byte_in_line",
        "list": b"a.txt\x00.zip\r\nb.txt\r\n\x00\r\n",
        "files": {"a.txt": b"A", "b.txt": b"B"},
        "args": ["{list}", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": ANY,
        "expect_files": {"a.txt.bak": ABSENT, "b.txt.bak": b"B",
                         "list.lst": nothing_else("b.txt.bak")},
    },
    # A carriage return inside a line is in no file name; written into the
    # script it would end the command early and start another with the rest
    # of the name (here: del b.txt). No file may be touched.
    {
        "name": "hostile_carriage_return_inside_line",
        "list": b"a.txt\r del b.txt & rem\r\n",
        "files": {"a.txt": b"A", "b.txt": b"B"},
        "args": ["{list}", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": ANY,
        "expect_files": {"a.txt": b"A", "b.txt": b"B", "list.lst": nothing_else()},
    },
    # A Ctrl-Z byte ends a text-mode read in the C runtime: the line holding
    # it must not act on the name before it, and the names after it must not
    # be dropped without a word.
    {
        "name": "hostile_ctrl_z_in_line",
        "list": b"a.txt\x1a\r\nb.txt\r\n",
        "files": {"a.txt": b"A", "b.txt": b"B"},
        "args": ["{list}", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": ANY,
        "expect_files": {"a.txt.bak": ABSENT, "b.txt.bak": b"B",
                         "list.lst": nothing_else("b.txt.bak")},
    },
    # A list without any line break is one entry.
    {
        "name": "hostile_list_without_line_break",
        "list": b"b.txt",
        "files": {"b.txt": b"B"},
        "args": ["{list}", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"b.txt.bak": b"B", "list.lst": nothing_else("b.txt.bak")},
    },
    # 100,000 empty, blank and quoted-empty lines: pre and end parts only, no
    # launch, and the file is kept as asked.
    {
        "name": "hostile_100000_blank_lines",
        "list": (b"\r\n" * 40000 + b"  \t \r\n" * 30000 + b"\"\"\r\n" * 20000
                 + b"\\\r\n" * 10000),
        "args": ["-k", "{list}", "echo", "pre", "$(", "echo", "$n", ")$", "echo", "end"],
        "status": 0,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines("echo pre", "echo end"),
        "expect_files": {"list.lst": nothing_else(temp_batch=True)},
    },
    # The same blank lines before one real entry: reading goes on to the end.
    {
        "name": "hostile_100000_blank_lines_then_entry",
        "list": b"\r\n" * 100000 + b"C:\\last.txt\r\n",
        "args": ["-kx", "{list}", "echo", "$n", "$i-"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines('echo "last.txt" "0"'),
        "expect_files": {"list.lst": nothing_else(temp_batch=True)},
    },
    # Names full of the interpreter's special characters, copied for real by
    # Wine's cmd.exe: each copy lands beside its own file and nowhere else.
    {
        "name": "hostile_special_names_copy",
        "list": SPECIAL_LIST,
        "files": dict(SPECIAL_FILES),
        "args": ["{list}", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": dict(
            [(n + ".bak", c) for n, c in SPECIAL_FILES.items()] + list(SPECIAL_FILES.items())
            + [("list.lst", nothing_else(*[n + ".bak" for n in SPECIAL_NAMES]))]),
    },
    # The same names echoed into files named after them: the interpreter sees
    # each name as one quoted word, "%" and "$" included.
    {
        "name": "hostile_special_names_echo",
        "list": SPECIAL_LIST,
        "files": dict(SPECIAL_FILES),
        "args": ["{list}", "echo", "$n", ">", "$z.echo"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": dict(
            [(_stem(n) + ".echo", '"%s" \n' % n) for n in SPECIAL_NAMES]
            + list(SPECIAL_FILES.items())
            + [("list.lst", nothing_else(*[_stem(n) + ".echo" for n in SPECIAL_NAMES]))]),
    },
    # A template word whose date tokens grow it past its 8192-byte buffer:
    # the tokens that no longer fit stay as written; nothing is cut.
    {
        "name": "hostile_template_word_past_8192",
        "list": b"C:\\a.txt\r\n",
        "args": ["-kx", "{list}", "echo", "$d" * 1200],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": at_run_time(_date_word_expected(1200)),
        "expect_files": {"list.lst": nothing_else(temp_batch=True)},
    },
    # A pre part longer than its 8192 bytes is refused before any file is
    # made.
    {
        "name": "hostile_pre_part_past_8192",
        "list": b"C:\\a.txt\r\n",
        "args": ["-k", "{list}", "echo", "x" * 9000, "$(", "echo", "$n"],
        "status": -2,
        "stdout": b"",
        "stderr": b"The pre or end part of the command line template is longer than 8191 characters\r\n",
        "expect_files": {"list.lst": nothing_else()},
    },
    # 4096 cmd= lines is the table's size: all are written.
    {
        "name": "hostile_definition_4096_cmd_lines",
        "list": b"C:\\a.txt\r\n",
        "files": {"defs.ini": _cmd_lines(4096)},
        "args": ["-Ikx", "defs.ini", "{list}", "Cmd"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines(*["echo %d" % i for i in range(4096)]),
        "expect_files": {"list.lst": nothing_else(temp_batch=True)},
    },
    # One more is refused with the limit named, and no file is made.
    {
        "name": "hostile_definition_4097_cmd_lines",
        "list": b"C:\\a.txt\r\n",
        "files": {"defs.ini": _cmd_lines(4097)},
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": -2,
        "stdout": b"",
        "stderr": b"More than 4096 cmd= lines in the definition file\r\n" + NOT_FOUND,
        "expect_files": {"list.lst": nothing_else()},
    },
    # A definition line of 1500 characters is refused, not read as two lines.
    {
        "name": "hostile_definition_line_1500",
        "list": b"C:\\a.txt\r\n",
        "files": {"defs.ini": b"[Cmd]\r\ncmd=echo " + b"y" * 1491 + b"\r\ncmd=del $f\r\n"},
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": -2,
        "stdout": b"",
        "stderr": b"Line 2 of the definition file is longer than 1023 characters\r\n" + NOT_FOUND,
        "expect_files": {"list.lst": nothing_else()},
    },
    # A NUL byte inside a definition line: the text before it is not the
    # line that was written ("del $f" of "del $f<NUL>.bak"), so the line is
    # refused like any other broken line and no file is deleted.
    {
        "name": "hostile_nul_byte_in_definition_line",
        "list": b"a.txt\r\n",
        "files": {"defs.ini": b"[Cmd]\r\ncmd=del $f\x00.bak\r\n", "a.txt": b"A",
                  "a.txt.bak": b"old"},
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": -2,
        "stdout": ANY,
        "stderr": Regex(r".*Can not find Command in ini file \r\n"),
        "expect_files": {"a.txt": b"A", "a.txt.bak": b"old", "list.lst": nothing_else()},
    },
    # ini=o into a folder that does not exist: status 10 with the name, and
    # neither the folder nor a default batch file appears.
    {
        "name": "hostile_output_in_missing_folder",
        "list": b"a.txt\r\n",
        "files": {"defs.ini": b"[Cmd]\r\nini=o nosuch\\out.cmd\r\ncmd=echo $n\r\n",
                  "a.txt": b"A"},
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 10,
        "stdout": b"output file NOT opened:  nosuch\\out.cmd\r\n",
        "stderr": b"",
        "expect_files": {"a.txt": b"A", "list.lst": nothing_else()},
    },
    # ini=o naming a folder: it cannot be opened as a file; status 10.
    {
        "name": "hostile_output_is_a_folder",
        "list": b"a.txt\r\n",
        "files": {"defs.ini": b"[Cmd]\r\nini=o out\r\ncmd=echo $n\r\n", "a.txt": b"A",
                  "out": DIR},
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 10,
        "stdout": b"output file NOT opened:  out\r\n",
        "stderr": b"",
        "expect_files": {"a.txt": b"A", "list.lst": nothing_else()},
    },
    # A definition file that is a folder cannot be read: the command is not
    # found.
    {
        "name": "hostile_definition_file_is_a_folder",
        "list": b"a.txt\r\n",
        "files": {"defs": DIR, "a.txt": b"A"},
        "args": ["-I", "defs", "{list}", "Cmd"],
        "status": -2,
        "stdout": b"",
        "stderr": b"The definition file defs cannot be opened: Permission denied\r\n" + NOT_FOUND,
        "expect_files": {"a.txt": b"A", "list.lst": nothing_else()},
    },
    # A list file that is a folder cannot be opened.
    {
        "name": "hostile_list_file_is_a_folder",
        "list": None,
        "files": {"names": DIR, "keep.txt": b"K"},
        "args": ["names", "echo", "$f"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\nnames\r\n\r\n\r\n",
        "stderr": b"The list file names cannot be opened: Permission denied\r\n",
        "expect_files": {"keep.txt": nothing_else()},
    },
    # Parameters longer than "$*" holds are refused, not cut.
    {
        "name": "hostile_parameters_past_1023",
        "list": b"C:\\a.txt\r\n",
        "files": {"defs.ini": b"[Cmd]\r\ncmd=echo $*\r\n"},
        "args": ["-I", "defs.ini", "{list}", "Cmd", "p" * 600, "q" * 600],
        "status": -2,
        "stdout": b"",
        "stderr": b"The parameters are longer than 1023 characters\r\n" + NOT_FOUND,
        "expect_files": {"list.lst": nothing_else()},
    },
    # A definition file name longer than its 1023 characters is refused.
    {
        "name": "hostile_definition_name_past_1023",
        "list": b"C:\\a.txt\r\n",
        "args": ["-I", "d" * 1100 + ".ini", "{list}", "Cmd"],
        "status": -2,
        "stdout": b"",
        "stderr": b"The definition file name is longer than 1023 characters\r\n" + NOT_FOUND,
        "expect_files": {"list.lst": nothing_else()},
    },
    # The I option with nothing after the definition file: no list to open.
    {
        "name": "hostile_definition_without_list",
        "list": b"C:\\a.txt\r\n",
        "files": {"defs.ini": b"[Cmd]\r\ncmd=echo $f\r\n"},
        "args": ["-I", "defs.ini"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\n\r\n\r\n\r\n",
        "stderr": b"No list file was given\r\n",
        "expect_files": {"list.lst": nothing_else()},
    },
    # An output name that its date tokens grow to 4000 characters: no such
    # file can be opened; status 10 and no file anywhere.
    {
        "name": "hostile_output_name_past_path_limit",
        "list": b"C:\\a.txt\r\n",
        "files": {"defs.ini": b"[Cmd]\r\nini=o " + b"$d" * 500 + b"\r\ncmd=echo $f\r\n"},
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 10,
        "stdout": Regex(r"output file NOT opened:  [0-9$d]+\r\n"),
        "stderr": b"",
        "expect_files": {"list.lst": nothing_else()},
    },
]

# --- Entries that name only what was listed --------------------------------------
# Each script runs for real beside files it must not touch.

# Absent from the root of drive Z: (the Unix root); present in the case folder,
# which is drive Z:'s current folder during the run.
ROOT_VICTIM = "zelk-root-victim.txt"


def nothing_else_after_deleting(deleted, *names):
    """nothing_else for a case whose script deletes the listed files deleted."""
    def expected(run):
        view = copy.copy(run)
        view.case = dict(run.case, files={k: v for k, v in run.case.get("files", {}).items()
                                          if k not in deleted})
        return nothing_else(*names)(view)
    return expected

CASES += [
    # "?" and "*" are in no file name: as names they would act on every file
    # they match. The lines are skipped; the next one still runs.
    {
        "name": "hostile_wildcard_entries",
        "list": b"a?.txt\r\nr*port.doc\r\nlisted.txt\r\n",
        "files": {"ab.txt": b"B", "ac.txt": b"C", "report.doc": b"R", "rapport.doc": b"P",
                  "listed.txt": b"L"},
        "args": ["{list}", "del", "$f"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"Line 1 of the list holds a wildcard (\"?\" or \"*\") and was skipped\r\n"
                  b"Line 2 of the list holds a wildcard (\"?\" or \"*\") and was skipped\r\n",
        "expect_files": {"ab.txt": b"B", "ac.txt": b"C", "report.doc": b"R",
                         "rapport.doc": b"P", "listed.txt": ABSENT,
                         "list.lst": nothing_else_after_deleting({"listed.txt"})},
    },
    # A quote in the name would close the quotes around it and let the rest
    # of the line run as commands; "<", ">" and "|" are in no name either.
    {
        "name": "hostile_quote_in_entry",
        "list": (b"a.txt\" & del victim.txt & echo \"\r\nb.txt\r\n"
                 b"c<d.txt\r\ne>victim.txt\r\ng|h.txt\r\n"),
        "files": {"a.txt": b"A", "b.txt": b"B", "victim.txt": b"V"},
        "args": ["{list}", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"".join(b"Line %d of the list holds a quote, \"<\", \">\" or \"|\" and was "
                           b"skipped\r\n" % n for n in (1, 3, 4, 5)),
        "expect_files": {"a.txt": b"A", "b.txt": b"B", "b.txt.bak": b"B", "victim.txt": b"V",
                         "list.lst": nothing_else("b.txt.bak")},
    },
    # A drive root stays a root: "Z:" alone would be drive Z:'s current
    # folder, the case folder, and the victim there would go.
    {
        "name": "hostile_drive_root_entry",
        "list": b"Z:\\\r\n",
        "files": {ROOT_VICTIM: b"V"},
        "args": ["{list}", "cd", "/d", "$f", "$;", "if", "exist", ROOT_VICTIM, "del",
                 ROOT_VICTIM],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {ROOT_VICTIM: b"V", "list.lst": nothing_else()},
    },
    # The folder above a file at a drive root is the root itself, never the
    # empty text that would move the file into the current folder.
    {
        "name": "hostile_parent_of_drive_root",
        "list": ("Z:\\%s\r\n" % ROOT_VICTIM).encode("latin-1"),
        "files": {ROOT_VICTIM: b"V"},
        "args": ["{list}", "if", "exist", "$p-1$n", "del", "$p-1$n"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {ROOT_VICTIM: b"V", "list.lst": nothing_else()},
    },
    # Between quotes a name keeps its blanks: " victim.txt" is another file
    # than victim.txt.
    {
        "name": "hostile_quoted_entry_keeps_blanks",
        "list": b"\" victim.txt\"\r\n",
        "files": {" victim.txt": b"listed", "victim.txt": b"V"},
        "args": ["{list}", "del", "$f"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {" victim.txt": ABSENT, "victim.txt": b"V",
                         "list.lst": nothing_else_after_deleting({" victim.txt"})},
    },
    # A device is no list: AUX and COM1 would wait for input for ever. Refused
    # like a list that is not there, before any script is made.
    {
        "name": "hostile_list_is_aux",
        "list": None,
        "files": {"keep.txt": b"K"},
        "args": ["AUX", "del", "keep.txt"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\nAUX\r\n\r\n\r\n",
        "stderr": b"The list file AUX cannot be opened: it names a device, not a file\r\n",
        "timeout": 20,
        "expect_files": {"keep.txt": nothing_else()},
    },
    {
        "name": "hostile_list_is_com1_with_extension",
        "list": None,
        "files": {"keep.txt": b"K"},
        "args": ["com1.lst", "del", "keep.txt"],
        "status": -2,
        "stdout": b" Cannot open input file: \r\ncom1.lst\r\n\r\n\r\n",
        "stderr": b"The list file com1.lst cannot be opened: it names a device, not a file\r\n",
        "timeout": 20,
        "expect_files": {"keep.txt": nothing_else()},
    },
    # A list named through the device namespace ("\\.\Z:\...") is a file
    # all the same, and is read.
    {
        "name": "hostile_list_in_device_namespace",
        "list": b"a.txt\r\n",
        "files": {"a.txt": b"A"},
        "args": ["\\\\.\\{dir}\\list.lst", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"a.txt.bak": b"A", "list.lst": nothing_else("a.txt.bak")},
    },
    # A Ctrl-Z that ends the list is the old end-of-file mark: the last name
    # before it is still a name, and nothing is said.
    {
        "name": "hostile_ctrl_z_ends_list",
        "list": b"a.txt\r\nb.txt\x1a\r\n\x1a",
        "files": {"a.txt": b"A", "b.txt": b"B"},
        "args": ["{list}", "copy", "$f", "$f.bak"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"a.txt.bak": b"A", "b.txt.bak": b"B",
                         "list.lst": nothing_else("a.txt.bak", "b.txt.bak")},
    },
]

# --- Launch, quoting and output files that hold (their own block) -------------------

VICTIM = {"victim.txt": b"V"}
DECOY = {"my.bat": b"@del victim.txt\r\n"}
HOSTILE_EXT = "photo.jpg&del victim&rem"
HOSTILE_STEM = "my file&del victim.txt&rem"


def _defs(*lines_):
    return "".join(line + "\r\n" for line in lines_).encode("latin-1")


CASES += [
    # A script path holding "(" and a blank: the interpreter would drop the
    # quotes and start my.bat from the current folder, which deletes the
    # victim. The script itself runs.
    {
        "name": "hostile_b_launch_script_name_with_parentheses",
        "list": b"a.txt\r\n",
        "files": dict(VICTIM, **DECOY, **{
            "a.txt": b"A",
            "defs.ini": _defs("[Cmd]", "ini=o my script (new).cmd", "cmd=copy $f $f.bak")}),
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"a.txt.bak": b"A", "victim.txt": b"V", "my script (new).cmd": ABSENT,
                         "list.lst": nothing_else("a.txt.bak")},
    },
    # The same through a whole launch command that names the script.
    {
        "name": "hostile_b_launch_whole_command_with_parentheses",
        "list": b"a.txt\r\n",
        "files": dict(VICTIM, **DECOY, **{
            "a.txt": b"A",
            "defs.ini": _defs("[Cmd]", "ini=o my script (new).cmd", 'ini=X "$-"',
                              "cmd=copy $f $f.bak")}),
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"a.txt.bak": b"A", "victim.txt": b"V", "my script (new).cmd": ABSENT,
                         "list.lst": nothing_else("a.txt.bak")},
    },
    # An extension is not quoted by the word rule; one that holds "&" and a
    # blank is, so the folder is made and nothing else runs.
    {
        "name": "hostile_b_bare_extension_with_operators",
        "list": HOSTILE_EXT.encode("latin-1") + b"\r\n",
        "files": dict(VICTIM, **{HOSTILE_EXT: b"P", "sorted": DIR,
                                 "defs.ini": _defs("[Cmd]", "cmd=md sorted\\$e")}),
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"victim.txt": b"V", HOSTILE_EXT: b"P",
                         "list.lst": nothing_else("sorted/jpg&del victim&rem")},
    },
    # The user's own quotes around "$z": the added ones no longer cancel
    # them, and the copy gets its new name. (Wine's ren ends a name at a
    # quote inside it, so copy shows it.)
    {
        "name": "hostile_b_user_quotes_around_a_value",
        "list": (HOSTILE_STEM + ".jpg\r\n").encode("latin-1"),
        "files": dict(VICTIM, **{HOSTILE_STEM + ".jpg": b"J",
                                 "defs.ini": _defs("[Cmd]", 'cmd=copy $f "$z"_old.$e')}),
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"victim.txt": b"V", HOSTILE_STEM + "_old.jpg": b"J",
                         HOSTILE_STEM + ".jpg": b"J",
                         "list.lst": nothing_else(HOSTILE_STEM + "_old.jpg")},
    },
    # The same on the command line, the word holding its own quotes.
    {
        "name": "hostile_b_user_quotes_around_a_value_encoded",
        "list": (HOSTILE_STEM + ".jpg\r\n").encode("latin-1"),
        "files": dict(VICTIM, **{HOSTILE_STEM + ".jpg": b"J"}),
        "args": ["{list}", "copy", "$f", '"$z"_old.$e'],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"victim.txt": b"V", HOSTILE_STEM + "_old.jpg": b"J",
                         HOSTILE_STEM + ".jpg": b"J",
                         "list.lst": nothing_else(HOSTILE_STEM + "_old.jpg")},
    },
    # A redirection glued to a token stays a redirection (the sample
    # [SaveList]): the names land in the file, not on the screen.
    {
        "name": "hostile_b_redirection_glued_to_a_token",
        "list": b"a b.txt\r\nc&d.txt\r\n",
        "files": dict(VICTIM, **{"defs.ini": _defs("[Cmd]", 'pre=type nul >"names.txt"',
                                                   'cmd=echo $f>>"names.txt"')}),
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"names.txt": b'"a b.txt"\r\n"c&d.txt"\r\n', "victim.txt": b"V",
                         "list.lst": nothing_else("names.txt")},
    },
    # The same on the command line.
    {
        "name": "hostile_b_redirection_glued_to_a_token_encoded",
        "list": b"a b.txt\r\nc&d.txt\r\n",
        "files": dict(VICTIM),
        "args": ["{list}", "echo", "$n>>names.txt"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"names.txt": b'"a b.txt"\r\n"c&d.txt"\r\n', "victim.txt": b"V",
                         "list.lst": nothing_else("names.txt")},
    },
]

# A sign the user escaped with "^" is text, not a redirection glued to the
# token: the word stays in one pair of quotes and the victim survives.
CASES += [
    {
        "name": "hostile_b_escaped_sign_after_a_token",
        "list": b"a.txt\r\n",
        "files": dict(VICTIM, **{"a.txt": b"A",
                                 "defs.ini": _defs("[Cmd]", "cmd=echo $n^&del victim.txt")}),
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 0,
        "stdout": Regex(r'.*"a\.txt\^&del" victim\.txt\r\n.*'),
        "stderr": b"",
        "expect_files": {"victim.txt": b"V", "a.txt": b"A", "list.lst": nothing_else()},
    },
    {
        "name": "hostile_b_escaped_sign_after_a_token_encoded",
        "list": b"a.txt\r\n",
        "files": dict(VICTIM, **{"a.txt": b"A"}),
        "args": ["{list}", "echo", "$n^&del", "victim.txt"],
        "status": 0,
        "stdout": Regex(r'.*"a\.txt\^&del" victim\.txt\r\n.*'),
        "stderr": b"",
        "expect_files": {"victim.txt": b"V", "a.txt": b"A", "list.lst": nothing_else()},
    },
]


def _nothing_else_but_program(run):
    return nothing_else(os.path.basename(run.exe))(run)


# An output file that is the list, the definition file or the program is
# refused before anything is opened: status 10, every file as it was.
for _name, _directive, _what, _shown in [
        ("list", "ini=o list.lst", "the list file", "list.lst"),
        ("list_append_other_case", "ini=a LIST.LST", "the list file", "LIST.LST"),
        ("definition_file", "ini=o defs.ini", "the definition file", "defs.ini"),
        ("program", "ini=o $0", "the program", "{exe}")]:
    CASES.append({
        "name": "hostile_b_output_is_" + _name,
        "list": b"a.txt\r\n",
        "files": dict(VICTIM, **{"a.txt": b"A",
                                 "defs.ini": _defs("[Cmd]", _directive, "cmd=del victim.txt")}),
        "copy_exe": _name == "program",
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 10,
        "stdout": ("The output file is %s\r\noutput file NOT opened:  %s\r\n"
                   % (_what, _shown)).encode("latin-1"),
        "stderr": b"",
        "timeout": 20,
        "expect_files": {"victim.txt": b"V", "list.lst": b"a.txt\r\n",
                         "defs.ini": _defs("[Cmd]", _directive, "cmd=del victim.txt"),
                         "a.txt": _nothing_else_but_program if _name == "program"
                                  else nothing_else()},
    })

# The output named with another case of a letter outside A to Z is still
# the list: Windows compares those letters without regard to case too. In an
# ANSI run (É for é) and in a Unicode run (Ω for ω), every file as it was.
for _name, _list_name, _list, _defs_bytes, _shown in [
        ("list_latin_other_case", "\u00e9.lst", b"a.txt\r\n",
         _defs("[Cmd]", "ini=o \u00c9.lst", "cmd=del victim.txt"), b"\xc9.lst"),
        ("list_greek_other_case", "\u03c9.lst", b"\xef\xbb\xbfa.txt\r\n",
         b"\xef\xbb\xbf" + ("[Cmd]\r\nini=o \u03a9.lst\r\ncmd=del victim.txt\r\n").encode("utf-8"),
         "\u03a9.lst".encode("utf-8"))]:
    CASES.append({
        "name": "hostile_b_output_is_" + _name,
        "list": _list,
        "list_name": _list_name,
        "files": dict(VICTIM, **{"a.txt": b"A", "defs.ini": _defs_bytes}),
        "args": ["-I", "defs.ini", "{list}", "Cmd"],
        "status": 10,
        "stdout": b"The output file is the list file\r\noutput file NOT opened:  " + _shown + b"\r\n",
        "stderr": b"",
        "timeout": 20,
        "expect_files": {"victim.txt": b"V", _list_name: _list, "defs.ini": _defs_bytes},
    })

CASES += [
    # A second run of the same fixed ini=o name, started while the first
    # still runs that script, cannot write it: it fails with its message,
    # and the first run's script goes on as written.
    {
        "name": "hostile_b_second_run_of_one_output_name",
        "list": b"a.txt\r\n",
        "files": dict(VICTIM, **{
            "a.txt": b"A", "second.lst": b"a.txt\r\n",
            "defs.ini": _defs("[First]", "ini=o fixed.cmd",
                              'cmd=call "$0" -I defs.ini second.lst Second',
                              "cmd=echo first>>trace.txt", "cmd=exit /b 0",
                              "[Second]", "ini=o fixed.cmd", "cmd=del victim.txt")}),
        "args": ["-I", "defs.ini", "{list}", "First"],
        "status": 0,
        "stdout": Regex(r".*output file NOT opened:  fixed\.cmd\r\n.*"),
        "stderr": b"",
        "expect_files": {"victim.txt": b"V", "trace.txt": b"first\r\n", "fixed.cmd": ABSENT,
                         "list.lst": nothing_else("trace.txt")},
    },
    # A plug-in library lying in the current folder, among the files, is
    # not loaded: the expression gives nothing and the library's log stays
    # unwritten.
    {
        "name": "hostile_b_plugin_library_in_current_folder",
        "list": b"a.txt\r\n",
        "files": dict(VICTIM, **{"a.txt": b"A",
                                 "FOLIO_WDX.wdx": from_build("plugin/FOLIO_WDX.wdx")}),
        "env": {"ZELK_PLUGIN_LOG": "plugin.log"},
        "args": ["{list}", "echo", "$!Name$!", ">", "out.txt"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"out.txt": b'"" \r\n', "plugin.log": ABSENT, "victim.txt": b"V",
                         "list.lst": nothing_else("out.txt")},
    },
    # The same when PATH holds a relative folder ("."): such an entry names
    # the current folder, so it is no place to look for the library.
    {
        "name": "hostile_b_plugin_library_through_relative_path_entry",
        "list": b"a.txt\r\n",
        "files": dict(VICTIM, **{"a.txt": b"A",
                                 "FOLIO_WDX.wdx": from_build("plugin/FOLIO_WDX.wdx")}),
        "env": {"ZELK_PLUGIN_LOG": "plugin.log", "WINEPATH": "."},
        "args": ["{list}", "echo", "$!Name$!", ">", "out.txt"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"out.txt": b'"" \r\n', "plugin.log": ABSENT, "victim.txt": b"V",
                         "list.lst": nothing_else("out.txt")},
    },
]


def japanese_locale():
    """Environment of a Japanese system: Wine takes code page 932 from
    LC_ALL, and reads the case folder's UTF-8 file names only when the
    Unix side has that locale too. It is made once in the build folder
    (localedef, from Debian's locales package); concurrent runs each make
    their own copy and keep the first one in place."""
    folder = os.path.join(ROOT, "build", "locale")
    target = os.path.join(folder, "ja_JP.UTF-8")
    if not os.path.isdir(target):
        os.makedirs(folder, exist_ok=True)
        scratch = "%s.%d" % (target, os.getpid())
        subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8", scratch],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            os.rename(scratch, target)
        except OSError:
            shutil.rmtree(scratch, ignore_errors=True)
    return {"LC_ALL": "ja_JP.UTF-8", "LOCPATH": folder}


CASES += [
    # On a Japanese system (code page 932) the name "レポート.txt" is
    # written with the byte of "|" as the second byte of "ポ": it is one
    # letter, and the name is a name like any other: the script finds the
    # file and deletes it. A lone "|" after a letter is still refused.
    {
        "name": "hostile_double_byte_name_with_bar_byte",
        "list": (b"\x83\x8c\x83\x7c\x81\x5b\x83\x67.txt\r\n"
                 b"\x83\x8c|victim.txt\r\n"),
        "files": {"レポート.txt": b"R", "victim.txt": b"V"},
        "env": japanese_locale(),
        "args": ["{list}", "if", "exist", "$f", "echo", "ok>>done.txt", "$;", "del", "$f"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"Line 2 of the list holds a quote, \"<\", \">\" or \"|\" and was skipped\r\n",
        "expect_files": {"done.txt": b"ok \r\n", "victim.txt": b"V",
                         "list.lst": nothing_else_after_deleting({"レポート.txt"}, "done.txt")},
    },
    # "ソ" is 0x83 0x5C: its second byte is the byte of "\". Trimming the
    # separators at the end of the line must not cut the letter in half.
    {
        "name": "hostile_double_byte_name_ending_in_backslash_byte",
        "list": b"\x83\x5c\r\n\x95\x5c\\\r\n",
        "files": {"ソ": b"S", "表": b"T"},
        "env": japanese_locale(),
        "args": ["{list}", "if", "exist", "$f", "echo", "$f>>done.txt"],
        "status": 0,
        "stdout": ANY,
        "stderr": b"",
        "expect_files": {"done.txt": b'"\x83\x5c"\r\n"\x95\x5c"\r\n', "ソ": b"S", "表": b"T"},
    },
    # The name "表.txt" holds the byte of "\" as its first letter's second
    # byte: the name and folder split at the last "\" that is one.
    {
        "name": "hostile_double_byte_name_parts",
        "list": b"C:\\x\\\x95\x5c.txt\r\n",
        "env": japanese_locale(),
        "args": ["-kxq", "{list}", "echo", "[$n]", "[$p]", "[$z]", "[$e]"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": b"echo [\x95\x5c.txt] [C:\\x\\] [\x95\x5c] [txt]\r\n",
    },
]
