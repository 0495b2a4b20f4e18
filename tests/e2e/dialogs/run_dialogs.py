#!/usr/bin/env python3
"""Dialog tests: the input box and the file chooser that ini= directives open,
run with the real zelk.exe / zelk32.exe under Wine on a private X server.

  run_dialogs.py                      every case, with every built program
  run_dialogs.py --exe build/win64/zelk.exe [-k SUBSTRING]
  run_dialogs.py --screenshot docs/input-box.png   also keep a picture of the box
  run_dialogs.py --unit build/win64/zelk_tests.exe  the unit tests that need windows

Each case writes a definition file whose command asks its questions and
writes the answers into out.cmd (ini=o, ini=k, ini=x), starts the program
inside a Wine virtual desktop (Wine then draws the captions and keeps the
keyboard focus itself, with no window manager), answers the windows with
xdotool, and compares out.cmd (and, where a case lets the script run, the
files it wrote). A "unicode" case marks its list (and, unless it says
otherwise, its definition file) with the UTF-8 byte order mark, so that the
run is a Unicode one, and compares the script's UTF-8 bytes. The X server is
an Xvfb started here on a free display and stopped by its process id; the Wine
prefix is a separate one, build/wineprefix-dialogs, so that its desktop
belongs to that display. A case with "dpi" runs in a prefix of its own set to
that screen scale (build/wineprefix-dialogs-144dpi).
"""

import argparse
import fcntl
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
WINE_RUN = os.path.join(ROOT, "cmake", "wine-run.sh")
DEFAULT_EXES = [os.path.join(ROOT, "build", "win64", "zelk.exe"),
                os.path.join(ROOT, "build", "win32", "zelk32.exe")]
DESKTOP = "zelkdialogs,640x480"
WAIT_SECONDS = 30


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# --- The X server ----------------------------------------------------------------

