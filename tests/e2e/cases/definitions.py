"""Named commands read from a definition file: sections, parameters, the
word rule, ini= directives and cmd= filters, run by the real program."""

import os

from case_support import at_run_time, fixture, from_build, kept_batch, lines

NOT_FOUND = b"Can not find Command in ini file \r\n"

with open(os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))), "examples", "zelk.ini"), "rb") as _sample:
    SAMPLE_INI = _sample.read()

OTHER_INI = (b"; a definition file given with the I option\r\n"
             b"[Cmd]\r\n"
             b"pre=echo start $1\r\n"
             b"cmd=copy $f $2\\$n\r\n"
             b"end=echo done $*\r\n"
             b"[Other]\r\n"
             b"cmd=echo other\r\n")

TWELVE = ["p%d" % i for i in range(1, 13)]

DIRECTIVES_INI = (b"[Dirs]\r\n"
                  b"ini=o out.cmd\r\n"
                  b"ini=k\r\n"
                  b"ini=x\r\n"
                  b"ini= 10 5\r\n"
                  b"ini=S 3\r\n"
                  b"ini=S ,\r\n"
                  b"cmd=echo $i $c $i- $#SK $#S\r\n"
                  b"end=echo $i\r\n")

FILTERS_INI = (b"[Filters]\r\n"
               b"ini=o out.cmd\r\n"
               b"ini=k\r\n"
               b"ini=x\r\n"
               b"cmd=<txt|DOC>echo text $n\r\n"
               b"cmd=<z:A.*Z>echo az $n\r\n"
               b"cmd=<!z:A.*Z>echo not-az $n\r\n"
               b"cmd=<O:>echo odd $i-\r\n"
               b"cmd=<i:1 - 2>echo index $i-\r\n"
               b"cmd=<F:>echo file $n\r\n"
               b"cmd=<D:>echo folder $n\r\n"
               b"cmd=<s:100>echo big $n\r\n"
               b"cmd=echo all $n\r\n")

