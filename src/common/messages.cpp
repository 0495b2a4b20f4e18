// The rows stand in MessageId order so that a message is found by indexing;
// messages_test.cpp holds them to it. Formats keep their arguments' types
// (%ld for a definition line number, %d for a list line number) because the
// callers pass exactly those. A format that ends without "\n" is the first
// part of a line that its caller completes.
#include "common/messages.h"

namespace {

// Sized by kMessageCount, so one row too many fails to compile. One row too few leaves the last
// entries zero-filled, with a null format and shown, which RowsStandInIdOrder reports. A %d or %ld
// here takes the limit or line number from the caller, while shown writes the value out, as 1023
// or 8191. A format starting in lower case, such as kMsgFilterSizeEmpty's, completes the prefix
// kMsgFilterLineNumbered or kMsgFilterLineText prints, so its shown form includes that prefix.
const MessageRow kMessageRows[kMessageCount] = {
    // System texts are marked kSystemText: keep them byte for byte.
    {kMsgListNotOpened, kToStdout, kSystemText, " Cannot open input file: \n%s\n\n\n",
     " Cannot open input file: "},
    {kMsgListOpenFailed, kToStderr, kZelkText, "The list file %s cannot be opened: %s\n",
     "The list file NAME cannot be opened: REASON"},
    {kMsgNoListFile, kToStderr, kZelkText, "No list file was given\n", "No list file was given"},
    {kMsgListLineSkipped, kToStderr, kZelkText, "Line %d of the list %s and was skipped\n",
     "Line N of the list is longer than 1023 characters and was skipped\n"
     "Line N of the list holds a control character and was skipped\n"
     "Line N of the list holds a wildcard (\"?\" or \"*\") and was skipped\n"
     "Line N of the list holds a quote, \"<\", \">\" or \"|\" and was skipped\n"
     "Line N of the list is not valid UTF-8 and was skipped\n"
     "Line N of the list is not valid UTF-16 and was skipped"},
    {kMsgListOddByte, kToStderr, kZelkText,
     "The last byte of the list (0x%02X) is half a UTF-16 character and was ignored\n",
     "The last byte of the list (0xNN) is half a UTF-16 character and was ignored"},
    {kMsgCommandLineNotUtf16, kToStderr, kZelkText,
     "The command line holds half of a UTF-16 character, so a Unicode list cannot be used\n",
     "The command line holds half of a UTF-16 character, so a Unicode list cannot be used"},

    {kMsgTemplateTooLong, kToStderr, kZelkText,
     "The command line template is longer than %d characters\n",
     "The command line template is longer than 65535 characters"},
    {kMsgTemplatePartTooLong, kToStderr, kZelkText,
     "The pre or end part of the command line template is longer than %d characters\n",
     "The pre or end part of the command line template is longer than 8191 characters"},
    {kMsgUnknownToken, kToStderr, kZelkText,
     "\"$%c\" is no token and is written as it stands (\"$$\" writes a \"$\")\n",
     "\"$X\" is no token and is written as it stands (\"$$\" writes a \"$\")"},

    {kMsgCommandNotFound, kToStderr, kSystemText, "Can not find Command in ini file \n",
     "Can not find Command in ini file "},
    {kMsgDefinitionNameTooLong, kToStderr, kZelkText,
     "The definition file name is longer than %d characters\n",
     "The definition file name is longer than 1023 characters"},
    {kMsgNoDefinitionFile, kToStderr, kZelkText, "No definition file %s\n",
     "No definition file NAME"},
    {kMsgDefinitionOpenFailed, kToStderr, kZelkText,
     "The definition file %s cannot be opened: %s\n",
     "The definition file NAME cannot be opened: REASON"},
    {kMsgDefinitionPathTooLong, kToStderr, kZelkText,
     "The definition file's path is too long: %s\n",
     "The definition file's path is too long: NAME"},
    {kMsgParametersTooLong, kToStderr, kZelkText, "The parameters are longer than %d characters\n",
     "The parameters are longer than 1023 characters"},
    {kMsgNoCommandName, kToStderr, kZelkText, "No command name follows the list file for %s\n",
     "No command name follows the list file for NAME"},
    {kMsgNoSection, kToStderr, kZelkText, "No section [%s] in %s\n",
     "No section [COMMAND] in NAME"},
    {kMsgDefinitionLineTooLong, kToStderr, kZelkText,
     "Line %ld of the definition file is longer than %d characters\n",
     "Line N of the definition file is longer than 1023 characters"},
    {kMsgDefinitionLineNul, kToStderr, kZelkText,
     "Line %ld of the definition file holds a NUL byte\n",
     "Line N of the definition file holds a NUL byte"},
    {kMsgDefinitionLineNotAnsi, kToStderr, kZelkText,
     "Line %ld of the definition file holds a character the ANSI code page does not have\n",
     "Line N of the definition file holds a character the ANSI code page does not have"},
    {kMsgChosenNameNotAnsi, kToStderr, kZelkText,
     "The chosen file's name holds a character the ANSI code page does not have: no file is "
     "taken\n",
     "The chosen file's name holds a character the ANSI code page does not have: no file is "
     "taken"},
    {kMsgDefinitionLineMisplaced, kToStderr, kZelkText,
     "Line %ld of the definition file is %s %s= line after %s %s= line: %s\n",
     "Line N of the definition file is a pre= line after a cmd= line: TEXT"},
    {kMsgDefinitionLineNoKey, kToStderr, kZelkText,
     "Line %ld of the definition file has no key ini=, pre=, cmd= or end=: %s\n",
     "Line N of the definition file has no key ini=, pre=, cmd= or end=: TEXT"},
    {kMsgDefinitionLineSkipped, kToStderr, kZelkText,
     "Line %ld of the definition file is no comment and no ini=, pre=, cmd= or end= line; it was "
     "skipped: %s\n",
     "Line N of the definition file is no comment and no ini=, pre=, cmd= or end= line; it was "
     "skipped: TEXT"},
    {kMsgTooManyCommandLines, kToStderr, kZelkText,
     "More than %d cmd= lines in the definition file\n",
     "More than 4096 cmd= lines in the definition file"},
    {kMsgCommandLinesNoMemory, kToStderr, kZelkText, "Out of memory for the cmd= lines\n",
     "Out of memory for the cmd= lines"},
    {kMsgPartTooLong, kToStderr, kZelkText, "The %s= lines are longer than %d characters\n",
     "The pre= lines are longer than 8191 characters"},
    {kMsgCommandTextTooLong, kToStderr, kZelkText, "A cmd= text is longer than %d characters\n",
     "A cmd= text is longer than 8191 characters"},

    {kMsgFilterNotClosed, kToStderr, kZelkText,
     "Line %ld of the definition file has a filter without its closing \">\": %s\n",
     "Line N of the definition file has a filter without its closing \">\": TEXT"},
    {kMsgFilterTopicUnknown, kToStderr, kZelkText,
     "Line %ld of the definition file has the unknown filter topic \"%c\" and selects no file: "
     "%s\n",
     "Line N of the definition file has the unknown filter topic \"X\" and selects no file: TEXT"},
    {kMsgFilterLineNumbered, kToStderr, kZelkText, "Line %ld of the definition file: ",
     "Line N of the definition file: "},
    {kMsgFilterLineText, kToStderr, kZelkText, "The cmd= line \"%.60s\": ",
     "The cmd= line \"TEXT\": "},
    {kMsgFilterExpressionTooLong, kToStderr, kZelkText,
     "the filter expression is longer than %d characters; the line selects no file\n",
     "Line N of the definition file: the filter expression is longer than 507 characters; the "
     "line selects no file"},
    {kMsgFilterNotSize, kToStderr, kZelkText,
     "\"%.40s\" is not a size (a number, then K, M or G); the line selects no file\n",
     "Line N of the definition file: \"TEXT\" is not a size (a number, then K, M or G); the line "
     "selects no file"},
    {kMsgFilterSizeEmpty, kToStderr, kZelkText, "the size filter has no number\n",
     "Line N of the definition file: the size filter has no number"},
    {kMsgFilterBudget, kToStderr, kZelkText,
     "the filter took more than %ld matching steps on \"%.80s\" and the line was left out (said "
     "once for this line)\n",
     "Line N of the definition file: the filter took more than 1000000 matching steps on \"NAME\" "
     "and the line was left out (said once for this line)"},
    {kMsgFilterOverflow, kToStderr, kZelkText,
     "left out for \"%.80s\": the lines selected for it pass %d bytes (said once for this line)\n",
     "Line N of the definition file: left out for \"FILE\": the lines selected for it pass 65535 "
     "bytes (said once for this line)"},

    {kMsgOutputForbidden, kToStdout, kZelkText, "The output file is %s\n",
     "The output file is the list file\nThe output file is the definition file\n"
     "The output file is the program"},
    {kMsgBatchNotOpened, kToStdout, kSystemText, "output file NOT opened:  %s\n",
     "output file NOT opened: "},
    // zelk's own, written after the system's line above.
    {kMsgBatchNotWritten, kToStdout, kZelkText, "output file NOT written:  %s\n",
     "output file NOT written: "},
    {kMsgLaunchTooLong, kToStderr, kZelkText,
     "The launch command line is longer than %d characters\n",
     "The launch command line is longer than 65534 characters"},
    {kMsgBatchKept, kToStderr, kZelkText, "The batch file is kept: %s\n",
     "The batch file is kept: NAME"},
    {kMsgPausePrompt, kToStdout, kSystemText, " [paused] type Enter to continue : ",
     " [paused] type Enter to continue : "},
    {kMsgEditPausePrompt, kToStdout, kSystemText, "[paused] type Enter to continue : ",
     "[paused] type Enter to continue : "},
};

}  // namespace

// Indexes the table by id alone and never reads the row's own id field. So id must lie below
// kMessageCount, and the row at each position must carry that position's id, since nothing here
// checks it; kMessageCount itself names no row.
const MessageRow& messageRow(MessageId id) { return kMessageRows[id]; }
