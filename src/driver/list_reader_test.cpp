#include "driver/list_reader.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "driver/run_state.h"

namespace {

// Reads every line of the given bytes; a too-long line shows as "<skipped N>".
std::vector<std::string> readAll(const std::string& bytes) {
  FILE* file = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  std::vector<std::string> lines;
  char line[kListLineCapacity];
  int number = 0;
  for (;;) {
    ListLineResult result = readListLine(file, line, &number);
    if (result == kListEnd) break;
    if (result == kListLineTooLong) {
      lines.push_back("<skipped " + std::to_string(number) + ">");
      continue;
    }
    char* start = 0;
    size_t length = trimListLine(line, &start);
    lines.push_back(std::string(start, length));
  }
  fclose(file);
  return lines;
}

TEST(ListReader, LineLengths) {
  std::string at(1023, 'a'), over(1024, 'b'), far(5000, 'c');
  std::vector<std::string> expected = {at, "<skipped 2>", "x", "<skipped 4>", at};
  EXPECT_EQ(expected, readAll(at + "\n" + over + "\nx\n" + far + "\n" + at));
  std::string shortOfLimit(1022, 'd');
  EXPECT_EQ(std::vector<std::string>({shortOfLimit, "y"}), readAll(shortOfLimit + "\ny"));
}

TEST(ListReader, NulBytesDoNotJoinLines) {
  std::string bytes("a\0b\nnext\n", 9);
  EXPECT_EQ(std::vector<std::string>({"a", "next"}), readAll(bytes));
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