CASES = [
    {
        # The I option names the definition file; "$1", "$2" and "$*" are
        # filled when the lines are read; the word holding "$n" is quoted.
        "name": "defs_other_ini_with_parameters",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"other.ini": OTHER_INI},
        "args": ["-Ikx", "other.ini", "{list}", "Cmd", "a", "b"],
        "status": 1,
        "stdout": b"",
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines("echo start a", 'copy "C:\\a\\b.txt" "b\\b.txt"', "echo done a b"),
    },
    {
        # The section name is compared without regard to case.
        "name": "defs_section_name_any_case",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"other.ini": OTHER_INI},
        "args": ["-Ikx", "other.ini", "{list}", "OTHER"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo other"),
    },
    {
        "name": "defs_unknown_command",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"other.ini": OTHER_INI},
        "args": ["-Ikx", "other.ini", "{list}", "Cmd2"],
        "status": -2,
        "stdout": b"",
        "stderr": b"No section [Cmd2] in other.ini\r\n" + NOT_FOUND,
    },
    {
        "name": "defs_missing_definition_file",
        "list": b"C:\\a\\b.txt\r\n",
        "args": ["-Ikx", "nosuch.ini", "{list}", "Cmd"],
        "status": -2,
        "stderr": b"No definition file nosuch.ini\r\n" + NOT_FOUND,
    },
    {
        # zelk.ini beside the program is the default definition file.
        "name": "defs_default_zelk_ini",
        "copy_exe": True,
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"zelk.ini": b"[Show]\r\ncmd=echo $n\r\n"},
        "args": ["-ikx", "{list}", "Show"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines('echo "b.txt"'),
    },
    {
        # Nine parameters reach "$1".."$9"; "$*" holds them all.
        "name": "defs_twelve_parameters",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"p.ini": b"[P]\r\ncmd=echo $1 $9 $*\r\n"},
        "args": ["-Ikx", "p.ini", "{list}", "P"] + TWELVE,
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("echo p1 p9 " + " ".join(TWELVE)),
    },
    {
        # A parameter that ends with a backslash keeps it; the definition's
        # own quotes group the words of a parameter with blanks.
        "name": "defs_quoted_trailing_backslash",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"p.ini": b"[P]\r\ncmd=copy $f \"$1\"\r\ncmd=copy $f $2\r\n"},
        "args": ["-Ikx", "p.ini", "{list}", "P", "C:\\My Files\\", "D:\\out\\"],
        "status": 1,
        "stderr": kept_batch(),
        "batch": "temp",
        "batch_bytes": lines('copy "C:\\a\\b.txt" "C:\\My Files\\"',
                             'copy "C:\\a\\b.txt" D:\\out\\'),
    },
    {
        # "$$" survives one build-time pass: in a cmd= line (two passes) it
        # gives the day, "$$$$" the token itself.
        "name": "defs_double_dollar_two_passes",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"d.ini": b"[D]\r\npre=echo $$D\r\ncmd=echo $$D $$$$D\r\n"},
        "args": ["-Ikx", "d.ini", "{list}", "D"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": at_run_time(lambda now: lines(
            "echo $D", "echo %s $D" % now.strftime("%d"))),
    },
    {
        # Directives: output file, keep, no launch, counter start and step,
        # size precision and decimal comma.
        "name": "defs_directives",
        "list": b"a.bin\r\nb.bin\r\n",
        "files": {"d.ini": DIRECTIVES_INI,
                  "a.bin": fixture(size=1536), "b.bin": fixture(size=1234567)},
        "args": ["-I", "d.ini", "{list}", "Dirs"],
        "status": 1,
        "stderr": b"",
        "batch": "out.cmd",
        "batch_bytes": lines("echo 10 0010 0 1,5 1536",
                             "echo 15 0015 1 1,21e+03 1234567",
                             "echo 15"),
    },
    {
        # ini=a appends to the named file and keeps it.
        "name": "defs_append_output",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"a.ini": b"[A]\r\nini=a log.cmd\r\nini=x\r\ncmd=echo $n\r\n",
                  "log.cmd": b"rem before\r\n"},
        "args": ["-I", "a.ini", "{list}", "A"],
        "status": 1,
        "batch": "log.cmd",
        "batch_bytes": b"rem before\r\n" + lines('echo "b.txt"'),
    },
    {
        # An old end-of-file mark at the end of the appended file stays
        # where it is; the new lines follow it.
        "name": "defs_append_after_end_of_file_mark",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"a.ini": b"[A]\r\nini=a log.cmd\r\nini=x\r\ncmd=echo $n\r\n",
                  "log.cmd": b"rem before\r\n\x1a"},
        "args": ["-I", "a.ini", "{list}", "A"],
        "status": 1,
        "batch": "log.cmd",
        "batch_bytes": b"rem before\r\n\x1a" + lines('echo "b.txt"'),
    },
    {
        # ini=o empties a longer file before writing: nothing of the old
        # script survives after the new end.
        "name": "defs_output_replaces_a_longer_file",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"o.ini": b"[O]\r\nini=o out.cmd\r\nini=k\r\nini=x\r\ncmd=echo $n\r\n",
                  "out.cmd": b"rem an older and much longer script\r\n" * 50},
        "args": ["-I", "o.ini", "{list}", "O"],
        "status": 1,
        "batch": "out.cmd",
        "batch_bytes": lines('echo "b.txt"'),
    },
    {
        # ini=X: the launch command is the whole command line, run through
        # the command interpreter; the batch file is not appended.
        "name": "defs_whole_launch_command",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"x.ini": b"[X]\r\nini=X cmd /c exit 5\r\ncmd=echo $n\r\n"},
        "args": ["-I", "x.ini", "{list}", "X"],
        "status": 5,
    },
    {
        "name": "defs_filters",
        "list": b"x.TXT\r\nAbcZ.doc\r\nsub\r\nbig.bin\r\nnone.zip\r\n",
        "files": {"f.ini": FILTERS_INI, "x.TXT": b"x", "AbcZ.doc": b"d",
                  "sub/keep": b"", "big.bin": fixture(size=200)},
        "args": ["-I", "f.ini", "{list}", "Filters"],
        "status": 1,
        "batch": "out.cmd",
        "batch_bytes": lines(
            'echo text "x.TXT"', 'echo not-az "x.TXT"', "echo odd 0", 'echo file "x.TXT"',
            'echo all "x.TXT"',
            'echo text "AbcZ.doc"', 'echo az "AbcZ.doc"', "echo index 1",
            'echo file "AbcZ.doc"', 'echo all "AbcZ.doc"',
            'echo not-az "sub"', "echo odd 2", "echo index 2", 'echo folder "sub"',
            'echo all "sub"',
            'echo not-az "big.bin"', 'echo file "big.bin"', 'echo big "big.bin"',
            'echo all "big.bin"',
            'echo not-az "none.zip"', "echo odd 4", 'echo all "none.zip"'),
    },
    {
        # A content plug-in expression with blanks reaches the plug-in whole
        # under automatic quoting; the path word next to it is quoted.
        "name": "defs_plugin_expression_whole",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"e.ini": b"[E]\r\nini=o out.cmd\r\nini=k\r\nini=x\r\n"
                           b"cmd=echo $!%size@x.wdx% [C:\\a b.txt]$! $f\r\n",
                  "FOLIO_WDX.wdx": from_build("plugin/FOLIO_WDX.wdx")},
        "copy_exe": True,  # the library is looked for beside the program
        "args": ["-I", "e.ini", "{list}", "E"],
        "status": 1,
        "batch": "out.cmd",
        "batch_bytes": lines('echo [%%size@x.wdx%% |C:\\a b.txt] "C:\\a\\b.txt"'),
    },
    {
        # "$-" in an ini=o name stands for the name as written, at each of
        # its places.
        "name": "defs_output_name_holds_its_own_name",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"o.ini": b"[O]\r\nini=o a$-b$-c\r\ncmd=echo $n\r\n"},
        "args": ["-Ikx", "o.ini", "{list}", "O"],
        "status": 1,
        "stdout": b"",
        "batch": "aa$-b$-cba$-b$-cc",
        "batch_bytes": lines('echo "b.txt"'),
    },
    {
        # A line longer than 1023 characters refuses the command.
        "name": "defs_line_too_long",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"l.ini": b"[L]\r\ncmd=echo a\r\ncmd=" + b"v" * 1100 + b"\r\n"},
        "args": ["-Ikx", "l.ini", "{list}", "L"],
        "status": -2,
        "stdout": b"",
        "stderr": b"Line 3 of the definition file is longer than 1023 characters\r\n" + NOT_FOUND,
    },
    {
        # A line not allowed where it stands: a pre= line after a cmd= line.
        "name": "defs_line_out_of_order",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"l.ini": b"[L]\r\ncmd=echo a\r\npre=echo b\r\n"},
        "args": ["-Ikx", "l.ini", "{list}", "L"],
        "status": -2,
        "stderr": b"Line 3 of the definition file is a pre= line after a cmd= line: pre=echo b\r\n"
                  + NOT_FOUND,
    },
    # Mistakes in a definition file are told once per line, with its number
    # and text; each line still does what it did: the unknown topic selects
    # no entry, nor does the extension filter left without its ">" (its
    # pattern is empty), the mistyped key is skipped, and the run goes on.
    {
        "name": "defs_mistakes_are_told",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"m.ini": b"[M]\r\nini=o out.cmd\r\nini=k\r\nini=x\r\n; a comment\r\n\r\n"
                           b"cmd=<x:abc>del $f\r\ncmd=<txt echo $n\r\ncmd =del $f\r\n"
                           b"cmd=echo ok\r\n"},
        "args": ["-I", "m.ini", "{list}", "M"],
        "status": 1,
        "stdout": b"",
        "stderr": lines(
            'Line 7 of the definition file has the unknown filter topic "x" and selects no '
            "file: cmd=<x:abc>del $f",
            'Line 8 of the definition file has a filter without its closing ">": '
            "cmd=<txt echo $n",
            "Line 9 of the definition file is no comment and no ini=, pre=, cmd= or end= line; "
            "it was skipped: cmd =del $f"),
        "batch": "out.cmd",
        "batch_bytes": lines("echo ok"),
    },
    {
        # A line with an unknown key refuses the command and says which.
        "name": "defs_unknown_key_is_told",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"l.ini": b"[L]\r\ncmd=echo a\r\nfoo=bar\r\n"},
        "args": ["-Ikx", "l.ini", "{list}", "L"],
        "status": -2,
        "stdout": b"",
        "stderr": b"Line 3 of the definition file has no key ini=, pre=, cmd= or end=: foo=bar\r\n"
                  + NOT_FOUND,
    },
    {
        # A command name that is missing after the list file.
        "name": "defs_no_command_name",
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"other.ini": OTHER_INI},
        "args": ["-Ikx", "other.ini", "{list}"],
        "status": -2,
        "stdout": b"",
        "stderr": b"No command name follows the list file for other.ini\r\n" + NOT_FOUND,
    },
    {
        # zelk.ini beside the program, named in full in the cause line.
        "name": "defs_no_section_in_default_file",
        "copy_exe": True,
        "list": b"C:\\a\\b.txt\r\n",
        "files": {"zelk.ini": b"[MoveTo]\r\ncmd=move $f $1\r\n"},
        "args": ["-ikx", "{list}", "MoveTO2", "D:\\x"],
        "status": -2,
        "stdout": b"",
        "stderr": b"No section [MoveTO2] in {exe_dir}\\zelk.ini\r\n" + NOT_FOUND,
    },
    {
        # A token slip in a named command: told once, written as it stands.
        # The parameters are tokens here.
        "name": "defs_unknown_token_is_told",
        "list": b"C:\\a\\b.txt\r\nC:\\a\\c.txt\r\n",
        "files": {"t.ini": b"[T]\r\nini=o out.cmd\r\nini=k\r\nini=x\r\nini=q\r\n"
                           b"cmd=ren $f $1_$N\r\nend=echo $N $$N $*\r\n"},
        "args": ["-I", "t.ini", "{list}", "T", "p"],
        "status": 1,
        "stdout": b"",
        "stderr": b'"$N" is no token and is written as it stands ("$$" writes a "$")\r\n',
        "batch": "out.cmd",
        "batch_bytes": lines("ren C:\\a\\b.txt p_$N", "ren C:\\a\\c.txt p_$N", "echo $N $N p"),
    },
    {
        # A filter's "\\$" (a dollar in the name) and its "$" end anchor are
        # the matcher's, not token slips: nothing is told, and they select.
        "name": "defs_filter_dollars_are_no_slips",
        "list": b"C:\\a\\cost$.txt\r\nC:\\a\\plan.txt\r\n",
        "files": {"t.ini": b"[T]\r\nini=o out.cmd\r\nini=k\r\nini=x\r\nini=q\r\n"
                           b"cmd=<n:.*\\$.*>echo dollar $n\r\ncmd=<n:plan.txt$>echo plan $n\r\n"},
        "args": ["-I", "t.ini", "{list}", "T"],
        "status": 1,
        "stdout": b"",
        "stderr": b"",
        "batch": "out.cmd",
        "batch_bytes": lines("echo dollar cost$.txt", "echo plan plan.txt"),
    },
    {
        # The sample zelk.ini: [CopyTo] says how many files it copied.
        "name": "defs_sample_copyto_counts_the_files",
        "list": b"a.txt\r\nb.txt\r\nc.txt\r\nd.txt\r\ne.txt\r\n",
        "files": {"zelk.ini": SAMPLE_INI},
        "args": ["-Ikx", "zelk.ini", "{list}", "CopyTo", "D:\\backup"],
        "status": 1,
        "batch": "temp",
        "batch_bytes": lines("@echo off", 'if not exist "D:\\backup" mkdir "D:\\backup"',
                             'copy /y "a.txt" "D:\\backup"', 'copy /y "b.txt" "D:\\backup"',
                             'copy /y "c.txt" "D:\\backup"', 'copy /y "d.txt" "D:\\backup"',
                             'copy /y "e.txt" "D:\\backup"',
                             "echo Copied 5 files to D:\\backup", "pause"),
    },
]