def start_xvfb():
    """An Xvfb on the first free display; returns (process, ":N")."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as reader:
        while not number.endswith(b"\n"):
            chunk = reader.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        process.kill()
        raise SystemExit("Xvfb did not start")
    return process, ":" + number.decode().strip()


# --- Driving the windows -------------------------------------------------------------

class Session:
    def __init__(self, env, exe, folder):
        self.env = env
        self.exe = exe
        self.folder = folder

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                                text=True)
        if check and result.returncode != 0:
            raise AssertionError("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def wait_window(self, title, process):
        """The id of the visible window with this exact title."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title,
                                 check=False).split()
            if found:
                # Give the window its first paint and the keyboard focus.
                time.sleep(0.5)
                return found[0]
            if process.poll() is not None:
                raise AssertionError("the program ended before the window %r showed" % title)
            time.sleep(0.2)
        raise AssertionError("no window %r within %d s" % (title, WAIT_SECONDS))

    def type(self, text):
        self.xdotool("type", "--delay", "60", text)

    def key(self, name):
        self.xdotool("key", name)

    def size(self, window):
        shell = dict(line.split("=", 1) for line in
                     self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(shell["WIDTH"]), int(shell["HEIGHT"])

    def text_widths(self, caption):
        """(drawn, font): the width of the box's edit text as the box draws
        it and as DEFAULT_GUI_FONT draws it (box_text_width.exe)."""
        # On the program's desktop, where its windows are; the answer comes
        # back in a file.
        path = os.path.join(self.folder, "text_widths.txt")
        result = subprocess.run([WINE_RUN, "explorer", "/desktop=" + DESKTOP,
                                 self.helper("box_text_width.exe"), caption, windows_path(path)],
                                env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=WAIT_SECONDS)
        # explorer may hand the program to the running desktop and return
        # before it has written anything.
        text = ""
        deadline = time.monotonic() + WAIT_SECONDS
        while "\n" not in text and time.monotonic() < deadline:
            if os.path.exists(path):
                with open(path, "r", errors="replace") as f:
                    text = f.read()
            time.sleep(0.2)
        found = dict(part.split("=", 1) for part in text.split() if "=" in part)
        if result.returncode != 0 or "box" not in found or "font" not in found:
            raise AssertionError("box_text_width.exe: %r" % text.strip())
        return int(found["box"]), int(found["font"])

    def helper(self, name):
        # The build puts the test helpers beside the program.
        path = os.path.join(os.path.dirname(self.exe), name)
        if not os.path.exists(path):
            raise AssertionError("%s is not built beside the program" % name)
        return path

    def screenshot(self, window, path):
        time.sleep(1.5)  # the box's controls paint after the window shows
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        subprocess.run(["import", "-window", window, path], env=self.env, check=True)


# --- The cases -------------------------------------------------------------------------
#
# ini: the directives and lines after "[Ask]" and the three that keep out.cmd;
# "{dir}" stands for the case folder. steps(session, process, folder, shots)
# answers the windows. out: the expected out.cmd, "{dir}" replaced.

def enter_keeps_default(s, process, folder, shots):
    box = s.wait_window("Rename", process)
    # The test display is at 96 DPI, where the box keeps its 96-DPI size.
    if s.size(box) != (300, 130):
        raise AssertionError("the box is %d x %d, not 300 x 130" % s.size(box))
    if shots:
        s.screenshot(box, shots)
    s.key("Return")


def typing_replaces_default(s, process, folder, shots):
    s.wait_window("Rename", process)
    s.type("report")
    s.key("Return")


def escape_keeps_default(s, process, folder, shots):
    s.wait_window("Rename", process)
    s.type("other")
    s.key("Escape")


# At 144 DPI (150 %) the box is drawn 1.5 times as large; a program that is
# not DPI aware keeps its 96-DPI size there.
def box_scales_with_dpi(s, process, folder, shots):
    box = s.wait_window("Rename", process)
    if s.size(box) != (450, 195):
        raise AssertionError("at 144 DPI the box is %d x %d, not 450 x 195" % s.size(box))
    # The system's GUI font is already made for the screen's scale: the box
    # draws its text exactly as wide as that font does, not scaled once more.
    drawn, font = s.text_widths("Rename")
    if abs(drawn - font) > 1:
        raise AssertionError("at 144 DPI the box draws its text %d pixels wide, the GUI font "
                             "%d" % (drawn, font))
    s.key("Return")


def alt_f4_keeps_default(s, process, folder, shots):
    s.wait_window("Rename", process)
    s.type("other")
    s.key("alt+F4")


def alt_f4_then_next_question(s, process, folder, shots):
    first = s.wait_window("First", process)
    s.type("alpha")
    s.key("alt+F4")
    if s.wait_window("Second", process) != first:
        raise AssertionError("the second question opened a new window")
    s.type("beta")
    s.key("Return")


# Every question of the definition closed with Alt+F4: each keeps its
# default and the run goes on to the next one and to the end.
def alt_f4_every_question(s, process, folder, shots):
    for caption in ("First", "Second", "Third"):
        s.wait_window(caption, process)
        s.type("typed")
        s.key("alt+F4")


def two_questions_share_one_box(s, process, folder, shots):
    first = s.wait_window("First", process)
    s.type("alpha")
    s.key("Return")
    second = s.wait_window("Second", process)
    if second != first:
        raise AssertionError("the second question opened a new window (%s, not %s)"
                             % (second, first))
    s.type("beta")
    s.key("Escape")


def empty_answer(s, process, folder, shots):
    s.wait_window("Empty", process)
    s.key("Return")


# The chooser's caption is the directive's text from its third character on,
# so "1F Pick" gives " Pick".
def chooser_picks_existing_file(s, process, folder, shots):
    s.wait_window(" Pick", process)
    s.type("hello.txt")
    s.key("Return")


# Opening a folder in the dialog must not move the run there: the relative
# list entry, the relative ini=o file and the launch stay in the case folder.
# The chooser takes keys only some time after its window shows, longer on a
# busy machine; keys sent before are lost, so these cases wait generously.
CHOOSER_SETTLE = 1.5


def chooser_picks_in_subfolder(s, process, folder, shots):
    s.wait_window(" Pick", process)
    time.sleep(CHOOSER_SETTLE)
    s.type("sub")
    s.key("Return")
    time.sleep(CHOOSER_SETTLE)
    s.type("pick.txt")
    s.key("Return")


# Browsing into another folder and then cancelling moves the run no more
# than a pick does.
def chooser_cancel_in_subfolder(s, process, folder, shots):
    s.wait_window(" Pick", process)
    time.sleep(CHOOSER_SETTLE)
    s.type("sub")
    s.key("Return")
    time.sleep(CHOOSER_SETTLE)
    s.key("Escape")


def chooser_cancel_empties(s, process, folder, shots):
    s.wait_window(" Pick", process)
    s.key("Escape")


def chooser_refuses_missing_file(s, process, folder, shots):
    chooser = s.wait_window(" Pick", process)
    s.type("nosuch.txt")
    s.key("Return")
    time.sleep(1.5)
    if process.poll() is not None:
        raise AssertionError("the chooser accepted a file that does not exist")
    # The dialog's own warning, then the chooser itself.
    s.key("Return")
    time.sleep(1.0)
    if s.wait_window(" Pick", process) != chooser:
        raise AssertionError("the chooser was closed by a file that does not exist")
    s.key("Escape")


def chooser_takes_new_name(s, process, folder, shots):
    s.wait_window(" Save", process)
    s.type("new.txt")
    s.key("Return")


# --- Unicode runs ------------------------------------------------------------------------
#
# A list with the UTF-8 mark makes the run a Unicode one: the box and the
# chooser are the wide windows and their answers reach the script as UTF-8.
#
# Under Wine on Xvfb the first key that xdotool has to map to a spare key
# code first (any character the keyboard map lacks: "é" as well as "Ω") is
# often lost, in an ANSI run just as in a Unicode one; the keys after it
# arrive. So before typing such text a case types one such character and
# clears the field again (Shift+Home, Delete).

GREEK = "\u03a9\u03bc\u03ad\u03b3\u03b1"              # Ωμέγα (two bytes each)
CYRILLIC = "\u0416\u0438\u0437\u043d\u044c"           # Жизнь
CJK = "\u6f22\u5b57"                                     # 漢字 (three bytes each)
EMOJI = "\U0001f600"                                      # four bytes, a surrogate pair
CLEF = "\U0001d11e"                                       # musical G clef, outside the BMP too
U_TITLE = "\u03a4\u03af\u03c4\u03bb\u03bf\u03c2"         # Τίτλος
U_PROMPT = "\u0395\u03c1\u03ce\u03c4\u03b7\u03c3\u03b7:"   # Ερώτηση:
U_DEFAULT = "\u03c0\u03c1\u03bf_\u9ed8\u8ba4_\u0416\u0443\u043a_" + EMOJI  # προ_默认_Жук_😀
U_FOLDER = "\u03a6\u03ac\u03ba\u03b5\u03bb\u03bf\u03c2_\u76ee\u5f55_" + EMOJI  # Φάκελος_目录_😀
U_FILE = "\u03b5\u03b9\u03b4\u03bf\u03c0_\u6587\u4ef6_" + EMOJI + ".txt"       # ειδοπ_文件_😀.txt
U_WORKDIR = "\u03a4\u03c1\u03ad\u03c7\u03c9\u03bd_\u5f53\u524d_" + EMOJI     # Τρέχων_当前_😀
U_PICK = " \u0394\u03b9\u03ac\u03bb\u03b5\u03be\u03b5"     # " Διάλεξε"
U_SAVE = " \u0391\u03c0\u03bf\u03b8\u03ae\u03ba\u03b5\u03c5\u03c3\u03b7"  # " Αποθήκευση"


def type_unmapped(s, text):
    """Types text that holds characters outside the keyboard map into an
    empty field (see above)."""
    s.type("\u00e9")
    s.key("shift+Home")
    s.key("Delete")
    s.type(text)


def unicode_enter_keeps_default(s, process, folder, shots):
    # The caption is found by its Unicode text: the box shows it whole.
    s.wait_window(U_TITLE, process)
    s.key("Return")


def unicode_typing_every_script(s, process, folder, shots):
    s.wait_window(U_TITLE, process)
    s.key("Delete")  # the selected default
    type_unmapped(s, " ".join([GREEK, CYRILLIC, CJK, EMOJI + CLEF]))
    s.key("Return")


def unicode_escape_keeps_default(s, process, folder, shots):
    s.wait_window(U_TITLE, process)
    s.key("Delete")
    type_unmapped(s, GREEK)
    s.key("Escape")


def unicode_alt_f4_keeps_default(s, process, folder, shots):
    s.wait_window(U_TITLE, process)
    s.key("Delete")
    type_unmapped(s, CYRILLIC)
    s.key("alt+F4")


# The first answer, typed, is the second question's default ($_1 in its
# directive); the second answer, typed, is cancelled.
def unicode_three_questions(s, process, folder, shots):
    first = s.wait_window(GREEK, process)
    s.key("Delete")
    type_unmapped(s, CJK + EMOJI)
    s.key("Return")
    if s.wait_window(CYRILLIC, process) != first:
        raise AssertionError("the second question opened a new window")
    s.key("Return")
    third = s.wait_window(CJK, process)
    if third != first:
        raise AssertionError("the third question opened a new window")
    s.key("Delete")
    type_unmapped(s, GREEK)
    s.key("Escape")


def warm_up_then_keep_long_default(s, process, folder, shots):
    warm_up_question(s, process)
    press_enter("Long")(s, process, folder, shots)


def press_enter(title):
    def steps(s, process, folder, shots):
        s.wait_window(title, process)
        s.key("Return")
    return steps


# The long cases add to a default, so they cannot throw a character away in
# the field: a first question ("Warm", whose answer is not used) takes the
# key that may be lost.
def warm_up_question(s, process):
    s.wait_window("Warm", process)
    s.key("Delete")
    s.type("\u00e9")
    s.key("Return")


# The parameter holds 8191 bytes and the terminator. The default is 4090
# Greek letters (8180 bytes); five more make 8190 bytes, in only 4095
# characters of the edit field. (The box takes 8191 bytes too, as its unit
# test shows, but "cmd=$_1" carries at most 8190 into the script, in an
# ANSI run as well.)
def unicode_answer_near_capacity(s, process, folder, shots):
    warm_up_question(s, process)
    s.wait_window("Long", process)
    s.key("End")
    s.type("\u03b2\u03b3\u03b4\u03b5\u03b6")
    s.key("Return")


# Two bytes more (a sixth Greek letter, or an emoji after four) make 8192
# bytes, which do not fit: Enter leaves the box open, nothing is cut, and
# Escape then keeps the default.
def unicode_answer_over_capacity(tail):
    def steps(s, process, folder, shots):
        warm_up_question(s, process)
        box = s.wait_window("Long", process)
        s.key("End")
        s.type(tail)
        s.key("Return")
        time.sleep(1.5)
        if process.poll() is not None:
            raise AssertionError("the box took an answer longer than the parameter")
        if s.wait_window("Long", process) != box:
            raise AssertionError("the box was closed by an answer that does not fit")
        s.key("Escape")
    return steps


# An emoji typed and taken back with one BackSpace: Wine's edit field takes
# back only its second half, and the half left alone is no text that UTF-8
# can hold. Enter must then not take the answer (the box stays, as for a
# long one); a second BackSpace takes the half back and the answer is the
# default again. Where the edit field takes back the whole pair at once,
# the first Enter takes the default. Either way the script holds exactly
# the default and no half character.
def unicode_half_pair_not_taken(s, process, folder, shots):
    warm_up_question(s, process)
    box = s.wait_window("Half", process)
    s.key("End")
    s.type(EMOJI)
    s.key("BackSpace")
    s.key("Return")
    time.sleep(1.5)
    if process.poll() is None:
        if s.wait_window("Half", process) != box:
            raise AssertionError("a new window after Enter")
        s.key("BackSpace")
        s.key("Return")


def unicode_chooser_picks_file(s, process, folder, shots):
    s.wait_window(U_PICK, process)
    time.sleep(CHOOSER_SETTLE)
    type_unmapped(s, U_FILE)
    s.key("Return")


def unicode_chooser_picks_in_subfolder(s, process, folder, shots):
    s.wait_window(U_PICK, process)
    time.sleep(CHOOSER_SETTLE)
    type_unmapped(s, U_FOLDER)
    s.key("Return")
    time.sleep(CHOOSER_SETTLE)
    s.type(U_FILE)
    s.key("Return")


def ansi_chooser_picks_unicode_name(s, process, folder, shots):
    s.wait_window(" Pick", process)
    time.sleep(CHOOSER_SETTLE)
    type_unmapped(s, U_FILE)
    s.key("Return")


def unicode_chooser_cancel_empties(s, process, folder, shots):
    s.wait_window(U_PICK, process)
    s.key("Escape")


def unicode_chooser_refuses_missing_file(s, process, folder, shots):
    chooser = s.wait_window(U_PICK, process)
    time.sleep(CHOOSER_SETTLE)
    type_unmapped(s, "\u043d\u0435\u0442_" + CJK + ".txt")  # нет_漢字.txt
    s.key("Return")
    time.sleep(1.5)
    if process.poll() is not None:
        raise AssertionError("the chooser accepted a file that does not exist")
    s.key("Return")
    time.sleep(1.0)
    if s.wait_window(U_PICK, process) != chooser:
        raise AssertionError("the chooser was closed by a file that does not exist")
    s.key("Escape")


def unicode_chooser_takes_new_name(s, process, folder, shots):
    s.wait_window(U_SAVE, process)
    time.sleep(CHOOSER_SETTLE)
    type_unmapped(s, "\u03bd\u03ad\u03bf_" + CJK + EMOJI + ".txt")  # νέο_漢字😀.txt
    s.key("Return")


# The same keys in an ANSI run: the ANSI box answers in the ANSI code page
# (the test prefix's 1252), one byte for "é".
def ansi_typing_latin_letter(s, process, folder, shots):
    s.wait_window("Rename", process)
    s.key("Delete")
    type_unmapped(s, "caf\u00e9")
    s.key("Return")


LONG_GREEK = "\u03b1" * 409  # 818 bytes, one parameter
LONG_DEFAULT = ("ini=9 Warm\tQ\tw\nini=1 Long\tQ:\t" + "$1" * 10  # 8180 bytes
                + "\ncmd=$_1\n")

CASES = [
    {"name": "input_box_enter_keeps_default",
     "ini": "ini=1 Rename\tNew name for the file:\tb.txt\ncmd=ren $f [$_1]\n",
     "steps": enter_keeps_default,
     "out": 'ren "C:\\a\\b.txt" [b.txt]\n'},
    {"name": "input_box_typing_replaces_default",
     "ini": "ini=1 Rename\tNew name for the file:\tb.txt\ncmd=ren $f [$_1]\n",
     "steps": typing_replaces_default,
     "out": 'ren "C:\\a\\b.txt" [report]\n'},
    {"name": "input_box_escape_keeps_default",
     "ini": "ini=1 Rename\tNew name for the file:\tb.txt\ncmd=ren $f [$_1]\n",
     "steps": escape_keeps_default,
     "out": 'ren "C:\\a\\b.txt" [b.txt]\n'},
    {"name": "input_box_scales_with_dpi",
     "dpi": 144,
     "ini": "ini=1 Rename\tNew name for the file:\tb.txt\ncmd=ren $f [$_1]\n",
     "steps": box_scales_with_dpi,
     "out": 'ren "C:\\a\\b.txt" [b.txt]\n'},
    {"name": "input_box_alt_f4_keeps_default",
     "ini": "ini=1 Rename\tNew name for the file:\tb.txt\ncmd=ren $f [$_1]\n",
     "steps": alt_f4_keeps_default,
     "out": 'ren "C:\\a\\b.txt" [b.txt]\n'},
    {"name": "input_box_alt_f4_then_next_question",
     "ini": "ini=1 First\tFirst value\tone\nini=2 Second\tSecond value\ttwo\n"
            "cmd=echo [$_1] [$_2]\n",
     "steps": alt_f4_then_next_question,
     "out": "echo [one] [beta]\n"},
    {"name": "input_box_alt_f4_every_question",
     "ini": "ini=1 First\tFirst value\tone\nini=2 Second\tSecond value\ttwo\n"
            "ini=3 Third\tThird value\tthree\ncmd=echo [$_1] [$_2] [$_3]\n",
     "steps": alt_f4_every_question,
     "out": "echo [one] [two] [three]\n"},
    {"name": "input_box_two_questions",
     "ini": "ini=1 First\tFirst value\tone\nini=2 Second\tSecond value\ttwo\n"
            "cmd=echo [$_1] [$_2]\n",
     "steps": two_questions_share_one_box,
     "out": "echo [alpha] [two]\n"},
    {"name": "input_box_empty_answer",
     "ini": "ini=3 Empty\tNothing here\ncmd=echo [$_3]\n",
     "steps": empty_answer,
     "out": "echo []\n"},
    {"name": "chooser_picks_existing_file",
     "ini": "ini=1F Pick\tText|*.txt|All Files|*.*\t{dir}\ncmd=type [$_1]\n",
     "files": {"hello.txt": b"hello\r\n"},
     "steps": chooser_picks_existing_file,
     "out": "type [{dir}\\hello.txt]\n"},
    {"name": "chooser_picks_in_subfolder",
     "ini": "ini=1F Pick\tAll Files|*.*\t{dir}\ncmd=echo [$_1] [$p] [$#S]\n"
            "end=cd > where.txt\n",
     "launch": True,
     "list": b"rel.txt\r\n",
     "files": {"rel.txt": b"12345", "sub/pick.txt": b"picked\r\n"},
     "steps": chooser_picks_in_subfolder,
     # $p of an entry without a folder is the current folder as it stands,
     # without a final backslash; a word with $p is quoted.
     "out": 'echo [{dir}\\sub\\pick.txt] "[{dir}]" [5]\ncd > where.txt\n',
     "expect_files": {"where.txt": "{dir}\n"}},
    {"name": "chooser_cancel_in_subfolder",
     "ini": "ini=1F Pick\tAll Files|*.*\t{dir}\ncmd=echo [$_1] [$p] [$#S]\n"
            "end=cd > where.txt\n",
     "launch": True,
     "list": b"rel.txt\r\n",
     "files": {"rel.txt": b"12345", "sub/pick.txt": b"picked\r\n"},
     "steps": chooser_cancel_in_subfolder,
     "out": 'echo [] "[{dir}]" [5]\ncd > where.txt\n',
     "expect_files": {"where.txt": "{dir}\n"}},
    {"name": "chooser_cancel_empties",
     "ini": "ini=1F Pick\tText|*.txt|\t{dir}\ncmd=type [$_1]\n",
     "steps": chooser_cancel_empties,
     "out": "type []\n"},
    {"name": "chooser_refuses_missing_file",
     "ini": "ini=1F Pick\tAll Files|*.*\t{dir}\ncmd=type [$_1]\n",
     "steps": chooser_refuses_missing_file,
     "out": "type []\n"},
    {"name": "chooser_takes_new_name",
     "ini": "ini=2f Save\tAll Files|*.*\t{dir}\ncmd=copy $f [$_2]\n",
     "steps": chooser_takes_new_name,
     "out": 'copy "C:\\a\\b.txt" [{dir}\\new.txt]\n'},
    {"name": "input_box_ansi_run_answers_in_code_page",
     "ini": "ini=1 Rename\tNew name for the file:\tb.txt\ncmd=ren $f [$_1]\n",
     "steps": ansi_typing_latin_letter,
     "out": 'ren "C:\\a\\b.txt" [caf\u00e9]\n'},
    {"name": "unicode_input_box_enter_keeps_default",
     "unicode": True,
     "ini": "ini=1 %s\t%s\t%s\ncmd=ren $f [$_1]\n" % (U_TITLE, U_PROMPT, U_DEFAULT),
     "steps": unicode_enter_keeps_default,
     "out": 'ren "C:\\a\\b.txt" [%s]\n' % U_DEFAULT},
    {"name": "unicode_input_box_typing_every_script",
     "unicode": True,
     "ini": "ini=1 %s\t%s\t%s\ncmd=echo [$_1]\n" % (U_TITLE, U_PROMPT, U_DEFAULT),
     "steps": unicode_typing_every_script,
     "out": "echo [%s]\n" % " ".join([GREEK, CYRILLIC, CJK, EMOJI + CLEF])},
    {"name": "unicode_input_box_escape_keeps_default",
     "unicode": True,
     "ini": "ini=1 %s\t%s\t%s\ncmd=echo [$_1]\n" % (U_TITLE, U_PROMPT, U_DEFAULT),
     "steps": unicode_escape_keeps_default,
     "out": "echo [%s]\n" % U_DEFAULT},
    {"name": "unicode_input_box_alt_f4_keeps_default",
     "unicode": True,
     "ini": "ini=1 %s\t%s\t%s\ncmd=echo [$_1]\n" % (U_TITLE, U_PROMPT, U_DEFAULT),
     "steps": unicode_alt_f4_keeps_default,
     "out": "echo [%s]\n" % U_DEFAULT},
    {"name": "unicode_input_box_three_questions",
     "unicode": True,
     "ini": "ini=1 %s\tQ\tone\nini=2 %s\tQ\t$_1_%s\nini=3 %s\tQ\t%s\n"
            "cmd=echo [$_1] [$_2] [$_3]\n" % (GREEK, CYRILLIC, CYRILLIC, CJK, U_DEFAULT),
     "steps": unicode_three_questions,
     "out": "echo [{0}] [{0}_{1}] [{2}]\n".format(CJK + EMOJI, CYRILLIC, U_DEFAULT)},
    # The default from a parameter of the command line, which a Unicode run
    # takes from the wide command line; an ANSI definition file beside the
    # Unicode list is read in the ANSI code page.
    {"name": "unicode_input_box_default_from_parameter",
     "unicode": True,
     "ini_encoding": "latin-1",
     "ini": "ini=1 Param\tCaf\u00e9\t$1 caf\u00e9\ncmd=echo [$_1]\n",
     "args": [GREEK + " " + CJK + EMOJI],
     "steps": press_enter("Param"),
     "out": "echo [%s caf\u00e9]\n" % (GREEK + " " + CJK + EMOJI)},
    {"name": "unicode_input_box_long_default_kept",
     "unicode": True,
     "ini": LONG_DEFAULT,
     "args": [LONG_GREEK],
     "steps": warm_up_then_keep_long_default,
     "out": LONG_GREEK * 10 + "\n"},
    {"name": "unicode_input_box_answer_near_capacity",
     "unicode": True,
     "ini": LONG_DEFAULT,
     "args": [LONG_GREEK],
     "steps": unicode_answer_near_capacity,
     "out": LONG_GREEK * 10 + "\u03b2\u03b3\u03b4\u03b5\u03b6\n"},
    {"name": "unicode_input_box_answer_over_capacity",
     "unicode": True,
     "ini": LONG_DEFAULT,
     "args": [LONG_GREEK],
     "steps": unicode_answer_over_capacity("\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7"),
     "out": LONG_GREEK * 10 + "\n"},
    {"name": "unicode_input_box_emoji_over_capacity",
     "unicode": True,
     "ini": LONG_DEFAULT,
     "args": [LONG_GREEK],
     "steps": unicode_answer_over_capacity("\u03b2\u03b3\u03b4\u03b5" + EMOJI),
     "out": LONG_GREEK * 10 + "\n"},
    {"name": "unicode_input_box_half_pair_not_taken",
     "unicode": True,
     "ini": "ini=9 Warm\tQ\tw\nini=1 Half\tQ\t%s\ncmd=echo [$_1]\n" % GREEK,
     "steps": unicode_half_pair_not_taken,
     "out": "echo [%s]\n" % GREEK},
    # The box is made before the run knows its list is Unicode and gets its
    # wide controls anew at the first question: they keep the scale and font.
    {"name": "unicode_input_box_scales_with_dpi",
     "unicode": True,
     "dpi": 144,
     "ini": "ini=1 Rename\tNew name for the file:\tb.txt\ncmd=ren $f [$_1]\n",
     "steps": box_scales_with_dpi,
     "out": 'ren "C:\\a\\b.txt" [b.txt]\n'},
    # An ANSI run cannot spell the picked name: the answer is empty, as
    # after Cancel, not the name with "?" and look-alike letters in it.
    {"name": "ansi_chooser_refuses_name_outside_code_page",
     "ini": "ini=1F Pick\tAll|*.*\t{dir}\ncmd=type [$_1]\n",
     "files": {U_FILE: b"x\r\n"},
     "steps": ansi_chooser_picks_unicode_name,
     "out": "type []\n"},
    {"name": "unicode_chooser_picks_file_in_unicode_folder",
     "unicode": True,
     "ini": "ini=1F%s\t\u039a\u03b5\u03af\u03bc\u03b5\u03bd\u03bf|*.txt|\u038c\u03bb\u03b1|*.*"
            "\t{dir}\\%s\ncmd=type [$_1]\n" % (U_PICK, U_FOLDER),
     "files": {U_FOLDER + "/" + U_FILE: b"hello\r\n"},
     "steps": unicode_chooser_picks_file,
     "out": "type [{dir}\\%s\\%s]\n" % (U_FOLDER, U_FILE)},
    # Started in a folder with such a name: browsing into a subfolder does
    # not move the run, which finds its relative entry and writes its
    # relative out.cmd where it started. (Wine's cmd.exe cannot run a
    # script from there, so nothing is launched.)
    {"name": "unicode_chooser_picks_in_subfolder",
     "unicode": True,
     "workdir": U_WORKDIR,
     "ini": "ini=1F%s\tAll|*.*\t{dir}\ncmd=echo [$_1] [$p] [$#S]\n" % U_PICK,
     "list": b"rel.txt\r\n",
     "files": {"rel.txt": b"12345", U_FOLDER + "/" + U_FILE: b"picked\r\n"},
     "steps": unicode_chooser_picks_in_subfolder,
     "out": 'echo [{dir}\\%s\\%s] "[{dir}]" [5]\n' % (U_FOLDER, U_FILE)},
    {"name": "unicode_chooser_cancel_empties",
     "unicode": True,
     "ini": "ini=1F%s\tAll|*.*\t{dir}\\%s\ncmd=type [$_1]\n" % (U_PICK, U_FOLDER),
     "files": {U_FOLDER + "/" + U_FILE: b""},
     "steps": unicode_chooser_cancel_empties,
     "out": "type []\n"},
    {"name": "unicode_chooser_refuses_missing_file",
     "unicode": True,
     "ini": "ini=1F%s\tAll|*.*\t{dir}\\%s\ncmd=type [$_1]\n" % (U_PICK, U_FOLDER),
     "files": {U_FOLDER + "/" + U_FILE: b""},
     "steps": unicode_chooser_refuses_missing_file,
     "out": "type []\n"},
    {"name": "unicode_chooser_takes_new_name",
     "unicode": True,
     "ini": "ini=2f%s\tAll|*.*\t{dir}\\%s\ncmd=copy $f [$_2]\n" % (U_SAVE, U_FOLDER),
     "files": {U_FOLDER + "/" + U_FILE: b""},
     "steps": unicode_chooser_takes_new_name,
     "out": 'copy "C:\\a\\b.txt" [{dir}\\%s\\\u03bd\u03ad\u03bf_%s%s.txt]\n'
            % (U_FOLDER, CJK, EMOJI)},
]


def crlf(text, encoding="latin-1"):
    return text.replace("\n", "\r\n").encode(encoding)


UTF8_MARK = b"\xef\xbb\xbf"


def set_dpi(env, dpi):
    """The screen scale of a prefix, as Windows' display settings set it."""
    for key in (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts"):
        subprocess.run([WINE_RUN, "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", str(dpi), "/f"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_case(case, exe, env, shots):
    stem = os.path.splitext(os.path.basename(exe))[0]
    folder = os.path.join(ROOT, "build", "e2e-dialogs", stem, case["name"])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    # The program starts in the case folder, or in a subfolder of it
    # ("workdir"); "{dir}" and the files given are that folder's.
    folder = os.path.join(folder, case.get("workdir", ""))
    os.makedirs(folder, exist_ok=True)
    here = windows_path(folder)
    # Without ini=x the script really runs, from out.cmd, in the run's folder.
    keep = "ini=k\n" if case.get("launch") else "ini=k\nini=x\n"
    ini = "[Ask]\nini=o out.cmd\n" + keep + case["ini"].replace("{dir}", here)
    # A Unicode case: the list starts with the UTF-8 mark, which makes the
    # run a Unicode one, and the definition file, marked too, is UTF-8; the
    # script is then UTF-8 without a mark.
    unicode = case.get("unicode", False)
    encoding = "utf-8" if unicode else "latin-1"
    ini_encoding = case.get("ini_encoding", encoding)
    with open(os.path.join(folder, "ask.ini"), "wb") as f:
        f.write((UTF8_MARK if ini_encoding == "utf-8" else b"") + crlf(ini, ini_encoding))
    with open(os.path.join(folder, "list.lst"), "wb") as f:
        f.write((UTF8_MARK if unicode else b"") + case.get("list", b"C:\\a\\b.txt\r\n"))
    for name, data in case.get("files", {}).items():
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    # Output goes to files: the desktop process that Wine starts outlives the
    # program and would hold a pipe open.
    with open(os.path.join(folder, "stdout.txt"), "wb") as out, \
            open(os.path.join(folder, "stderr.txt"), "wb") as err:
        process = subprocess.Popen(
            [WINE_RUN, "explorer", "/desktop=" + DESKTOP, exe, "-I", "ask.ini", "list.lst",
             "Ask"] + case.get("args", []), cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    try:
        case["steps"](Session(env, exe, folder), process, folder, shots)
        process.wait(timeout=WAIT_SECONDS)
    except (AssertionError, subprocess.TimeoutExpired) as problem:
        # Ends every process of the tests' own prefix, the program included.
        subprocess.run([WINE_RUN, "--stop"], env=env)
        process.kill()
        process.wait()
        return ["--- %s" % problem]

    out_path = os.path.join(folder, "out.cmd")
    if not os.path.exists(out_path):
        return ["--- out.cmd was not written"]
    with open(out_path, "rb") as f:
        actual = f.read()
    expected = crlf(case["out"].replace("{dir}", here), encoding)
    problems = []
    if actual != expected:
        problems += ["--- out.cmd differs", "    expected: %r" % expected,
                     "    actual:   %r" % actual]
    for name, text in case.get("expect_files", {}).items():
        path = os.path.join(folder, name)
        wanted = crlf(text.replace("{dir}", here), encoding)
        if not os.path.exists(path):
            problems.append("--- %s was not written" % name)
            continue
        with open(path, "rb") as f:
            found = f.read()
        if found != wanted:
            problems += ["--- %s differs" % name, "    expected: %r" % wanted,
                         "    actual:   %r" % found]
    return problems


# The unit tests of the test binary that create windows: they need the X
# server, which the binary's own run does not have.
UNIT_FILTER = "InputBoxWin32Test.*"


def run_unit(binary, env):
    """Runs the window tests of the unit test binary; their status."""
    log = os.path.join(ROOT, "build", "dialogs-unit-%d.log" % os.getpid())
    with open(log, "w") as output:
        status = subprocess.run([WINE_RUN, binary, "--gtest_filter=" + UNIT_FILTER],
                                env=env, stdin=subprocess.DEVNULL, stdout=output,
                                stderr=subprocess.STDOUT, timeout=300).returncode
    with open(log) as output:
        text = output.read()
    os.remove(log)
    print(text)
    # A filter that matches nothing passes too: the tests must have run.
    if status == 0 and ("[  PASSED  ]" not in text or "[  PASSED  ] 0 tests" in text):
        return 1
    return status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", action="append", help="zelk.exe or zelk32.exe (repeatable)")
    parser.add_argument("-k", dest="substring", help="run the cases whose name contains this")
    parser.add_argument("--screenshot", help="keep a picture of the input box in this PNG file")
    parser.add_argument("--unit", help="run the window tests of this unit test binary instead")
    options = parser.parse_args()

    exes = [os.path.abspath(e) for e in (options.exe or
                                         [e for e in DEFAULT_EXES if os.path.exists(e)])]
    if not exes:
        raise SystemExit("no program: build the win64 or win32 preset, or give --exe")
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            raise SystemExit("%s is not installed" % tool)

    base_prefix = os.path.join(ROOT, "build", "wineprefix-dialogs")
    os.makedirs(os.path.dirname(base_prefix), exist_ok=True)
    # One session at a time: each ends by stopping its prefixes' servers,
    # which would end another session's program.
    lock = open(base_prefix + ".session.lock", "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    selected = [case for case in CASES
                if not options.substring or options.substring in case["name"]]
    xvfb, display = start_xvfb()
    if options.unit:
        env = dict(os.environ)
        env.update({"DISPLAY": display, "WINEDEBUG": "-all", "WINEPREFIX": base_prefix})
        try:
            subprocess.run([WINE_RUN, "--setup"], env=env, check=True)
            return run_unit(os.path.abspath(options.unit), env)
        finally:
            subprocess.run([WINE_RUN, "--stop"], env=env)
            xvfb.terminate()
            xvfb.wait()
            lock.close()
    failed = ran = 0
    shots = options.screenshot
    try:
        # The DPI belongs to the whole prefix: each DPI has a prefix of its own.
        for dpi in sorted({case.get("dpi", 96) for case in selected}):
            prefix = base_prefix if dpi == 96 else "%s-%ddpi" % (base_prefix, dpi)
            env = dict(os.environ)
            env.update({"DISPLAY": display, "WINEDEBUG": "-all", "WINEPREFIX": prefix})
            try:
                subprocess.run([WINE_RUN, "--setup"], env=env, check=True)
                if dpi != 96:
                    set_dpi(env, dpi)
                for exe in exes:
                    for case in selected:
                        if case.get("dpi", 96) != dpi:
                            continue
                        ran += 1
                        start = time.monotonic()
                        problems = run_case(case, exe, env, shots if dpi == 96 else None)
                        if dpi == 96:
                            shots = None
                        took = time.monotonic() - start
                        label = "%s [%s] (%.2f s)" % (case["name"], os.path.basename(exe), took)
                        if problems:
                            failed += 1
                            print("FAIL " + label)
                            print("\n".join(problems))
                        else:
                            print("ok   " + label)
                        sys.stdout.flush()
            finally:
                subprocess.run([WINE_RUN, "--stop"], env=env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        lock.close()
    print("%d of %d cases passed" % (ran - failed, ran))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
