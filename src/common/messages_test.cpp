/*
 * Holds the message table to the rules of messages.h. Each row must sit at its own id with a
 * format and a shown text that are not empty. The system texts must be exactly the five cases
 * listed, each with its text at the head of its format. Zelk's own rows must keep the one-line
 * sentence form on standard error, apart from the listed exceptions. The table is read only
 * through messageRow, and the last test captures stdout and stderr around calls to tell to check
 * that each call lands on its row's stream.
 */
#include "common/messages.h"

#include <ctype.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// A row out of place fails the id check, and a row the table lacks shows up as a null format and
// shown.
TEST(Messages, RowsStandInIdOrder) {
  for (int i = 0; i < kMessageCount; ++i) {
    const MessageRow& row = messageRow((MessageId)i);
    // The row's id must equal its index, because messageRow finds it by position and never
    // compares ids.
    EXPECT_EQ(i, (int)row.id) << row.format;
    // The && stops before indexing a null format, so a zero-filled row fails here and does not
    // crash.
    EXPECT_TRUE(row.format && row.format[0]) << i;
    EXPECT_TRUE(row.shown && row.shown[0]) << i;
  }
}

// The system's own texts, which callers and scripts may match: each row
// prints its text first, unchanged, on its stream.
TEST(Messages, SystemTextsKeptByteForByte) {
  // text is the fixed system wording, which must open the format and equal shown in full; stream
  // is where it must go.
  struct Case {
    MessageId id;
    const char* text;
    MessageStream stream;
  } cases[] = {
      {kMsgListNotOpened, " Cannot open input file: ", kToStdout},
      {kMsgCommandNotFound, "Can not find Command in ini file ", kToStderr},
      {kMsgBatchNotOpened, "output file NOT opened: ", kToStdout},
      {kMsgPausePrompt, " [paused] type Enter to continue : ", kToStdout},
      {kMsgEditPausePrompt, "[paused] type Enter to continue : ", kToStdout},
  };
  // Counting the kSystemText rows and comparing the count with the cases means a row newly marked
  // kSystemText without a case here fails. With five cases the table must hold exactly five such
  // rows.
  int systemRows = 0;
  for (int i = 0; i < kMessageCount; ++i)
    if (messageRow((MessageId)i).origin == kSystemText) ++systemRows;
  EXPECT_EQ((int)(sizeof cases / sizeof cases[0]), systemRows);
  for (const Case& c : cases) {
    const MessageRow& row = messageRow(c.id);
    EXPECT_EQ(kSystemText, row.origin) << c.text;
    // Only a prefix of strlen(text) bytes is compared, since the format may go on after the system
    // text, as kMsgListNotOpened's "\n%s\n\n\n" or kMsgBatchNotOpened's " %s\n" do.
    EXPECT_EQ(0, strncmp(row.format, c.text, strlen(c.text))) << row.format;
    // Unlike the format, shown must match the text in full, with no placeholder after it.
    EXPECT_STREQ(c.text, row.shown);
    EXPECT_EQ(c.stream, row.stream) << c.text;
  }
}

// zelk's own messages: one sentence that begins with a capital letter or
// the quoted text it is about, without a full stop, on standard error. The
// rows listed here are the deliberate exceptions.
TEST(Messages, ZelkTextsTakeOneForm) {
  // These rows print after the kMsgFilterLineNumbered or kMsgFilterLineText prefix, so they begin
  // in lower case. They are exempt from the capital check only, not from the rest.
  const MessageId followPrefix[] = {kMsgFilterExpressionTooLong, kMsgFilterNotSize,
                                    kMsgFilterSizeEmpty, kMsgFilterBudget, kMsgFilterOverflow};
  // The only zelk rows allowed on stdout; every other zelk row must go to stderr.
  const MessageId onStdout[] = {kMsgOutputForbidden, kMsgBatchNotWritten};
  for (int i = 0; i < kMessageCount; ++i) {
    const MessageRow& row = messageRow((MessageId)i);
    if (row.origin != kZelkText) continue;
    SCOPED_TRACE(row.format);
    bool afterPrefix = false, stdoutRow = false;
    for (MessageId id : followPrefix) afterPrefix = afterPrefix || id == row.id;
    for (MessageId id : onStdout) stdoutRow = stdoutRow || id == row.id;
    // Checked before the kMsgBatchNotWritten skip, so that row's stdout stream is still held to
    // the rule.
    EXPECT_EQ(stdoutRow ? kToStdout : kToStderr, row.stream);
    // Its format copies its system sibling's lower-case start, so the form checks below would fail
    // it.
    if (row.id == kMsgBatchNotWritten) continue;  // the form of its system sibling
    char first = row.format[0];
    if (!afterPrefix) {
      // A quote is allowed for rows that begin with the text they are about, as kMsgUnknownToken's
      // "\"$%c\"" does.
      EXPECT_TRUE(isupper((unsigned char)first) || first == '"');
    }
    std::string format = row.format;
    // Only the one trailing newline is dropped. A prefix row such as kMsgFilterLineNumbered,
    // ending in ": ", has none to drop and still passes both checks below.
    if (!format.empty() && format.back() == '\n') format.pop_back();
    EXPECT_NE('.', format.back());
    // Any newline left inside the format would split the message over two lines.
    EXPECT_EQ(std::string::npos, format.find('\n'));
  }
}

// Both streams are captured, so a message that goes to the wrong one fails the comparisons at the
// end.
TEST(Messages, TellPrintsOnTheRowsStream) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  tell(kMsgNoSection, "Backup", "zelk.ini");
  // The format holds two spaces before %s, which is why the expected stdout has two after the
  // colon.
  tell(kMsgBatchNotOpened, "C:\\t\\out.cmd");
  // A long is passed because the format reads %ld. No newline follows, so the no-argument text
  // printed next by fputs completes the same stderr line.
  tell(kMsgFilterLineNumbered, 7L);
  tell(kMsgFilterSizeEmpty);
  std::string err = testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  // Both stderr messages arrive in call order, the prefix and its follower joined into one line.
  EXPECT_EQ("No section [Backup] in zelk.ini\n"
            "Line 7 of the definition file: the size filter has no number\n",
            err);
  // kMsgBatchNotOpened alone reaches stdout, and the other three calls add nothing to it.
  EXPECT_EQ("output file NOT opened:  C:\\t\\out.cmd\n", out);
}

}  // namespace
