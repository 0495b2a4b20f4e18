#include "driver/list_reader.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "driver/run_state.h"

namespace {

// Reads every line of the given bytes; a skipped line shows as
// "<long N>" or "<control N>".
std::vector<std::string> readAll(const std::string& bytes) {
  FILE* file = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  static ListReader reader;
  openListReader(&reader, file);
  std::vector<std::string> lines;
  char line[kListLineCapacity];
  for (;;) {
    ListLineResult result = readListLine(&reader, line);
    if (result == kListEnd) break;
    std::string number = std::to_string(reader.lineNumber);
    if (result == kListLineTooLong) {
      lines.push_back("<long " + number + ">");
      continue;
    }
    char* start = 0;
    size_t length = trimListLine(line, &start);
    if (result == kListLineControl || holdsControlCharacter(start, length))
      lines.push_back("<control " + number + ">");
    else
      lines.push_back(std::string(start, length));
  }
  fclose(file);
  return lines;
}

TEST(ListReader, LineLengths) {
  std::string at(1023, 'a'), over(1024, 'b'), far(5000, 'c');
  std::vector<std::string> expected = {at, "<long 2>", "x", "<long 4>", at};
  EXPECT_EQ(expected, readAll(at + "\n" + over + "\nx\n" + far + "\r\n" + at));
  // The CR of a CR LF pair does not count.
  EXPECT_EQ(std::vector<std::string>({at, "y"}), readAll(at + "\r\ny"));
  std::string shortOfLimit(1022, 'd');
  EXPECT_EQ(std::vector<std::string>({shortOfLimit, "y"}), readAll(shortOfLimit + "\ny"));
}

TEST(ListReader, LinesAcrossBlocks) {
  // 70,000 lines cross the reader's block boundary many times.
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += "C:\\n" + std::to_string(i) + "\r\n";
  std::vector<std::string> lines = readAll(bytes);
  ASSERT_EQ(70000u, lines.size());
  EXPECT_EQ("C:\\n0", lines[0]);
  EXPECT_EQ("C:\\n69999", lines[69999]);
}

TEST(ListReader, ControlBytesSkipTheLine) {
  static const char kBytes[] = "a.txt\0.zip\nnext\na.txt\r del b.txt\r\nz\x1a\r\n\x01\nlast";
  std::string bytes(kBytes, sizeof kBytes - 1);
  std::vector<std::string> expected = {"<control 1>", "next", "<control 3>", "<control 4>",
                                       "<control 5>", "last"};
  EXPECT_EQ(expected, readAll(bytes));
  // White space around a name is trimmed, not refused.
  EXPECT_EQ(std::vector<std::string>({"a b.txt"}), readAll("\t a b.txt \t\r\n"));
}

TEST(ListReader, Trimming) {
  struct Case {
    const char* line;
    const char* entry;
  } cases[] = {
      {"C:\\a\\b.txt\n", "C:\\a\\b.txt"},
      {"\"C:\\My Files\\a b.txt\"\n", "C:\\My Files\\a b.txt"},
      {"\"C:\\My Files\\a b.txt\"", "C:\\My Files\\a b.txt"},  // last line, no line feed
      {"\"C:\\a.txt\"\r\n", "C:\\a.txt"},
      {"C:\\dir\\\n", "C:\\dir"},
      {"C:\\dir\\/\\ \n", "C:\\dir"},
      {"   \t\n", ""},
      {"\n", ""},
      {"  lead.txt  \n", "lead.txt"},
      {"\"\n", ""},
      {"\"a\" b\n", "\"a\" b"},
  };
  for (const Case& c : cases) {
    char line[kListLineCapacity];
    snprintf(line, sizeof line, "%s", c.line);
    char* start = 0;
    size_t length = trimListLine(line, &start);
    EXPECT_EQ(c.entry, std::string(start, length)) << c.line;
  }
}

}  // namespace
