// Every message zelk prints for the user (the usage text and the debug
// lines aside), in one table: what it says, where it goes, and how the
// user's guide shows it. A row is either one of the system's own texts,
// which callers and scripts may match byte for byte and so are never
// reworded, or one of zelk's own, which take one form: one sentence that
// begins with a capital letter (or with the text it is about, quoted),
// names what it is about first and ends without a full stop. It goes to
// standard error, except a line that explains a system text: that one
// stands right before it, on the same stream. "output file NOT written: "
// is zelk's own but takes the form of the system's "output file NOT
// opened: ", so that whatever looks for the one finds the other.
#ifndef ZELK_COMMON_MESSAGES_H_
#define ZELK_COMMON_MESSAGES_H_

#include <stdio.h>

enum MessageId {
  // The list file and its lines.
  kMsgListNotOpened,
  kMsgListOpenFailed,
  kMsgNoListFile,
  kMsgListLineSkipped,
  kMsgListOddByte,
  kMsgCommandLineNotUtf16,
  // The template.
  kMsgTemplateTooLong,
  kMsgTemplatePartTooLong,
  kMsgUnknownToken,
  // The definition file, and the line that follows each of these failures.
  kMsgCommandNotFound,
  kMsgDefinitionNameTooLong,
  kMsgNoDefinitionFile,
  kMsgDefinitionOpenFailed,
  kMsgDefinitionPathTooLong,
  kMsgParametersTooLong,
  kMsgNoCommandName,
  kMsgNoSection,
  kMsgDefinitionLineTooLong,
  kMsgDefinitionLineNul,
  kMsgDefinitionLineNotAnsi,
  kMsgChosenNameNotAnsi,
  kMsgDefinitionLineMisplaced,
  kMsgDefinitionLineNoKey,
  kMsgDefinitionLineSkipped,
  kMsgTooManyCommandLines,
  kMsgCommandLinesNoMemory,
  kMsgPartTooLong,
  kMsgCommandTextTooLong,
  // Filters of cmd= lines: a prefix naming the line, then one of the texts.
  kMsgFilterNotClosed,
  kMsgFilterTopicUnknown,
  kMsgFilterLineNumbered,
  kMsgFilterLineText,
  kMsgFilterExpressionTooLong,
  kMsgFilterNotSize,
  kMsgFilterSizeEmpty,
  kMsgFilterBudget,
  kMsgFilterOverflow,
  // The batch file and the end of the run.
  kMsgOutputForbidden,
  kMsgBatchNotOpened,
  kMsgBatchNotWritten,
  kMsgLaunchTooLong,
  kMsgBatchKept,
  kMsgPausePrompt,
  kMsgEditPausePrompt,
  kMessageCount
};

enum MessageStream { kToStdout, kToStderr };

// kSystemText: kept byte for byte, typos and odd spacing included.
enum MessageOrigin { kSystemText, kZelkText };

struct MessageRow {
  MessageId id;
  MessageStream stream;
  MessageOrigin origin;
  const char* format;  // printf-style; a whole line ends with "\n"
  // How docs/guide.md shows it, placeholders in capitals (NAME, N, TEXT...);
  // forms of one row are separated by "\n". tests/docs/check_messages.py
  // holds the guide's "Exit statuses and messages" to these.
  const char* shown;
};

// The row of id (rows stand in MessageId order).
const MessageRow& messageRow(MessageId id);

// Prints the message's format with the arguments on its stream. A template
// rather than "...": the id, an enum, cannot name the arguments' start for
// va_start.
template <typename... Args>
void tell(MessageId id, Args... args) {
  const MessageRow& row = messageRow(id);
  FILE* stream = row.stream == kToStdout ? stdout : stderr;
  // A message without arguments is printed as it stands (it holds no "%").
  if constexpr (sizeof...(Args) == 0) fputs(row.format, stream);
  else fprintf(stream, row.format, args...);
}

#endif  // ZELK_COMMON_MESSAGES_H_
