#include "driver/list_reader.h"

#include <ctype.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/run_state.h"
#include "platform/platform_testing.h"

namespace {

ListReader reader;

// Reads every line of the given bytes; a skipped line shows as "<long N>",
// "<control N>", "<wildcard N>", "<reserved N>" or "<encoding N>", and an
// odd last byte of a UTF-16 list as "<odd XX>" after the lines.
std::vector<std::string> readAll(const std::string& bytes, bool utf8Declared = false) {
  FILE* file = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  openListReader(&reader, file);
  startListReader(&reader, utf8Declared);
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
    if (result == kListLineBadEncoding) {
      lines.push_back("<encoding " + number + ">");
      continue;
    }
    char* start = 0;
    size_t length = trimListLine(line, &start);
    unsigned codePage = reader.encoding ? kUtf8CodePage : 1252;
    ListEntryFault fault =
        result == kListLineControl ? kEntryControl : checkListEntry(start, length, codePage);
    static const char* const kFaults[] = {"", "control", "wildcard", "reserved"};
    if (fault != kEntrySound)
      lines.push_back(std::string("<") + kFaults[fault] + " " + number + ">");
    else
      lines.push_back(std::string(start, length));
  }
  if (reader.oddByte >= 0) {
    char odd[16];
    snprintf(odd, sizeof odd, "<odd %02X>", reader.oddByte);
    lines.push_back(odd);
  }
  fclose(file);
  return lines;
}

// text (ASCII, or UTF-8 of characters below U+10000 and pairs above) as
// UTF-16 little-endian units, byte order mark first.
std::string utf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < text.size();) {
    unsigned char c = (unsigned char)text[i];
    unsigned point;
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    point = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) point = point << 6 | ((unsigned char)text[i + k] & 0x3F);
    i += n;
    auto unit = [&out](unsigned u) {
      out += (char)(u & 0xFF);
      out += (char)(u >> 8);
    };
    if (point >= 0x10000) {
      unit(0xD800 + ((point - 0x10000) >> 10));
      unit(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      unit(point);
    }
  }
  return out;
}

// Greek, Cyrillic, CJK and an emoji (a UTF-16 pair), in UTF-8.
const char kGreek[] = "\xCE\xB1\xCE\xB2\xCE\xB3";        // U+03B1..U+03B3
const char kCyrillic[] = "\xD0\xB6\xD1\x91";            // U+0436 U+0451
const char kCjk[] = "\xE6\x97\xA5\xE6\x9C\xAC";         // U+65E5 U+672C
const char kEmoji[] = "\xF0\x9F\x98\x80";               // U+1F600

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
  // 70,000 lines cross the reader's block boundary several times.
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += "C:\\n" + std::to_string(i) + "\r\n";
  std::vector<std::string> lines = readAll(bytes);
  ASSERT_EQ(70000u, lines.size());
  EXPECT_EQ("C:\\n0", lines[0]);
  EXPECT_EQ("C:\\n69999", lines[69999]);
}

