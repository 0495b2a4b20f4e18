// The built-in manual, kept as a table of lines so that the text reads as
// it prints. It is the program's only help.
#include "driver/usage.h"

#include <stdio.h>

#include "platform/platform.h"

// The build defines the version, once for the banner and the Windows
// version resource.
#ifndef ZELK_VERSION
#error "ZELK_VERSION is defined by the build (CMakeLists.txt)"
#endif

namespace {

// One printed line: text, then, where afterPath is set, the program's path
// and afterPath.
struct UsageLine {
  // Every entry sets text, including the empty "" entries, which print as blank lines. Text is
  // always written first, so an entry with empty text and an afterPath starts its line with the
  // program path. The fields point at string literals, so the table owns no memory and needs no
  // cleanup.
  const char* text;
  // The default of nullptr lets entries be written with one string and get no path. Only the usage
  // line and the Sample lines give a second string, so only those lines show the program path.
  const char* afterPath = nullptr;
};

// Section headings: one tab, the name, a tab and a colon. Items: two tabs,
// the key, a tab and its description.
const UsageLine kUsageLines[] = {
    {"Vantrel version " ZELK_VERSION},
    {"---------------------------------"},
    {"Build & Launch a bat script for each file present in the ListFile."},
    {"---------------------------------"},
    {""},
    {"usage: "},
    {"", " [Option] [cmd file] InputFile 'command name or command line'"},
    {"\t\t[cmd file]\tAlternate ini file containing ZELK script (-I is present !)."},
    {"\t\tInputFile\tfile holding the list of files, one file or folder name per line"},
    {"\t\t\tcon : the names are typed on the console (end with Ctrl+Z)"},
    {"\t\t\t-   : the names are read from a pipe (standard input)"},
    {"\t\tcommand name and 1 to 9 parameters\ta command of the ini file and its parameters"},
    {"\t\tcommand line\tis the 'encoded' bat script where"},
    {"\tStructure Section\t:"},
    {"\t\t' $( '\tseparates the initialization commands from the repeated commands"},
    {"\t\t' )$ '\tseparates the repeated commands from the finalization commands"},
    {"\t\t$;\tseparates two lines"},
    {"\tFile Section\t:"},
    {"\t\t$f\tfull file name (path, name and extension)"},
    {"\t\t$p\tpath of the file, with its final \\"},
    {"\t\t$p!\tpath of the file without its drive"},
    {"\t\t$p1 .. $p9\tend of the path, n levels : Z:\\f9\\f8...\\f2\\f1\\myFile.ext $p2 = f2\\f1\\"},
    {"\t\t$p+1 .. $p+9\tstart of the path, n levels : Z:\\f9\\f8...\\f2\\f1\\myFile.ext $p+2 = Z:\\f9\\f8\\"},
    {"\t\t$p-1 .. $p-9\tpath less its last n levels : Z:\\f9\\f8...\\f2\\f1\\myFile.ext $p-2 = Z:\\f9\\f8...\\f3\\"},
    {"\t\t$p*1 .. $p*9\tpath less its first n levels : Z:\\f9\\f8...\\f2\\f1\\myFile.ext $p*1 = \\f8...\\f2\\f1\\"},
    {"\t\t$p#1 .. $p#9\tname of the nth folder from the end : Z:\\f9\\f8...\\f2\\f1\\myFile.ext $p#2 = f2"},
    {"\t\t$v\tdrive letter (volume)"},
    {"\t\t$n\tfile name with its extension"},
    {"\t\t$e\textension of the file"},
    {"\t\t$x\tfull file name without its extension"},
    {"\t\t$z\tfile name without its extension"},
    {""},
    {"\t\t$#T\tfile type : Folder, Regular File, Pipe, not in FileSystem"},
    {"\t\t$#A\tattributes RWX"},
    {"\t\t$#S[bKMG]\tsize in byte, Kilo, Mega, Giga"},
    {"\t\t$#c\tcreation date-time"},
    {"\t\t$#m\tmodification date-time"},
    {"\t\t$#a\taccess date-time"},
    {"\t\t\tall previous date-time use the following format YYYYmmDD-HHMMSS"},
    {"\t\t$L\tthe input file list"},
    {"\t\t$-\tthe output file name"},
    {"\tClipboard Section\t:"},
    {"\t\t$K\ttext of the clipboard (No check is done if nultiline !!!)"},
    {"\tCounter Section\t:"},
    {"\t\t$i\tcounter 1 to 99999999"},
    {"\t\t$c\tcounter 0001 to 9999"},
    {"\t\t$C\tcounter 000000001 to 999999999"},
    {"\t\t$i- $c- $C- index without ini config."},
    {"\tDate Time Section\t:"},
    {"\t\t$D\tday dd"},
    {"\t\t$M\tmonth mm"},
    {"\t\t$Y\tyear yyyy"},
    {"\t\t$w\tweek day"},
    {"\t\t$W\tweek number"},
    {"\t\t$d\tdate yyyymmdd"},
    {"\t\t$t\ttime hhmmss"},
    {"\t\t$H\ttime hhmm"},
    {"\t\t$T\tlong date and time"},
    {"\tRedirection Section\t:"},
    {"\t\t$I\t<"},
    {"\t\t$O\t>"},
    {"\t\t$A\t>>"},
    {"\t\t$P\t|"},
    {"\tUse WDX Section\t:"},
    {"\t\t$!\tbegin and end delimiter of a content plug-in call through folio_wdx"},
    {"\t\t\texpression : $! Field:user@example.com%  Name:user@example.com%$!"},
    {"\t\t$!nnn$! call FOLIO_COLUMN #nnn (from 1 to 999)"},
    {"\t\t$! WdxExpression [filename]%$!\tthe expression is applied to [filename] :"},
    {"\t\t\t- the file must be accessible,"},
    {"\t\t\t- [filename] must be glued to the closing $!,"},
    {"\t\t\t- the file must exist before zelk builds the bat."},
    {"\t\tthis WDX feature is experimental and does not support languages :("},
    {""},
    {"To use a $ in a command, use $$ instead."},
    {"All expression with $[fpnxz] are automatically quoted (if 'q' is not set)."},
    {""},
    {"[Option] (d)?(e|E)?(x)?(q)?(Q)?(k)?(i|I)? (codepage number)? (to force CP):"},
    {"\t\t'q' do NOT quote $expression"},
    {"\t\t'Q' do NOT quote $expressiont and do note replace % by %%"},
    {"\t\t'd' debug only !"},
    {"\t\t'e' edit"},
    {"\t\t'E' edit using the zelkEdit.bat file."},
    {"\t\t'p' pause before execution !"},
    {"\t\t'x' no execution, should be used with e or E option !"},
    {"\t\t'i' signal usage of ZELK.INI file."},
    {"\t\t'I' signal usage of aternate ini file."},
    {"\t\t'n' null option for filename starting with \"-\"))"},
    {"\t\t'k' Keep output file !"},
    {""},
    {"--------------------------------------------------"},
    {"INI FILE definition"},
    {"\t\t$1 .. $9 and $*\tparameters given after the command name, used in pre, cmd and end lines"},
    {"\t\t$_1 .. $_9\tinternal param. set by ini lines, used in ini, pre, cmd and end lines"},
    {"\t\t[CmdName]\tstarts the section of the command CmdName"},
    {"\t\t;  any comment you want to add.....\tcomment line, not kept in the bat script"},
    {"----- Command initialization ----"},
    {"\t\tini= nStart nStep\tcounter start and step (space is mandatory)"},
    {"\t\tini=# TimeFormatStr\tstrftime format of the $#a $#m $#c date-time"},
    {"\t\tini=S Number\tsignificant digits of the sizes (1 to 15, 6 by default)"},
    {"\t\tini=S S\tSI notation for the sizes (10^3 instead of 2^10)"},
    {"\t\tini=S ,\tcomma as decimal separator of the sizes"},
    {"\t\tini=C codepage\tcode page of the console while the bat runs"},
    {"\t\tini=p\tpause before the end"},
    {"\t\tini=q\tdo NOT quote $expression"},
    {"\t\tini=Q\tdo NOT quote $expression and do not replace % by %%"},
    {"\t\tini=o outputfile\tname of the output bat file"},
    {"\t\tini=a outputfile\tappend to the output file (append mode, not deleted)"},
    {"\t\tini=k\tkeep the output file"},
    {"\t\tini=d\tdelete the output file"},
    {"\t\tini=x Command to Execute\tcommand that runs the bat (its name is added at the end)"},
    {"\t\tini=X Command to Execute with all parameter\tusing $- inside the command for the bat name"},
    {"\t\tini=x\talone : no command executed"},
    {"\t\tini=t <Console Title>\ttitle of the console while the bat runs"},
    {"\t\tini=W Maximize window."},
    {"\t\tini=W- minimize window."},
    {"\t\tini=W1 Restore window."},
    {"\t\tini=1 Title \\t Query \\t Default Value\tGraphical input Box for Internal param $_1 $_2 .. $_9"},
    {"\t\t\tini=2 to ini=9 the same, tab as separator"},
    {"\t\tini=1F Title \\t Filter \\t Initial PATH\tGraphical File Chooser (ini=2f and so on the same)"},
    {"\t\t\tfilter separator '|' : All Files|*.*|Text|*.txt;*.rtf;*.doc"},
    {"\t\t\tF means file must exist (used for input)"},
    {"\t\t\tf means file can not exist (used for output)."},
    {"------  PREPARATION     ------"},
    {"\t\tpre=command for initialization\tas many pre lines as you want"},
    {"------- FOR EACH FILE ! ------"},
    {"\t\tcmd=command for each file\tas many cmd lines as you want"},
    {"\t\tcmd=<Filter>command\tthe command is kept only for the files that the filter selects"},
    {"\t\tThe default 'Topic' is the filename extension"},
    {"\t\tExpressions are simple regular expressions, matching is case insensitive"},
    {"-- < Filtering Capabilities > --"},
    {"\t\tSyntax : <('Operator'?'Topic':)?'Expression'?>"},
    {"\t\t'Operator'\t'!' not, '=' Egal, '#' different"},
    {"\t\t'Topic'\tf p e n z v : the Expression is a regular expression on $f $p $e $n $z $v"},
    {"\t\t\tF regular file, D directory, E not existing (no Expression)"},
    {"\t\t\tO odd and P even index : 1st, 3rd, 5th ... or 2nd, 4th, 6th ... file"},
    {"\t\t\to index modulo : 'divisor rest', 1 for the first file"},
    {"\t\t\ti index ranges : 'n' or 'n - m', 0 for the first file"},
    {"\t\t\ts size in byte : 'n' (n or more) or 'n - m'"},
    {"\t\tcmd=<xxx|yyy>\tfiles with the extension xxx or yyy"},
    {"\t\tcmd=<!e:bak|tmp>\tfiles whose extension is neither bak nor tmp"},
    {"\t\tcmd=<=n:read.*>\tfiles whose name begins with read"},
    {"\t\tcmd=<#p:.*temp.*>\tfiles whose path does not contain temp"},
    {"\t\tcmd=<z:A.*Z>\tfiles whose name without extension begins with A and ends with Z"},
    {"\t\tcmd=<F:>\tregular files only"},
    {"\t\tcmd=<D:>\tdirectories only"},
    {"\t\tcmd=<E:>\tnames that do not exist"},
    {"\t\tcmd=<O:>\tthe 1st, 3rd, 5th ... file"},
    {"\t\tcmd=<P:>\tthe 2nd, 4th, 6th ... file"},
    {"\t\tcmd=<o:5 0>\tthe 5th, 10th, 15th ... file"},
    {"\t\tcmd=<i:1 - 100>\tthe files of index 1 to 100 (2nd to 101st file)"},
    {"\t\tcmd=<i:1 - 100>\tthe files of index 1 to 100 (2nd to 101st file)"},
    {"\t\tcmd=<s:1024 - 4096>\tfiles of 1024 to 4096 bytes"},
    {"\t\tcmd=<!s:1024 - 4096>\tfiles below 1024 bytes (after '!' only the first number counts)"},
    {"----------- FINALIZATIOIN ---------"},
    {"\t\tend=command for finalization\tas many end lines as you want"},
    {"A command has 0 to n initialization, command and finalization lines."},
    {"For more info see the ZELK.ini sample file"},
    {""},
    {"-----------------------------------------------------"},
    {"Sample (1): ", " -d .\\FileList.lst type $f $AallFiles.txt"},
    {"Sample (2): ", " -eq .\\FileList.lst ren $f $n.not_used"},
    {"Sample (3): ", " -d1251 .\\FileList.lst echo $z [$e] $A$p\\SelectedFiles.txt"},
    {"Sample (4): ", " .\\FileList.lst echo $$$z$$$e$$ "},
    {"Sample (5): ", " .\\FileList.lst copy $f $p\\S1 $; copy $f $p\\S2 $; ren $f $n.saved "},
    {"Sample (6): ", " .\\FileList.lst copy $f $p\\$d_$c-$n"},
    {"Sample (7): ", " .\\FileList.lst copy echo --START-- $( echo the file is $n in $p )$ echo --END--"},
    {"Sample (8): ", " -Ei .\\FileList.lst IniCmd \"Parameter 1\" \"%T\" \".\""},
    {"Sample (9): ", " -I C:\\zelk\\MyZelk.ini .\\FileList.lst IniRotateL \"+45\" \"%T\" \".\""},
    {"Sample (10): ", " -q.\\FileList.lst @echo $f $!CRC32='user@example.com%' $!  $Adetails.txt"},
    {""},
    {"ZelkEdit.bat file contain the command for launching your alternative editor !"},
    {"From a button of your file manager, give as InputFile the parameter that stands for the list of selected files."},
    {"Enjoy and use the vantrel !"},
    {""},
    {"To display of accentuated letter, set font like LucidaConsole or Consolas.."},
    {"[paused] started from the context menu of your file manager ? type Enter to close this window."},
};

}  // namespace

