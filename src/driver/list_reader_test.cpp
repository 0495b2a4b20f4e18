#include "driver/list_reader.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/run_state.h"
#include "platform/platform_testing.h"

namespace {

// Reads every line of the given bytes; a skipped line shows as "<long N>",
// "<control N>", "<wildcard N>" or "<reserved N>".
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
    if (result == kListUtf16) {
      lines.push_back("<utf-16>");
      break;
    }
    std::string number = std::to_string(reader.lineNumber);
    if (result == kListLineTooLong) {
      lines.push_back("<long " + number + ">");
      continue;
    }
    char* start = 0;
    size_t length = trimListLine(line, &start);
    ListEntryFault fault = result == kListLineControl ? kEntryControl : checkListEntry(start, length, 1252);
    static const char* const kFaults[] = {"", "control", "wildcard", "reserved"};
    if (fault != kEntrySound)
      lines.push_back(std::string("<") + kFaults[fault] + " " + number + ">");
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

// A UTF-16 list is told as such instead of a run of skipped lines; only its
// byte order mark at the very start says so.
TEST(ListReader, Utf16ListIsTold) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"utf16_with_mark", std::string("\xFF\xFE" "a\0.\0t\0\r\0\n\0", 12), {"<utf-16>"}},
      {"mark_alone", "\xFF\xFE", {"<utf-16>"}},
      {"one_byte", "\xFF", {"\xFF"}},
      {"mark_later", "a.txt\n\xFF\xFE", {"a.txt", "\xFF\xFE"}},
      {"big_endian_mark", "\xFE\xFF", {"\xFE\xFF"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, readAll(c.bytes)) << c.name;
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

TEST(ListReader, CharactersNoNameHolds) {
  struct Case {
    const char* line;
    const char* result;
  } cases[] = {
      {"C:\\a\\b.txt", "C:\\a\\b.txt"},
      {"a?.txt", "<wildcard 1>"},
      {"r*port.doc", "<wildcard 1>"},
      {"C:\\x\\*", "<wildcard 1>"},
      {"\\\\?\\C:\\long\\a.txt", "\\\\?\\C:\\long\\a.txt"},
      {"\\\\?\\C:\\long\\a?.txt", "<wildcard 1>"},
      {"\\\\?\\?", "<wildcard 1>"},
      {"x\\\\?\\a.txt", "<wildcard 1>"},
      {"a.txt\" & del victim.txt & echo \"", "<reserved 1>"},
      {"\"a\" b", "<reserved 1>"},
      {"\"a\"b\"", "<reserved 1>"},
      {"a<b.txt", "<reserved 1>"},
      {"a>b.txt", "<reserved 1>"},
      {"a|b.txt", "<reserved 1>"},
      {"\"a b.txt\"", "a b.txt"},
      {"a&b^c(d)e,f;g=h'i!j@k%l.txt", "a&b^c(d)e,f;g=h'i!j@k%l.txt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::vector<std::string>({c.result}), readAll(std::string(c.line) + "\r\n"))
        << c.line;
}

// In a double-byte code page the second byte of a character can be "|"
// (0x7C): "\x83\x7C" is one Japanese letter in code page 932, as in the
// name "\x83\x8C\x83\x7C\x81\x5B\x83\x67.txt". Such a byte is no
// character of its own; a lone "|" or one after a single-byte character is.
TEST(ListReader, TrailBytesOfDoubleByteCharacters) {
  struct Case {
    const char* name;
    unsigned codePage;
    const char* entry;
    ListEntryFault fault;
  } cases[] = {
      {"cp932 name with a 0x7C trail byte", 932, "\x83\x8C\x83\x7C\x81\x5B\x83\x67.txt",
       kEntrySound},
      {"cp932 folder and name", 932, "C:\\\x83\x7C\\a\x83\x7C.txt", kEntrySound},
      {"cp936 trail byte", 936, "\xB1\x7C.txt", kEntrySound},
      {"cp950 trail byte", 950, "\xA4\x7C.txt", kEntrySound},
      {"cp1252 has no lead bytes", 1252, "\x83\x7C.txt", kEntryReserved},
      {"cp932 bar after a pair", 932, "\x83\x7C|.txt", kEntryReserved},
      {"cp932 half-width kana then bar", 932, "\xB1|.txt", kEntryReserved},
      {"cp932 wildcard after a pair", 932, "\x83\x7C?.txt", kEntryWildcard},
      {"cp932 lead byte at the end", 932, "a\x83", kEntrySound},
      {"cp932 control byte after a lead byte", 932, "a\x83\x01", kEntryControl},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.fault, checkListEntry(c.entry, strlen(c.entry), c.codePage)) << c.name;
}

TEST(ListReader, CtrlZEndsTheList) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"last byte", std::string("a\r\nb\x1a"), {"a", "b"}},
      {"own line", std::string("a\r\nb\r\n\x1a"), {"a", "b"}},
      {"then breaks and marks", std::string("a\r\nb\x1a\r\n\x1a\x1a\r\n\n\x1a"), {"a", "b"}},
      {"quoted name", std::string("\"a b\"\x1a"), {"a b"}},
      {"alone", std::string("\x1a"), {}},
      {"a name follows", std::string("a\x1a\r\nb\r\n"), {"<control 1>", "b"}},
      {"inside a line", std::string("a\x1a.txt\r\n"), {"<control 1>"}},
      {"after a line break", std::string("a\r\n\x1a\r\nb"), {"a", "<control 2>", "b"}},
      {"before a blank line", std::string("a\x1a\r\n \r\n"), {"<control 1>", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, readAll(c.bytes)) << c.name;

  // The breaks after the mark run into the next block of the reader.
  std::string bytes;
  for (int i = 0; i < 6000; ++i) bytes += "C:\\n" + std::to_string(1000 + i) + "\r\n";
  bytes += "last\x1a\r\n";
  for (int i = 0; i < 5000; ++i) bytes += "\r\n";
  std::vector<std::string> lines = readAll(bytes + "\x1a");
  ASSERT_EQ(6001u, lines.size());
  EXPECT_EQ("last", lines[6000]);
  lines = readAll(bytes + "next");
  ASSERT_EQ(6002u + 5000u, lines.size());
  EXPECT_EQ("<control 6001>", lines[6000]);
  EXPECT_EQ("next", lines.back());
}

size_t pieceSize;
size_t pieceReads;
size_t readInPieces(FILE* file, char* out, size_t capacity) {
  ++pieceReads;
  return fread(out, 1, capacity < pieceSize ? capacity : pieceSize, file);
}

// A pipe or the console hands the reader a few bytes at a time: every line,
// mark and refusal comes out as from one large read.
TEST(ListReader, ShortReadsGiveTheSameLines) {
  const std::string kLists[] = {
      std::string("\xFF\xFE" "a\0.\0t\0\r\0\n\0", 12),
      "\xFF",
      "a\r\nb\x1a\r\n\x1a\x1a\r\n\n\x1a",
      "a\x1a\r\nb\r\n",
      "a\r\n\x1a\r\nb",
      std::string("a.txt\0.zip\nnext\r\n\"q u\"\r\n  C:\\dir\\ \n", 32),
      std::string(1023, 'a') + "\r\n" + std::string(1024, 'b') + "\nz",
  };
  for (const std::string& list : kLists) {
    std::vector<std::string> whole = readAll(list);
    for (size_t size : {1, 2, 3, 7}) {
      SCOPED_TRACE("pieces of " + std::to_string(size) + " bytes");
      PlatformCallsGuard guard;
      pieceSize = size;
      pieceReads = 0;
      platformCalls.readBlock = readInPieces;
      std::vector<std::string> pieces = readAll(list);
      EXPECT_EQ(whole, pieces);
      // The reader took its bytes through the table, piece by piece.
      EXPECT_GT(pieceReads, 0u);
    }
  }
}

TEST(ListReader, DeviceNamesAreNoList) {
  struct Case {
    const char* name;
    bool refused;
  } cases[] = {
      {"AUX", true},           {"aux", true},        {"COM1", true},
      {"com1.txt", true},      {"LPT1", true},       {"PRN", true},
      {"sub\\prn.log", true},  {"C:\\x\\Aux ", true}, {"\\\\.\\COM1", true},
      {"\\\\.\\pipe\\x", true}, {"con", false},       {"CON", false},
      {"nul", false},          {"list.lst", false},  {"auxiliary.lst", false},
      {"com10", false},        {"-", false},
      // A file reached through the device namespace is still a file; the
      // volume itself is not.
      {"\\\\.\\C:\\x\\list.lst", false}, {"\\\\.\\unc\\srv\\sh\\l.lst", false},
      {"\\\\.\\C:", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.refused, isRefusedListDevice(c.name)) << c.name;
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
      // Between quotes the name stands as written; only the separators at
      // its end go.
      {"\" a.txt\"\n", " a.txt"},
      {"\"a.txt \"\r\n", "a.txt "},
      {"\"\t x \"", "\t x "},
      {"\"C:\\dir\\\"\n", "C:\\dir"},
      {"\"C:\\dir\\ \"\n", "C:\\dir\\ "},
      {"\"   \"\n", ""},
      {" \"a\" \n", "\"a\""},
      // A drive root keeps its backslash; a drive written without one stays
      // without.
      {"Y:\\\n", "Y:\\"},
      {"Y:/\r\n", "Y:\\"},
      {"y:\\\\ \t\n", "y:\\"},
      {"\"Y:\\\"\n", "Y:\\"},
      {"Y:\n", "Y:"},
      {"Y: \n", "Y:"},
      {"\\\\?\\Y:\\\n", "\\\\?\\Y:\\"},
      {"Y:\\dir\\\n", "Y:\\dir"},
      {"1:\\\n", "1:"},
      {"\\\\server\\share\\\n", "\\\\server\\share"},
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