// The byte order mark decides: EF BB BF is UTF-8, FF FE is UTF-16 and is
// read as UTF-8; the mark is never part of the first entry. Without one the
// list is read byte for byte as before, unless "u" declared UTF-8.
TEST(ListReader, ByteOrderMarks) {
  std::string names = std::string("C:\\") + kGreek + "\\" + kCyrillic + ".txt\r\n" + kCjk +
                      kEmoji + "\r\n";
  std::vector<std::string> both = {std::string("C:\\") + kGreek + "\\" + kCyrillic + ".txt",
                                   std::string(kCjk) + kEmoji};
  struct Case {
    const char* name;
    std::string bytes;
    bool declared;
    char encoding;
    std::vector<std::string> lines;
  } cases[] = {
      {"utf8_mark", "\xEF\xBB\xBF" + names, false, kEncodingUtf8, both},
      {"utf8_mark_then_quoted", "\xEF\xBB\xBF\"a b\"\r\n", false, kEncodingUtf8, {"a b"}},
      {"utf8_mark_alone", "\xEF\xBB\xBF", false, kEncodingUtf8, {}},
      {"utf8_declared", names, true, kEncodingUtf8, both},
      {"utf8_declared_with_mark", "\xEF\xBB\xBF" + names, true, kEncodingUtf8, both},
      {"utf16_mark", utf16(names), false, kEncodingUtf16, both},
      {"utf16_without_last_break", utf16("a.txt\r\nb"), false, kEncodingUtf16, {"a.txt", "b"}},
      {"utf16_wins_over_declared", utf16("a.txt\r\n"), true, kEncodingUtf16, {"a.txt"}},
      {"utf16_mark_alone", "\xFF\xFE", false, kEncodingUtf16, {}},
      {"ansi_one_byte", "\xFF", false, kEncodingAnsi, {"\xFF"}},
      {"ansi_two_bytes_of_the_mark", "\xEF\xBB", false, kEncodingAnsi, {"\xEF\xBB"}},
      {"ansi_mark_later", "a.txt\n\xFF\xFE", false, kEncodingAnsi, {"a.txt", "\xFF\xFE"}},
      {"ansi_big_endian_mark", "\xFE\xFF", false, kEncodingAnsi, {"\xFE\xFF"}},
      {"ansi_latin1", "caf\xE9.txt\r\n", false, kEncodingAnsi, {"caf\xE9.txt"}},
      {"ansi_utf8_bytes_as_they_stand", names, false, kEncodingAnsi, both},
      {"empty", "", false, kEncodingAnsi, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.lines, readAll(c.bytes, c.declared)) << c.name;
    EXPECT_EQ(c.encoding, reader.encoding) << c.name;
  }
}