// Walks kUsageLines in table order and writes each entry to stderr, then blocks until a line of
// input arrives. Because the output goes to stderr, redirecting standard output still leaves the
// manual on the console. programPath must point to a NUL-terminated string, since it is passed
// straight to fputs for every entry that has afterPath. The function returns nothing and does not
// end the program; what happens afterwards is up to the caller.
void printUsage(const char* programPath) {
  // The loop takes its length from the array itself. Entries can therefore be added, removed or
  // reordered in the table without touching this code. The printed order is exactly the table
  // order.
  for (const UsageLine& line : kUsageLines) {
    // fputs writes the string without adding a newline, unlike puts, so each entry gets exactly
    // one newline at the end of the loop body. The tab characters in the text are written
    // unchanged, and the terminal's tab stops produce the two- and three-column layout described
    // above the table.
    fputs(line.text, stderr);
    // For entries with afterPath, the program path is spliced between the two strings. With
    // programPath "C:\bin\prog.exe", the entry {"Sample (6): ", " .\\FileList.lst copy $f
    // $p\\$d_$c-$n"} prints "Sample (6): C:\bin\prog.exe .\FileList.lst copy $f $p\$d_$c-$n". In
    // the source, each doubled backslash is a single printed backslash.
    if (line.afterPath) {
      // The path is printed exactly as the caller passes it, with no quoting, trimming or
      // shortening. A path that contains spaces therefore appears unquoted in the usage and sample
      // lines.
      fputs(programPath, stderr);
      // Every afterPath string in the table starts with a space, and that space is what separates
      // the program path from the options that follow. Because this line adds no separator of its
      // own, an afterPath without a leading space would run straight into the path.
      fputs(line.afterPath, stderr);
    }
    // One newline is written per entry, whether or not the path was inserted. The table's {""}
    // entries therefore show up as empty lines between sections.
    fputc('\n', stderr);
  }
  // The C standard does not allow stderr to be fully buffered. Flushing here still makes sure the
  // whole manual has been handed to the console before the program blocks on input below. Without
  // it, a buffered tail could stay hidden while the user is being asked to press Enter.
  fflush(stderr);
  // Wait for Enter, but not for a key pressed before the text appeared; at
  // end of input this returns at once.
  platformDiscardStdinBuffer();
  // The character read is discarded, so this call only pauses, which matches the last table line
  // telling the user to press Enter to close the window. At a console, input is line-buffered, so
  // getchar returns once Enter is pressed. It returns the first character of that line, or '\n' if
  // the line was empty, and the rest of the line is left unread.
  getchar();
}
