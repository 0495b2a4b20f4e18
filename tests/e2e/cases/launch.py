"""The end of a run: the script really runs, its status is the run's, and the
batch file is edited, kept or deleted as the options say."""

from case_support import ABSENT, ANY, PRESENT, Regex, kept_batch

PROMPT = b" [paused] type Enter to continue : "

# Records the name it is given and adds a line to the script, so a case can
# see that the hook ran on the batch file before the launch. Its own status
# does not count.
EDIT_HOOK = (b"@echo off\r\n"
             b"echo %~1>hook.log\r\n"
             b"echo @type nul ^>edited.txt>>\"%~1\"\r\n"
             b"exit /b 3\r\n")

CASES = [
    {
        # Each entry creates a file, the end part sets the status; nothing
        # is printed and the batch file is gone afterwards.
        "name": "launch_script_runs_and_sets_status",
        "list": b"a.txt\r\nb.txt\r\n",
        "args": ["-q", "{list}", "@type", "nul", "$O$n.made", ")$", "@exit", "/b", "7"],
        "status": 7,
        "stdout": b"",
        "stderr": b"",
        "expect_files": {"a.txt.made": b"", "b.txt.made": b""},
        "batch": "temp",
        "batch_bytes": ABSENT,
    },
    {
        # The script is the one in the temporary folder, run under its name.
        "name": "launch_runs_the_temporary_file",
        "list": b"a.txt\r\n",
        "args": ["-q", "{list}", "@echo", "%~f0$O", "self.txt"],
        "status": 0,
        "expect_files": {"self.txt": Regex(r"{temp}\\zelk_[0-9]+\.cmd *\r\n")},
        "batch": "temp",
        "batch_bytes": ABSENT,
    },
    {
        # An empty list writes the end part but runs nothing: status 0.
        "name": "launch_empty_list_runs_nothing",
        "list": b"",
        "args": ["-q", "{list}", "@type", "nul", "$O$n.made", ")$", "@type", "nul", "$Oend.txt"],
        "status": 0,
        "stdout": b"",
        "expect_files": {"end.txt": ABSENT},
        "batch": "temp",
        "batch_bytes": ABSENT,
    },
    {
        "name": "launch_empty_list_kept",
        "list": b"\r\n  \r\n",
        "args": ["-kq", "{list}", "@type", "nul", "$O$n.made", ")$", "@type", "nul", "$Oend.txt"],
        "status": 0,
        "expect_files": {"end.txt": ABSENT},
        "batch": "temp",
        "batch_bytes": b"@type nul  >end.txt\r\n",
    },
    {
        "name": "launch_switched_off",
        "list": b"a.txt\r\n",
        "args": ["-qx", "{list}", "@type", "nul", "$O$n.made"],
        "status": 1,
        "stdout": b"",
        "expect_files": {"a.txt.made": ABSENT},
        "batch": "temp",
        "batch_bytes": ABSENT,
    },
    {
        "name": "launch_switched_off_kept",
        "list": b"a.txt\r\n",
        "args": ["-kqx", "{list}", "@type", "nul", "$O$n.made"],
        "status": 1,
        "expect_files": {"a.txt.made": ABSENT},
        "batch": "temp",
        "batch_bytes": b"@type nul  >a.txt.made\r\n",
    },
    {
        "name": "launch_kept_after_the_run",
        "list": b"a.txt\r\n",
        "args": ["-kq", "{list}", "@type", "nul", "$O$n.made"],
        "status": 0,
        "expect_files": {"a.txt.made": b""},
        "batch": "temp",
        "batch_bytes": b"@type nul  >a.txt.made\r\n",
    },
    {
        # E runs zelkEdit.bat from the program's folder with the batch file's
        # name, waits for Enter, then runs what the hook left in the file.
        "name": "launch_edit_hook",
        "copy_exe": True,
        "files": {"zelkEdit.bat": EDIT_HOOK},
        "list": b"a.txt\r\n",
        "args": ["-Eq", "{list}", "@type", "nul", "$O$n.made"],
        "stdin": b"\r\n",
        "status": 0,
        "stdout": PROMPT,
        "expect_files": {
            "hook.log": Regex(r"{temp}\\zelk_[0-9]+\.cmd\r\n"),
            "a.txt.made": b"",
            "edited.txt": b"",
        },
        "batch": "temp",
        "batch_bytes": ABSENT,
    },
    {
        # With x the hook still runs and the file is kept with its edit.
        "name": "launch_edit_hook_no_launch_kept",
        "copy_exe": True,
        "files": {"zelkEdit.bat": EDIT_HOOK},
        "list": b"a.txt\r\n",
        "args": ["-Ekxq", "{list}", "@type", "nul", "$O$n.made"],
        "status": 1,
        "stdout": PROMPT,
        "expect_files": {"hook.log": PRESENT, "a.txt.made": ABSENT, "edited.txt": ABSENT},
        "batch": "temp",
        "batch_bytes": b"@type nul  >a.txt.made\r\n@type nul >edited.txt\r\n",
    },
    {
        # The shell's editor cannot open without a display; the prompt, with
        # no leading blank, is answered from standard input.
        "name": "launch_shell_edit_waits_for_enter",
        "list": b"a.txt\r\n",
        "args": ["-exq", "{list}", "@type", "nul", "$O$n.made"],
        "env": {"DISPLAY": ""},
        "stdin": b"\r\n",
        "status": 1,
        "stdout": b"[paused] type Enter to continue : ",
        "batch": "temp",
        "batch_bytes": ABSENT,
    },
    {
        # A pause at end of input does not wait.
        "name": "launch_pause_at_end_of_input",
        "list": b"a.txt\r\n",
        "args": ["-pq", "{list}", "@exit", "/b", "4"],
        "status": 4,
        "stdout": PROMPT,
    },
    {
        # Debug mode reports the code page switch and pauses at the end.
        "name": "launch_debug_code_page_and_pause",
        "list": b"a.txt\r\n",
        "args": ["-dqx1251", "{list}", "@echo", "$n"],
        "status": 1,
        "stdout": Regex(r".*\[DEBUG-INIT\] CodePage oldCP:[0-9]+, oldOutputCP:[0-9]+, "
                        r"newCP:1251 -?[0-9]+\r\n(?:(?!\[paused\]).)*"
                        r" \[paused\] type Enter to continue : "),
    },
    {
        # A launch command gets the quoted batch file name appended.
        "name": "launch_command_gets_the_file_name",
        "files": {"my.ini": b"[Run]\r\nini=q\r\nini=x cmd /c\r\ncmd=@type nul >$n.made\r\n"},
        "list": b"a.txt\r\n",
        "args": ["-I", "my.ini", "{list}", "Run"],
        "status": 0,
        "expect_files": {"a.txt.made": b""},
        "batch": "temp",
        "batch_bytes": ABSENT,
    },
    {
        # A whole command names the file itself through "$-" and gets no
        # name appended (the script sees only "whole" as its argument); a
        # "$" in the name (from ini=o) survives, and the file is deleted
        # under it.
        "name": "launch_whole_command_with_dollar_name",
        "files": {"my.ini": b"[Run]\r\nini=q\r\nini=o a$b.cmd\r\nini=X cmd /c $- whole\r\n"
                            b"cmd=@echo [%~1]>args.txt\r\nend=@exit /b 6\r\n"},
        "list": b"a.txt\r\n",
        "args": ["-I", "my.ini", "{list}", "Run"],
        "status": 6,
        "expect_files": {"args.txt": b"[whole]\r\n", "a$b.cmd": ABSENT},
    },
    {
        # ini=x alone switches the launch off.
        "name": "launch_switched_off_by_definition",
        "files": {"my.ini": b"[Run]\r\nini=q\r\nini=o out.cmd\r\nini=x\r\nini=k\r\n"
                            b"cmd=@type nul >$n.made\r\n"},
        "list": b"a.txt\r\n",
        "args": ["-I", "my.ini", "{list}", "Run"],
        "status": 1,
        "expect_files": {"a.txt.made": ABSENT, "out.cmd": b"@type nul >a.txt.made\r\n"},
    },
    {
        # With k, after the run, one line names the batch file that stays.
        "name": "launch_kept_batch_is_named",
        "list": b"a.txt\r\n",
        "args": ["-kq", "{list}", "@type", "nul", "$O$n.made"],
        "status": 0,
        "stdout": b"",
        "stderr": kept_batch(),
        "expect_files": {"a.txt.made": b""},
        "batch": "temp",
        "batch_bytes": b"@type nul  >a.txt.made\r\n",
    },
    {
        # ini=k keeps the file the definition asked for; the option word did
        # not, so nothing is said.
        "name": "launch_kept_by_directive_not_named",
        "list": b"a.txt\r\n",
        "files": {"k.ini": b"[K]\r\nini=o out.cmd\r\nini=k\r\ncmd=@type nul $O$n.made\r\n"},
        "args": ["-Iq", "k.ini", "{list}", "K"],
        "status": 0,
        "stdout": b"",
        "stderr": b"",
        "expect_files": {"a.txt.made": b""},
        "batch": "out.cmd",
        "batch_bytes": b"@type nul  >a.txt.made\r\n",
    },
    {
        # k and ini=d: the file is deleted after all, so it is not named.
        "name": "launch_kept_then_deleted_not_named",
        "list": b"a.txt\r\n",
        "files": {"d.ini": b"[D]\r\nini=o out.cmd\r\nini=d\r\ncmd=@type nul $O$n.made\r\n"},
        "args": ["-Ikq", "d.ini", "{list}", "D"],
        "status": 0,
        "stdout": b"",
        "stderr": b"",
        "expect_files": {"a.txt.made": b"", "out.cmd": ABSENT},
    },
    {
        # "D:\backup 7\" /y typed at a prompt reaches zelk as one word with a
        # quote in it (the C runtime reads \" as a quote). A word with a quote
        # of its own gets none from zelk: it is written as it came.
        "name": "launch_word_with_a_stray_quote_is_written_as_it_came",
        "list": b"C:\\a.txt\r\n",
        "args": ["-kx", "{list}", "copy", "$f", 'D:\\backup 7" /y'],
        "status": 1,
        "stdout": b"",
        "batch": "temp",
        "batch_bytes": b'copy "C:\\a.txt" D:\\backup 7" /y\r\n',
    },
]

# Every case here checks what the run leaves behind; none compares stderr
# unless it says so.
for _case in CASES:
    _case.setdefault("stderr", ANY)