TEST(ListReader, Utf8Validity) {
  struct Case {
    const char* name;
    const char* text;
    bool valid;
  } cases[] = {
      {"ascii", "C:\\a.txt", true},
      {"two_bytes", "\xC3\xA9", true},
      {"three_bytes", "\xE6\x97\xA5", true},
      {"four_bytes", "\xF0\x9F\x98\x80", true},
      {"last_character", "\xF4\x8F\xBF\xBF", true},
      {"last_below_surrogates", "\xED\x9F\xBF", true},
      {"first_above_surrogates", "\xEE\x80\x80", true},
      {"overlong_two", "\xC0\xAF", false},
      {"overlong_c1", "\xC1\xBF", false},
      {"overlong_three", "\xE0\x80\xAF", false},
      {"overlong_four", "\xF0\x80\x80\xAF", false},
      {"surrogate_high", "\xED\xA0\x80", false},
      {"surrogate_low", "\xED\xBF\xBF", false},
      {"above_10ffff", "\xF4\x90\x80\x80", false},
      {"lead_f5", "\xF5\x80\x80\x80", false},
      {"lone_continuation", "a\x80" "b", false},
      {"cut_short_at_end", "a\xE6\x97", false},
      {"cut_short_by_ascii", "\xE6\x97" "a", false},
      {"latin1_byte", "caf\xE9", false},
      {"ff_byte", "\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, isValidUtf8(c.text, strlen(c.text))) << c.name;
}

// A bad line is refused whole and alone; the lines around it are read.
TEST(ListReader, BadLinesOfUnicodeLists) {
  auto units = [](std::initializer_list<unsigned> list) {
    std::string out = "\xFF\xFE";
    for (unsigned u : list) out += (char)(u & 0xFF), out += (char)(u >> 8);
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool declared;
    std::vector<std::string> lines;
  } cases[] = {
      {"utf8_overlong", "\xEF\xBB\xBF" "a\r\n\xC0\xAF\r\nb\r\n", false, {"a", "<encoding 2>", "b"}},
      {"utf8_surrogate", "\xEF\xBB\xBF\xED\xA0\x80.txt\r\nb", false, {"<encoding 1>", "b"}},
      {"utf8_cut_at_end_of_list", "\xEF\xBB\xBF" "a\r\nb\xE6\x97", false, {"a", "<encoding 2>"}},
      {"declared_latin1", "caf\xE9\r\nok\r\n", true, {"<encoding 1>", "ok"}},
      {"utf16_lone_high_then_letter", units({'a', 0xD83D, 'b', '\r', '\n', 'c'}), false,
       {"<encoding 1>", "c"}},
      {"utf16_lone_low", units({0xDE00, '\n', 'c'}), false, {"<encoding 1>", "c"}},
      {"utf16_high_high_low", units({0xD83D, 0xD83D, 0xDE00, '\n', 'c'}), false,
       {"<encoding 1>", "c"}},
      {"utf16_high_at_end", units({'a', '\n', 0xD83D}), false, {"a", "<encoding 2>"}},
      {"utf16_high_before_break", units({0xD83D, '\r', '\n', 'c'}), false, {"<encoding 1>", "c"}},
      {"utf16_odd_byte", units({'a', '\r', '\n', 'b'}) + "Z", false, {"a", "b", "<odd 5A>"}},
      {"utf16_odd_byte_after_break", units({'a', '\r', '\n'}) + "\x0D", false, {"a", "<odd 0D>"}},
      {"utf16_odd_byte_after_high", units({'a', '\n', 0xD83D}) + "\xDE", false,
       {"a", "<encoding 2>", "<odd DE>"}},
      {"utf16_mark_and_odd_byte", "\xFF\xFEx", false, {"<odd 78>"}},
      {"utf16_nul_unit", units({'a', 0, 'b', '\n', 'c'}), false, {"<control 1>", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, readAll(c.bytes, c.declared)) << c.name;
}

// Converted from UTF-16, a UTF-8 sequence may end one block of the reader
// and a line run on into the next: 70,000 lines of mixed scripts come out
// as the same lines read from UTF-8.
TEST(ListReader, Utf16AcrossBlocks) {
  std::string text;
  for (int i = 0; i < 70000; ++i)
    text += std::string("C:\\") + kGreek + kCjk + "\\" + kEmoji + std::to_string(i) + kCyrillic +
            "\r\n";
  std::vector<std::string> fromUtf8 = readAll("\xEF\xBB\xBF" + text);
  ASSERT_EQ(70000u, fromUtf8.size());
  EXPECT_EQ(std::string("C:\\") + kGreek + kCjk + "\\" + kEmoji + "69999" + kCyrillic,
            fromUtf8.back());
  EXPECT_EQ(fromUtf8, readAll(utf16(text)));
}

// In a Unicode run no byte of a UTF-8 sequence is a lead byte: "\xE2\x82\xAC"
// is the euro sign, and the "|" after it is a character of its own even where
// the ANSI code page would take 0xAC for a lead byte.
int everyHighByteLeads(unsigned, unsigned char byte) { return byte >= 0x80; }

// A unit that is not ASCII (one from 0x80, one whose high byte alone is
// set, a surrogate) at every place of runs around the 8-unit steps: both
// forms stop at it and copy every unit before it.
TEST(ListReader, NarrowingStopsAtTheFirstOtherUnit) {
  const unsigned kOthers[] = {0x0080, 0x00FF, 0x0100, 0x7F00, 0xD83D};
  for (unsigned other : kOthers)
    for (size_t count = 0; count <= 20; ++count)
      for (long place = -1; place < (long)count; ++place) {
        std::string units;
        std::string expected;
        for (size_t i = 0; i < count; ++i) {
          unsigned unit = (long)i == place ? other : (i % 2 ? 0x7F : 'a' + i);
          units += (char)(unit & 0xFF);
          units += (char)(unit >> 8);
          if (place < 0 || (long)i < place) expected += (char)unit;
        }
        for (int words = 0; words < 2; ++words) {
          std::string out(count + 1, '#');
          size_t made = words ? narrowAsciiUnitsInWords(units.data(), count, &out[0])
                              : narrowAsciiUnits(units.data(), count, &out[0]);
          SCOPED_TRACE("unit " + std::to_string(other) + " at " + std::to_string(place) + " of " +
                       std::to_string(count) + (words ? " in words" : ""));
          ASSERT_EQ(expected.size(), made);
          EXPECT_EQ(expected, out.substr(0, made));
          EXPECT_EQ('#', out[count]);
        }
      }
}

// ASCII runs of every length up to two 8-unit steps, each ended by another
// character, a pair, a lone high surrogate before more ASCII, or the end.
TEST(ListReader, Utf16AsciiRunsAroundOtherCharacters) {
  std::string text;
  for (size_t run = 0; run <= 17; ++run) {
    std::string ascii(run, (char)('a' + run));
    text += ascii + kGreek + "\r\n" + ascii + kEmoji + ascii + "\r\n" + kCjk + ascii + "\r\n";
  }
  std::vector<std::string> fromUtf8 = readAll("\xEF\xBB\xBF" + text);
  EXPECT_EQ(fromUtf8, readAll(utf16(text)));
  const char kLone[] = "\xFF\xFE" "a\0b\0\x3D\xD8" "c\0d\0e\0f\0g\0h\0i\0j\0\r\0\n\0" "k\0";
  std::string lone(kLone, sizeof kLone - 1);
  EXPECT_EQ(std::vector<std::string>({"<encoding 1>", "k"}), readAll(lone));
}

TEST(ListReader, Utf8EntriesHaveNoLeadBytes) {
  PlatformCallsGuard guard;
  platformCalls.isLeadByte = everyHighByteLeads;
  const char kEuroBar[] = "\xE2\x82\xAC|.txt";
  const char kEuroStar[] = "\xE2\x82\xAC*";
  EXPECT_EQ(kEntryReserved, checkListEntry(kEuroBar, strlen(kEuroBar), kUtf8CodePage));
  EXPECT_EQ(kEntryWildcard, checkListEntry(kEuroStar, strlen(kEuroStar), kUtf8CodePage));
  // The ANSI reading of the same bytes is kept as it is.
  EXPECT_EQ(kEntrySound, checkListEntry(kEuroBar, strlen(kEuroBar), 932));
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

// Long names are looked at many bytes at a time: a sign is found wherever
// it stands, in the first block, inside one, or in the short rest.
TEST(ListReader, EntryCheckFindsASignAtEveryPlace) {
  struct Sign {
    char byte;
    ListEntryFault fault;
  } signs[] = {{'\x01', kEntryControl}, {'\x1f', kEntryControl}, {'?', kEntryWildcard},
               {'*', kEntryWildcard},   {'"', kEntryReserved},    {'<', kEntryReserved},
               {'>', kEntryReserved},   {'|', kEntryReserved}};
  const std::string plain = "C:\\folder\\a rather long file name, no sign.txt";
  EXPECT_EQ(kEntrySound, checkListEntry(plain.c_str(), plain.size(), 1252));
  for (const Sign& sign : signs) {
    for (size_t at = 0; at < plain.size(); ++at) {
      std::string entry = plain;
      entry[at] = sign.byte;
      EXPECT_EQ(sign.fault, checkListEntry(entry.c_str(), entry.size(), 1252))
          << "byte " << (int)sign.byte << " at " << at;
    }
  }
  // A cp932 letter whose second byte is "|" is no sign, past the first
  // block too; its lead byte stops the block.
  std::string letters = std::string(20, 'a') + "\x83|" + std::string(20, 'b');
  EXPECT_EQ(kEntrySound, checkListEntry(letters.c_str(), letters.size(), 932));
  EXPECT_EQ(kEntryReserved, checkListEntry(letters.c_str(), letters.size(), 1252));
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

// The rest of the list is looked at up to kEndMarkLookAhead bytes past the
// line with the mark, whatever the size of the reader's blocks: a longer run
// of line breaks is not waited out and the mark stays in its line.
TEST(ListReader, CtrlZLooksAheadAFixedLength) {
  std::string before = std::string(300000, 'x') + "\n" + "a\x1a\n";
  std::vector<std::string> lines = readAll(before + std::string(kEndMarkLookAhead - 1, '\n'));
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("a", lines[1]);
  lines = readAll(before + std::string(kEndMarkLookAhead, '\n'));
  ASSERT_EQ(2u + kEndMarkLookAhead, lines.size());
  EXPECT_EQ("<control 2>", lines[1]);
}

size_t blockReads;
size_t countedRead(FILE* file, char* out, size_t capacity) {
  ++blockReads;
  return fread(out, 1, capacity, file);
}

// Lines of a Ctrl-Z alone, more of them than a block holds, with a name at
// the end: the look past each mark takes up where the one before it ended,
// so the list is read in a few blocks, not again a piece after every line
// (which also moved the whole block and walked it again each time).
TEST(ListReader, CtrlZLinesAreReadInBlocks) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += "\x1a\r\n";
  bytes += "last";
  PlatformCallsGuard guard;
  blockReads = 0;
  platformCalls.readBlock = countedRead;
  std::vector<std::string> lines = readAll(bytes);
  ASSERT_EQ(200001u, lines.size());
  EXPECT_EQ("<control 1>", lines[0]);
  EXPECT_EQ("<control 200000>", lines[199999]);
  EXPECT_EQ("last", lines.back());
  EXPECT_LT(blockReads, bytes.size() / (1 << 16) + 8);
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
      utf16(std::string(kGreek) + "\r\n" + kEmoji + kCjk + "\r\n" + kCyrillic) + "!",
      "\xFF\xFE\x3D\xD8\x0A\x00\x00\xDE",
      "\xEF\xBB\xBF" + std::string(kEmoji) + "\r\n\xC0\xAF\r\nz",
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

// The kinds listLineBytes reports, one byte at a time, written out apart
// from the program's table.
unsigned kindOf(unsigned char c) {
  if (c < 0x20) return kLineHasControl;
  if (c >= 0x80) return kLineHasHigh;
  if (c == '$') return kLineHasDollar;
  if (c == '%') return kLineHasPercent;
  return strchr("?*\"<>|", c) && c ? (unsigned)kLineHasSign : 0u;
}

// Every byte value at the first and last place and either side of the
// 16-byte block edges, in lines around those edges: the 16-byte walk, the
// table walk and the byte-by-byte kinds agree.
TEST(ListReader, LineBytesOfEveryByteAtTheEdges) {
  for (int c = 0; c < 256; ++c)
    for (size_t length : {1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49}) {
      std::string line(length, 'a');
      for (size_t place : {(size_t)0, (size_t)14, (size_t)15, (size_t)16, length - 1}) {
        if (place >= length) continue;
        std::string text = line;
        text[place] = (char)c;
        SCOPED_TRACE("byte " + std::to_string(c) + " at " + std::to_string(place) + " of " +
                     std::to_string(length));
        EXPECT_EQ(kindOf((unsigned char)c), listLineBytes(text.data(), length));
        EXPECT_EQ(kindOf((unsigned char)c), listLineBytesByTable(text.data(), length));
      }
    }
  EXPECT_EQ(0u, listLineBytes("", 0));
  const std::string all = "C:\\$x%\\\xE9\t?";
  const unsigned allKinds = kLineHasDollar | kLineHasPercent | kLineHasHigh | kLineHasControl |
                            kLineHasSign;
  EXPECT_EQ(allKinds, listLineBytes(all.data(), all.size()));
  EXPECT_EQ(allKinds, listLineBytesByTable(all.data(), all.size()));
}

struct ReadLine {
  std::string text;  // what readListLine left, up to the terminator
  unsigned bytes;
  bool operator==(const ReadLine& other) const {
    return text == other.text && bytes == other.bytes;
  }
};

void PrintTo(const ReadLine& line, std::ostream* out) {
  *out << testing::PrintToString(line.text) << " kinds " << line.bytes;
}

// The lines readListLine gives, with what it says of each.
std::vector<ReadLine> readWithKinds(const std::string& bytes) {
  FILE* file = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  openListReader(&reader, file);
  std::vector<ReadLine> lines;
  char line[kListLineCapacity];
  for (ListLineResult result; (result = readListLine(&reader, line)) != kListEnd;) {
    if (result == kListLineTooLong) continue;
    lines.push_back({std::string(line, reader.lineLength), reader.lineBytes});
  }
  fclose(file);
  return lines;
}

// The kinds are those of the text alone: the CR before a line feed is no
// control byte, a CR anywhere else is, also when the CR and its line feed
// lie in two blocks read one after the other.
TEST(ListReader, ReadLinesCarryTheirBytes) {
  std::vector<ReadLine> expected = {
      {"a$b\n", kLineHasDollar},
      {"C:\\x%\n", kLineHasPercent},
      {"a\rb\n", kLineHasControl},
      {"$" + std::string(14, 'a') + "%\n", kLineHasDollar | kLineHasPercent},
      {std::string(16, 'b') + "\xE9\n", kLineHasHigh},
      {"\\\\?\\C:\\x\n", kLineHasSign},
      {std::string("a\0b\n", 4), kLineHasControl},
      {"plain\n", 0},
      {"last\r", kLineHasControl},
  };
  EXPECT_EQ(expected, readWithKinds("a$b\nC:\\x%\r\na\rb\r\n$" + std::string(14, 'a') +
                                    "%\n" + std::string(16, 'b') + "\xE9\r\n\\\\?\\C:\\x\n" +
                                    std::string("a\0b\n", 4) + "plain\r\nlast\r"));
  // Lines of 64 bytes fill the first block; the line after them ends with
  // its CR as the block's last byte and its line feed first in the next.
  std::string filler;
  size_t fillerLines = sizeof reader.block / 64 - 1;
  for (size_t i = 0; i < fillerLines; ++i) filler += std::string(63, 'f') + "\n";
  filler += std::string(59, 'g') + "\n";
  std::string across = filler + "ab%\r" + "\n" + "c$\n";
  ASSERT_EQ(sizeof reader.block, filler.size() + 4);
  std::vector<ReadLine> lines = readWithKinds(across);
  ASSERT_EQ(fillerLines + 3, lines.size());
  EXPECT_EQ((ReadLine{"ab%\n", kLineHasPercent}), lines[fillerLines + 1]);
  EXPECT_EQ((ReadLine{"c$\n", kLineHasDollar}), lines[fillerLines + 2]);
  // The same in pieces of a few bytes, as a pipe hands them over.
  for (size_t size : {1, 3, 7}) {
    PlatformCallsGuard guard;
    pieceSize = size;
    platformCalls.readBlock = readInPieces;
    EXPECT_EQ(expected, readWithKinds("a$b\nC:\\x%\r\na\rb\r\n$" + std::string(14, 'a') +
                                      "%\n" + std::string(16, 'b') + "\xE9\r\n\\\\?\\C:\\x\n" +
                                      std::string("a\0b\n", 4) + "plain\r\nlast\r"));
  }
}

// The reader finds a line's end, copies it and looks for the kinds of byte
// in one walk: a byte of each kind at every place of lines around the
// 16-byte blocks, ended by LF or CR LF (so the line feed and the CR fall on
// either side of a block edge), a CR before the CR of a CR LF pair, and
// plain lines of every length, are reported as a byte-by-byte walk of the
// text finds them, read whole and in small pieces.
TEST(ListReader, LineEndsAndKindsFoundInOneWalk) {
  std::string list;
  std::vector<std::string> texts;
  const char kKindBytes[] = {'$', '%', '\t', '\xE9', '?', '|', '"', '\r', 0};
  for (size_t length = 0; length <= 40; ++length) {
    for (const char* end : {"\n", "\r\n"}) {
      texts.push_back(std::string(length, 'a'));
      list += texts.back() + end;
      for (size_t place = 0; place < length; ++place)
        for (char kind : kKindBytes) {
          // A CR last before a line feed is the CR of a CR LF pair.
          if (kind == '\r' && place + 1 == length && end[0] == '\n') continue;
          std::string text(length, 'a');
          text[place] = kind;
          texts.push_back(text);
          list += text + end;
        }
    }
    texts.push_back(std::string(length, 'b') + "\r");
    list += texts.back() + "\r\n";
  }
  for (size_t size : {(size_t)0, (size_t)1, (size_t)7, (size_t)17}) {
    SCOPED_TRACE("pieces of " + std::to_string(size));
    PlatformCallsGuard guard;
    if (size) {
      pieceSize = size;
      platformCalls.readBlock = readInPieces;
    }
    std::vector<ReadLine> lines = readWithKinds(list);
    ASSERT_EQ(texts.size(), lines.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string& text = texts[i];
      EXPECT_EQ((ReadLine{text + "\n", listLineBytesByTable(text.data(), text.size())}), lines[i])
          << "line " << i + 1;
    }
  }
}

// Trimming asks isspace only where it can differ from the blank: the result
// is isspace's for every byte around a name.
TEST(ListReader, TrimmingAgreesWithIsspaceForEveryByte) {
  for (int c = 1; c < 256; ++c) {
    if (c == '\n' || c == '"' || c == '\\' || c == '/') continue;
    std::string around = isspace(c) ? "" : std::string(1, (char)c);
    char line[kListLineCapacity];
    snprintf(line, sizeof line, "%cx%c\n", c, c);
    char* start = 0;
    size_t length = trimListLine(line, &start);
    EXPECT_EQ(around + "x" + around, std::string(start, length)) << "byte " << c;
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

// In code page 932 the byte of "\" also ends letters: 0x83 0x5C (a katakana
// letter) and 0x95 0x5C (a kanji). Such a byte at the end is the letter's
// and stays; a real separator after it still goes.
TEST(ListReader, TrimmingKeepsTheSecondByteOfALetter) {
  struct Case {
    const char* line;
    unsigned codePage;
    const char* entry;
  } cases[] = {
      {"C:\\x\\\x83\\\n", 932, "C:\\x\\\x83\\"},
      {"C:\\x\\\x95\\\\\r\n", 932, "C:\\x\\\x95\\"},
      {"\"C:\\\x83\\\"\n", 932, "C:\\\x83\\"},
      {"C:\\x\\\x83\\ \\/\n", 932, "C:\\x\\\x83\\"},
      // Two letters: the first one's second byte is a lead byte value.
      {"C:\\\x83\x83\\\n", 932, "C:\\\x83\x83"},
      {"C:\\\x83\x83\x83\\\n", 932, "C:\\\x83\x83\x83\\"},
      // A single-byte code page, and UTF-8, know no such letters.
      {"C:\\x\\\x83\\\n", 1252, "C:\\x\\\x83"},
      {"C:\\x\\\xC3\\\n", kUtf8CodePage, "C:\\x\\\xC3"},
      {"C:\\x\\\x83\\\n", 0, "C:\\x\\\x83"},
  };
  for (const Case& c : cases) {
    char line[kListLineCapacity];
    snprintf(line, sizeof line, "%s", c.line);
    char* start = 0;
    size_t length = trimListLine(line, &start, c.codePage);
    EXPECT_EQ(c.entry, std::string(start, length)) << c.line << " in " << c.codePage;
  }
}

}  // namespace
