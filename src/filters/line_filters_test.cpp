/*
 * Tests parseFilter and buildPerFilePart through parameter tables and a few fixed cases. For each
 * row, SlotFixture parses the line into a zeroed CommandSlot, and setEntry puts the current entry
 * into the shared counters and fileInfo globals. buildPerFilePart then runs on that slot, or on a
 * small table of slots, and the test checks whether the line's text comes back followed by a line
 * feed. The tables cover topic and operator parsing; selection by pattern, kind, index, modulo and
 * size; UTF-8 against ANSI matching; and refused size arguments. The fixed tests check standard
 * error messages, capacity limits, when file info is fetched, and debug output.
 */
#include "filters/line_filters.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "common/run_state.h"
#include "expand/expand_state.h"
#include "expand/file_info.h"
#include "filters/pattern.h"

namespace {

// Kind names that setEntry writes into fileInfo's kTypeText slot. The rows show that F selects
// kRegular, D selects kFolder and E selects kMissing.
const char* const kFolder = "Folder";
const char* const kRegular = "Regular File";
const char* const kMissing = "Not in file system";

// One slot as the definition reader opens it, freed like the end of a run.
struct SlotFixture {
  // Copied into BuildPart's table by value. The text and filterArgument pointers are then shared
  // with the copy, so only this fixture frees the argument.
  CommandSlot slot;
  // The buffer the slot's text points to, sized to kSlotTextCapacity as the header requires.
  char text[kSlotTextCapacity];
  // parseFilter takes a writable char*, so the line is copied here. The longest line in the tables
  // ("<!e:", 508 letters, ">L", 514 characters) fits well inside.
  char line[1024];

  explicit SlotFixture(const std::string& lineText) {
    // Zeroing gives a null filterArgument and noticed bits of 0 before parsing. The header lists
    // only pattern, filterArgument, size bounds and lineNumber as set afresh.
    memset(&slot, 0, sizeof slot);
    memset(text, 0, sizeof text);
    slot.text = text;
    snprintf(line, sizeof line, "%s", lineText.c_str());
    // Any refusal message is written to standard error during this call, which is why some tests
    // capture stderr around the fixture's construction.
    const char* command = parseFilter(&slot, line);
    // f.text is therefore exactly what buildPerFilePart emits, with a line feed, when the line is
    // selected.
    snprintf(text, sizeof text, "%s", command);
  }
  // Rows with a pattern topic or no complete prefix leave filterArgument null, and free(nullptr)
  // does nothing.
  ~SlotFixture() { free(slot.filterArgument); }
};

// A test name from a line's text: letters and digits as they are, the
// filter's signs spelled out, very long runs cut down to their length.
std::string nameOf(const std::string& line) {
  // Builds a name of letters, digits and underscores, which gtest accepts. For example, "<e:"
  // followed by 507 letters a, then ">L", becomes "lte_ax507_gt_L".
  std::string name;
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = (unsigned char)line[i];
    // Counts how many copies of this character follow in a row. Only runs longer than 8 are
    // shortened, to the character, "x" and the run length.
    size_t run = 1;
    while (i + run < line.size() && line[i + run] == line[i]) ++run;
    if (run > 8) {
      name += std::string(1, (char)c) + "x" + std::to_string(run);
      // Skips the rest of the run, because the loop's own ++i moves past its first character.
      i += run - 1;
      continue;
    }
    if (isalnum(c)) {
      name += (char)c;
      continue;
    }
    switch (c) {
      case '<': name += "lt"; break;
      case '>': name += "_gt_"; break;
      case '!': name += "not"; break;
      case '#': name += "hash"; break;
      case '=': name += "eq"; break;
      case ':': name += "_"; break;
      case '|': name += "_or_"; break;
      case '.': name += "dot"; break;
      case ',': name += "comma"; break;
      case '*': name += "star"; break;
      case '-': name += "to"; break;
      case '(': name += "open"; break;
      case ')': name += "close"; break;
      case '$': name += "dollar"; break;
      default: name += "_"; break;
    }
  }
  // A name must not be empty, and an all-blank-free empty line would otherwise give one.
  return name.empty() ? "empty" : name;
}

// Makes each name of a table unique by the row number where a name repeats.
template <typename Case>
std::string uniqueName(const Case* table, size_t index,
                       std::string (*nameFor)(const Case&)) {
  // The first row with a given name keeps it, and later rows with the same name get "_row" and
  // their index. Names can collide because several signs, such as ':' and a blank, both become
  // "_".
  std::string name = nameFor(table[index]);
  for (size_t k = 0; k < index; ++k)
    if (nameFor(table[k]) == name) return name + "_row" + std::to_string(index);
  return name;
}

// One row: the line as written, then the topic, pattern, filterArgument and returned command
// expected after parseFilter.
struct ParseCase {
  const char* line;
  char topic;
  const char* pattern;
  const char* argument;  // nullptr when none
  const char* command;
};

// As the rows show, a plain "<list>" becomes topic e with the list wrapped as "^(list)$". On
// pattern topics, "!", "#" and "=" turn the letter into a digit, or leave it, as with "=f". Size,
// index and modulo arguments go to filterArgument with an empty pattern. "!" turns s into '<', i
// into 'j' and o into 'X'. "#" and "=" turn s into themselves but leave i unchanged.
const ParseCase kParseCases[] = {
    {"copy $f x", '*', "", nullptr, "copy $f x"},
    {"<txt|doc>copy $f x", 'e', "^(txt|doc)$", nullptr, "copy $f x"},
    {"<z:A.*Z> echo", 'z', "^(A.*Z)$", nullptr, " echo"},
    {"<!z:A.*Z>x", '5', "^(A.*Z)$", nullptr, "x"},
    {"<#v:C>x", '6', "^(C)$", nullptr, "x"},
    {"<=f:a>x", 'f', "^(a)$", nullptr, "x"},
    {"<!p:a>x", '2', "^(a)$", nullptr, "x"},
    {"<!n:a>x", '4', "^(a)$", nullptr, "x"},
    {"<!f:a>x", '1', "^(a)$", nullptr, "x"},
    {"<#e:a>x", '3', "^(a)$", nullptr, "x"},
    {"<s:1024 - 4096>x", 's', "", "1024 - 4096", "x"},
    {"<!s:1024>x", '<', "", "1024", "x"},
    {"<#s:1024.0>x", '#', "", "1024.0", "x"},
    {"<=s:1.0E5>x", '=', "", "1.0E5", "x"},
    {"<i:5>x", 'i', "", "5", "x"},
    {"<!i:5>x", 'j', "", "5", "x"},
    {"<#i:5>x", 'i', "", "5", "x"},
    {"<=i:5>x", 'i', "", "5", "x"},
    {"<!o:10 5>x", 'X', "", "10 5", "x"},
    {"<!D:>x", 'G', "", "", "x"},
    {"<#E:>x", 'H', "", "", "x"},
    {"<!F:>x", 'I', "", "", "x"},
    {"<!O:>x", 'P', "", "", "x"},
    {"<#P:>x", 'O', "", "", "x"},
    // Internal topics may be written directly; an operator changes nothing.
    {"<G:>x", 'G', "", "", "x"},
    {"<!G:>x", 'G', "", "", "x"},
    {"<!j:3>x", 'j', "", "3", "x"},
    {"<3:txt>x", '3', "^(txt)$", nullptr, "x"},
    {"<q:abc>x", 'q', "", "abc", "x"},
    // Without ">" the topic stays and the whole line is the command.
    {"<txt copy", 'e', "", nullptr, "<txt copy"},
    {"<o:5 0 copy", 'o', "", nullptr, "<o:5 0 copy"},
    {"<", 'e', "", nullptr, "<"},
    {"<!", 'e', "", nullptr, "<!"},
    {"<!e", 'e', "", nullptr, "<!e"},
    {"<>x", 'e', "^()$", nullptr, "x"},
    // The first ">" is the topic itself: the expression is empty.
    {"<>:a>b", '>', "", "", ":a>b"},
    {"<!>:a>b", '>', "", "", ":a>b"},
};

// Parsing rows read no globals that are set here, so this suite has no SetUp.
class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, Slot) {
  const ParseCase& c = GetParam();
  SlotFixture f(c.line);
  EXPECT_EQ(c.topic, f.slot.topic) << c.line;
  EXPECT_STREQ(c.pattern, f.slot.pattern) << c.line;
  // A null expectation is compared by pointer, since EXPECT_STREQ on the slot would not say
  // whether the argument was left unset.
  if (c.argument)
    EXPECT_STREQ(c.argument, f.slot.filterArgument) << c.line;
  else
    EXPECT_EQ(nullptr, f.slot.filterArgument) << c.line;
  EXPECT_STREQ(c.command, f.text) << c.line;
}

std::string parseCaseName(const ParseCase& c) { return nameOf(c.line); }

INSTANTIATE_TEST_SUITE_P(LineFilters, ParseTable, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                           // gtest refuses two parameters with the same name, so every name is
                           // passed through uniqueName.
                           return uniqueName(kParseCases, info.index, parseCaseName);
                         });

// The current entry as the selection sees it.
struct Entry {
  // The 0-based entry index, stored in counters.entryIndex. Odd/even and modulo rows work on index
  // + 1.
  int index;
  // Written into fileInfo's kTypeText slot; one of kFolder, kRegular or kMissing.
  const char* type;
  double size;
  // The extension, nameNoExt and drive fields reach the filters through FilterTexts. The other
  // name parts are fixed by textsOf.
  const char* extension;
  const char* nameNoExt;
  const char* drive;
};

// The baseline entry: index 0, a regular file of 100 bytes, extension txt, name Report, drive C.
// Each with* helper below copies it and changes exactly one field.
const Entry kTxt0 = {0, kRegular, 100, "txt", "Report", "C"};

Entry withIndex(int index) {
  Entry e = kTxt0;
  e.index = index;
  return e;
}
Entry withSize(double size) {
  Entry e = kTxt0;
  e.size = size;
  return e;
}
Entry withType(const char* type) {
  Entry e = kTxt0;
  e.type = type;
  return e;
}
Entry withExtension(const char* extension) {
  Entry e = kTxt0;
  e.extension = extension;
  return e;
}
Entry withNameNoExt(const char* nameNoExt) {
  Entry e = kTxt0;
  e.nameNoExt = nameNoExt;
  return e;
}
Entry withDrive(const char* drive) {
  Entry e = kTxt0;
  e.drive = drive;
  return e;
}

// One selection row. A selected row must give the line's command followed by "\n"; an unselected
// one must give an empty string.
struct SelectCase {
  std::string line;
  Entry entry;
  bool selected;
};

// Builds expressions at and just past the pattern limit. 507 letters fit and 508 are refused.
std::string repeat(char c, int count) { return std::string(count, c); }

// Lines are written "<filter>L"; a selected line gives "L\n".
const SelectCase kSelectCases[] = {
    {"L", kTxt0, true},
    // Patterns: whole text, any letter case, never an empty text.
    {"<txt|doc>L", withExtension("TXT"), true},
    {"<txt|doc>L", withExtension("Doc"), true},
    {"<txt|doc>L", withExtension("txts"), false},
    {"<txt|doc>L", withExtension(""), false},
    {"<e:.*>L", withExtension(""), false},
    {"<!e:.*>L", withExtension(""), true},
    {"<z:A.*Z>L", withNameNoExt("abcz"), true},
    {"<z:A.*Z>L", withNameNoExt("Abc"), false},
    {"<!z:A.*Z>L", withNameNoExt("Abc"), true},
    {"<!z:A.*Z>L", withNameNoExt(""), true},
    {"<!z:A.*Z>L", withNameNoExt("AZ"), false},
    {"<v:A|B|E>L", withDrive("b"), true},
    {"<v:A|B|E>L", withDrive("C"), false},
    // A pattern the matcher rejects matches nothing.
    {"<e:(txt>L", kTxt0, false},
    {"<!e:(txt>L", kTxt0, true},
    // Kinds.
    {"<F:>L", withType(kRegular), true},
    {"<F:>L", withType(kFolder), false},
    {"<D:>L", withType(kFolder), true},
    {"<D:>L", withType(kRegular), false},
    {"<E:>L", withType(kMissing), true},
    {"<E:>L", withType(kFolder), false},
    {"<!F:>L", withType(kFolder), true},
    {"<!D:>L", withType(kRegular), true},
    {"<!D:>L", withType(kFolder), false},
    {"<#E:>L", withType(kFolder), true},
    {"<!E:>L", withType(kMissing), false},
    // Odd and even entry numbers (1-based).
    {"<O:>L", withIndex(0), true},
    {"<O:>L", withIndex(1), false},
    {"<O:>L", withIndex(2), true},
    {"<P:>L", withIndex(1), true},
    {"<P:>L", withIndex(2), false},
    {"<!O:>L", withIndex(1), true},
    // Modulo on the 1-based number; "%i" reads hex and octal too.
    {"<o:5 0>L", withIndex(4), true},
    {"<o:5 0>L", withIndex(9), true},
    {"<o:5 0>L", withIndex(5), false},
    {"<!o:10 5>L", withIndex(4), false},
    {"<!o:10 5>L", withIndex(14), false},
    {"<!o:10 5>L", withIndex(5), true},
    {"<o:0x5 0>L", withIndex(9), true},
    {"<o:010 0>L", withIndex(7), true},
    {"<o:3>L", withIndex(2), true},  // the remainder defaults to 0
    // Divisor 0 (written or missing): "o" selects nothing, "X" everything.
    {"<o:0 0>L", withIndex(0), false},
    {"<o:>L", withIndex(4), false},
    {"<!o:0 3>L", withIndex(2), true},
    {"<!o:>L", withIndex(0), true},
    // Index, 0-based; one number or a range.
    {"<i:5>L", withIndex(5), true},
    {"<i:5>L", withIndex(4), false},
    {"<i:1 - 100>L", withIndex(0), false},
    {"<i:1 - 100>L", withIndex(1), true},
    {"<i:1 - 100>L", withIndex(100), true},
    {"<i:1 - 100>L", withIndex(101), false},
    {"<i:1-100>L", withIndex(50), true},
    {"<!i: 101 - 199>L", withIndex(100), true},
    {"<!i: 101 - 199>L", withIndex(101), false},
    {"<!i: 101 - 199>L", withIndex(199), false},
    {"<!i: 101 - 199>L", withIndex(200), true},
    {"<!i:5>L", withIndex(4), true},
    {"<#i:5>L", withIndex(5), true},
    {"<i:abc>L", withIndex(0), false},
    {"<!i:abc>L", withIndex(0), false},
    // Size.
    {"<s:1024>L", withSize(1024), true},
    {"<s:1024>L", withSize(1023), false},
    {"<!s:1024>L", withSize(1023), true},
    {"<!s:1024>L", withSize(1024), false},
    {"<=s:1.0E5>L", withSize(100000), true},
    {"<=s:1.0E5>L", withSize(100001), false},
    {"<#s:1024.0>L", withSize(1024), false},
    {"<#s:1024.0>L", withSize(5), true},
    {"<#s:1024 - 4096>L", withSize(1023), true},
    {"<#s:1024 - 4096>L", withSize(2000), false},
    {"<#s:1024 - 4096>L", withSize(4097), true},
    {"<s:1024 - 4096>L", withSize(4096), true},
    {"<s:1024 - 4096>L", withSize(4097), false},
    // "!s" and "=s" read one number only.
    {"<!s:1024 - 4096>L", withSize(1000), true},
    {"<!s:1024 - 4096>L", withSize(2000), false},
    {"<=s:1024 - 4096>L", withSize(1024), true},
    {"<=s:>L", withSize(0), true},
    {"<s:abc>L", withSize(0), false},
    {"<#s:>L", withSize(5), false},
    {"<=:0>L", withSize(0), true},
    // Unknown topics never select, with or without an operator.
    {"<q:abc>L", kTxt0, false},
    {"<!q:abc>L", kTxt0, false},
    // No ">": pattern topics have an empty pattern, the others no argument.
    {"<txt L", kTxt0, false},
    {"<!e:txt L", kTxt0, true},
    {"<o:5 0 L", withIndex(4), false},
    {"<!o:5 0 L", withIndex(4), true},
    {"<i:0 L", withIndex(0), false},
    {"<s:0 L", withSize(10), false},
    {"<F: L", withType(kRegular), true},
    // Expression limit: 507 characters fit, 508 refuse the filter.
    {"<e:" + repeat('a', 507) + ">L", withExtension("aaa"), false},
    {"<e:" + repeat('a', 508) + ">L", withExtension("aaa"), false},
    {"<!e:" + repeat('a', 508) + ">L", withExtension("aaa"), false},
};

// Readable parameters in gtest's own output as well.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.line; }
// Lines of over 500 characters are cut to 80 characters here, so gtest's failure output stays
// readable.
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.line.substr(0, 80); }

class SelectTable : public testing::TestWithParam<SelectCase> {
 protected:
  // Rows write the shared counters and fileInfo globals, so each row starts from a reset state.
  void SetUp() override { resetExpandState(); }
};

void setEntry(const Entry& e) {
  // The 0-based index the index, odd/even and modulo topics read.
  counters.entryIndex = e.index;
  memset(&fileInfo, 0, sizeof fileInfo);
  // Marks the record as already known. buildPerFilePart then uses this size and kind and does not
  // fetch file info for texts.path, as FileInfoFetchedOnlyWhenNotComputed shows.
  fileInfo.computed = 1;
  fileInfo.size = e.size;
  // Bounded by kFileInfoSlotCapacity so that a long kind name cannot overrun the slot.
  snprintf(fileInfo.slots[kTypeText], kFileInfoSlotCapacity, "%s", e.type);
}

FilterTexts textsOf(const Entry& e) {
  FilterTexts texts;
  texts.extension = e.extension;
  // Only extension, nameNoExt and drive vary between rows. The name, folder and entry texts are
  // the same for every entry.
  texts.nameNoExt = e.nameNoExt;
  texts.name = "Report.txt";
  texts.folder = "C:\\dir\\";
  texts.drive = e.drive;
  texts.entry = "C:\\dir\\Report.txt";
  // path equals entry, and this is the text that the "left out for" messages quote.
  texts.path = texts.entry;
  return texts;
}

TEST_P(SelectTable, Selection) {
  const SelectCase& c = GetParam();
  SlotFixture f(c.line);
  setEntry(c.entry);
  char out[256];
  // Filling out with 'x' means a row that selects nothing only passes if buildPerFilePart itself
  // writes the empty string.
  memset(out, 'x', sizeof out);
  // A lastSlot of 0 tests this slot alone.
  buildPerFilePart(textsOf(c.entry), out, sizeof out, &f.slot, 0);
  // For example, "<o:5 0>L" at index 4 is entry number 5, and 5 mod 5 is 0, so it is selected. At
  // index 5 the number is 6, which leaves 1, so it is not. "<O:>L" at index 0 is number 1, which
  // is odd, so it is selected.
  std::string expected = c.selected ? std::string(f.text) + "\n" : "";
  EXPECT_EQ(expected, out) << c.line.substr(0, 80);
}

// The entry's fields that differ from kTxt0 name the row with its line.
std::string selectCaseName(const SelectCase& c) {
  const Entry& e = c.entry;
  // For example, "<o:5 0>L" with index 4 is named "lto_5_0_gt_L_index4".
  std::string name = nameOf(c.line);
  if (e.index != kTxt0.index) name += "_index" + std::to_string(e.index);
  if (strcmp(e.type, kTxt0.type) != 0) name += "_" + nameOf(e.type);
  // The cast gives "1023" rather than "1023.000000", so the name keeps only digits.
  if (e.size != kTxt0.size) name += "_size" + std::to_string((long long)e.size);
  if (strcmp(e.extension, kTxt0.extension) != 0)
    name += "_ext_" + nameOf(e.extension);
  if (strcmp(e.nameNoExt, kTxt0.nameNoExt) != 0)
    name += "_name_" + nameOf(e.nameNoExt);
  if (strcmp(e.drive, kTxt0.drive) != 0) name += "_drive_" + nameOf(e.drive);
  return name;
}

INSTANTIATE_TEST_SUITE_P(LineFilters, SelectTable, testing::ValuesIn(kSelectCases),
                         [](const testing::TestParamInfo<SelectCase>& info) {
                           return uniqueName(kSelectCases, info.index, selectCaseName);
                         });

// In a Unicode run (a UTF-8 or UTF-16 list) the names are UTF-8 and the
// patterns match them by characters; an ANSI run matches the same bytes one
// at a time.
struct EncodingSelectCase {
  // The name is written out by hand, because escaped bytes would all turn into "_" in nameOf.
  const char* name;
  // Copied into settings.listEncoding by SetUp before the line is parsed.
  char encoding;
  std::string line;
  Entry entry;
  bool selected;
};

// Names are written as escaped UTF-8 bytes, so the same bytes reach both the Unicode rows and the
// ANSI rows.
const char kSunName[] = "\xE6\x97\xA5";                     // U+65E5
const char kSummerCapitals[] = "\xC3\x89T\xC3\x89";        // "ETE", both E acute
const char kCapitalDeName[] = "\xD0\x94";                  // U+0414
const char kGreekName[] = "\xCE\xB1\xCE\xB2\xCE\xB3";    // U+03B1..U+03B3
const char kEmojiName[] = "a\xF0\x9F\x98\x80";             // "a", U+1F600

// Rows come in pairs on the same bytes. In a UTF-8 or UTF-16 run, "." and "[^b]" match one whole
// multi-byte character, and letter case folds beyond ASCII. In an ANSI run they match one byte, so
// the same line fails there.
const EncodingSelectCase kEncodingSelectCases[] = {
    {"dot_is_one_cjk_character", kEncodingUtf8, "<z:.>L", withNameNoExt(kSunName), true},
    {"dot_is_one_byte_in_ansi", kEncodingAnsi, "<z:.>L", withNameNoExt(kSunName), false},
    {"utf16_list_matches_characters", kEncodingUtf16, "<z:.>L", withNameNoExt(kSunName),
     true},
    {"negated_set_whole_character", kEncodingUtf8, "<z:a[^b]>L", withNameNoExt(kEmojiName),
     true},
    {"negated_set_one_byte_in_ansi", kEncodingAnsi, "<z:a[^b]>L",
     withNameNoExt(kEmojiName), false},
    {"greek_range", kEncodingUtf8, "<z:[\xCE\xB1-\xCF\x89]+>L", withNameNoExt(kGreekName),
     true},
    {"greek_range_takes_no_cyrillic", kEncodingUtf8, "<z:[\xCE\xB1-\xCF\x89]+>L",
     withNameNoExt(kCapitalDeName), false},
    {"e_acute_folded", kEncodingUtf8, "<z:\xC3\xA9t\xC3\xA9>L",
     withNameNoExt(kSummerCapitals), true},
    {"e_acute_not_folded_in_ansi", kEncodingAnsi, "<z:\xC3\xA9t\xC3\xA9>L",
     withNameNoExt(kSummerCapitals), false},
    {"negated_e_acute_folded", kEncodingUtf8, "<!z:\xC3\xA9t\xC3\xA9>L",
     withNameNoExt(kSummerCapitals), false},
    {"cyrillic_not_folded", kEncodingUtf8, "<z:\xD0\xB4>L", withNameNoExt(kCapitalDeName),
     false},
    {"cyrillic_not_folded_negated", kEncodingUtf8, "<!z:\xD0\xB4>L",
     withNameNoExt(kCapitalDeName), true},
    {"ascii_extension_folded", kEncodingUtf8, "<txt|doc>L", withExtension("TXT"), true},
    {"ascii_extension_other", kEncodingUtf8, "<txt|doc>L", withExtension("txts"), false},
};

void PrintTo(const EncodingSelectCase& c, std::ostream* os) { *os << c.name; }

class EncodingSelectTable : public testing::TestWithParam<EncodingSelectCase> {
 protected:
  // The reset comes first so that the row's encoding is the one left in effect.
  void SetUp() override {
    resetExpandState();
    settings.listEncoding = GetParam().encoding;
  }
  // Puts the encoding back to ANSI, so that later suites, which never set it, run as ANSI.
  void TearDown() override { settings.listEncoding = kEncodingAnsi; }
};

TEST_P(EncodingSelectTable, Selection) {
  const EncodingSelectCase& c = GetParam();
  SlotFixture f(c.line);
  setEntry(c.entry);
  char out[256];
  // out is not filled beforehand, because buildPerFilePart clears it itself.
  buildPerFilePart(textsOf(c.entry), out, sizeof out, &f.slot, 0);
  // Every row's command is "L", so a selected row gives exactly "L\n".
  EXPECT_EQ(c.selected ? "L\n" : "", std::string(out));
}

INSTANTIATE_TEST_SUITE_P(LineFilters, EncodingSelectTable,
                         testing::ValuesIn(kEncodingSelectCases),
                         [](const testing::TestParamInfo<EncodingSelectCase>& info) {
                           return std::string(info.param.name);
                         });

// Sizes with a unit, on every size topic and both ends of a range: K, M
// and G are powers of the run's size divisor; a comma is a decimal point.
struct SizeCase {
  // Each row sets its own size divisor. K, M and G are that divisor to the power 1, 2 and 3.
  const char* name;
  const char* line;
  double divisor;
  double size;
  bool selected;
};

// The 1024-based units that most rows use for their expected sizes.
const double kK = 1024, kM = 1024 * kK, kG = 1024 * kM;

// For example, "<s:1,5K>L" with divisor 1024 reads 1.5 at scale 1, giving 1.5 × 1024 = 1536. So
// 1536 is selected and 1535 is not, and "1.5K" behaves the same. With divisor 1000, "1K" is 1000.
// "<!s:0,5M>" is below 0.5 × 1024 × 1024, which is 524288.
const SizeCase kSizeCases[] = {
    {"at_least_K", "<s:1K>L", 1024, kK, true},
    {"at_least_K_below", "<s:1K>L", 1024, kK - 1, false},
    {"at_least_K_lower_case", "<s:2k>L", 1024, 2 * kK - 1, false},
    {"at_least_K_blank_before_unit", "<s:2 K>L", 1024, 2 * kK, true},
    {"at_least_M", "<s:3M>L", 1024, 3 * kM, true},
    {"at_least_M_below", "<s:3M>L", 1024, 3 * kM - 1, false},
    {"at_least_G", "<s:1G>L", 1024, kG, true},
    {"at_least_G_below", "<s:1G>L", 1024, kG - 1, false},
    {"at_least_comma", "<s:1,5K>L", 1024, 1536, true},
    {"at_least_comma_below", "<s:1,5K>L", 1024, 1535, false},
    {"at_least_point", "<s:1.5K>L", 1024, 1535, false},
    {"at_least_K_divisor_1000", "<s:1K>L", 1000, 1000, true},
    {"at_least_K_divisor_1000_below", "<s:1K>L", 1000, 999, false},
    {"at_least_M_divisor_1000", "<s:2M>L", 1000, 2e6, true},
    {"below_K", "<!s:1K>L", 1024, kK - 1, true},
    {"below_K_not", "<!s:1K>L", 1024, kK, false},
    {"below_comma_M", "<!s:0,5M>L", 1024, kM / 2 - 1, true},
    {"below_comma_M_not", "<!s:0,5M>L", 1024, kM / 2, false},
    {"below_G_divisor_1000", "<!s:1G>L", 1000, 1e9 - 1, true},
    {"exactly_K", "<=s:4K>L", 1024, 4 * kK, true},
    {"exactly_K_not", "<=s:4K>L", 1024, 4 * kK + 1, false},
    {"exactly_comma_K", "<=s:2,5K>L", 1024, 2560, true},
    {"exactly_M_divisor_1000", "<=s:1M>L", 1000, 1e6, true},
    {"exactly_G", "<=s:2G>L", 1024, 2 * kG, true},
    {"other_than_K", "<#s:1K>L", 1024, kK, false},
    {"other_than_K_other", "<#s:1K>L", 1024, kK + 1, true},
    {"other_than_comma_M", "<#s:1,25M>L", 1024, 1.25 * kM, false},
    {"other_than_G", "<#s:1G>L", 1024, kG + 1, true},
    {"range_K_to_M_low_end", "<s:1K - 1M>L", 1024, kK, true},
    {"range_K_to_M_below", "<s:1K - 1M>L", 1024, kK - 1, false},
    {"range_K_to_M_high_end", "<s:1K - 1M>L", 1024, kM, true},
    {"range_K_to_M_above", "<s:1K - 1M>L", 1024, kM + 1, false},
    {"range_comma_ends", "<s:0,5K-1,5K>L", 1024, 1536, true},
    {"range_comma_ends_above", "<s:0,5K-1,5K>L", 1024, 1537, false},
    {"range_bytes_to_G", "<s:100 - 1G>L", 1024, kG, true},
    {"range_divisor_1000", "<s:1K - 2K>L", 1000, 2000, true},
    {"range_divisor_1000_above", "<s:1K - 2K>L", 1000, 2001, false},
    {"outside_range_M", "<#s:1M - 2M>L", 1024, kM - 1, true},
    {"outside_range_M_inside", "<#s:1M - 2M>L", 1024, 2 * kM, false},
    {"outside_range_M_above", "<#s:1M - 2M>L", 1024, 2 * kM + 1, true},
    {"outside_range_G_high_end", "<#s:1K-1G>L", 1024, kG, false},
    // "!s" and "=s" read the first number of a range only.
    {"below_range_reads_first", "<!s:1K - 4K>L", 1024, 2 * kK, false},
    {"exactly_range_reads_first", "<=s:1K - 4K>L", 1024, kK, true},
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.line; }

class SizeTable : public testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override { resetExpandState(); }
};

TEST_P(SizeTable, Selection) {
  const SizeCase& c = GetParam();
  // Set before parsing and selection, so this row's K, M and G use its own divisor.
  settings.sizeDivisor = c.divisor;
  SlotFixture f(c.line);
  // The fileInfo size and the size in the texts come from the same Entry, so the size filter sees
  // c.size.
  setEntry(withSize(c.size));
  char out[64];
  buildPerFilePart(textsOf(withSize(c.size)), out, sizeof out, &f.slot, 0);
  EXPECT_STREQ(c.selected ? "L\n" : "", out) << c.line << " on " << c.size;
}

INSTANTIATE_TEST_SUITE_P(LineFilters, SizeTable, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           return std::string(info.param.name);
                         });

// Text that is no number, unit or range dash refuses the filter: the line
// selects no file, negated or not, and standard error names the line.
struct RefusedSizeCase {
  // The refusal is expected to be printed at parse time, and selection must then print nothing
  // further for the row.
  const char* name;
  const char* line;
  double size;  // a size the line would select if the text were ignored
};

// Each row has a leading number, so the text after it decides. A unit followed by B, an unknown
// unit letter, a second point, a missing or faulty second end of a range, and a comma that could
// be a thousands separator are all refused.
const RefusedSizeCase kRefusedSizeCases[] = {
    {"at_least_unit_with_b", "<s:1KB>L", 5000},
    {"at_least_unknown_unit", "<s:1T>L", 5000},
    {"at_least_word", "<s:abc>L", 0},
    {"below_words_after", "<!s:10 bytes>L", 5},
    {"below_two_points", "<!s:1.5.3>L", 1},
    {"exactly_letter_after", "<=s:5 x>L", 5},
    {"exactly_word", "<=s:abc>L", 0},
    {"other_than_unit_twice", "<#s:1KK>L", 5},
    {"other_than_range_end_garbage", "<#s:1K - 2X>L", 5},
    {"range_no_second_number", "<s:1K - >L", 5000},
    {"range_second_garbage", "<s:1 - 2 3>L", 2},
    {"thousands_comma_ambiguous", "<s:1,000>L", 5},
    {"below_thousands_comma", "<!s:1,024K>L", 5},
};

void PrintTo(const RefusedSizeCase& c, std::ostream* os) { *os << c.line; }

class RefusedSizeTable : public testing::TestWithParam<RefusedSizeCase> {
 protected:
  void SetUp() override { resetExpandState(); }
};

TEST_P(RefusedSizeTable, SelectsNothingAndSaysWhy) {
  const RefusedSizeCase& c = GetParam();
  // Captured around the fixture, because the refusal is printed by parseFilter and not by
  // buildPerFilePart.
  testing::internal::CaptureStderr();
  SlotFixture f(c.line);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(kRefusedTopic, f.slot.topic) << c.line;
  EXPECT_NE(std::string::npos, said.find("is not a size")) << said;
  // With lineNumber 0 the message quotes the line itself, whose text ends in L. So an L followed
  // by a quote shows the line was named.
  EXPECT_NE(std::string::npos, said.find("L\"")) << said;  // names the line
  setEntry(withSize(c.size));
  char out[64];
  // c.size would be selected if the bad text were ignored, so an empty result shows the filter was
  // refused rather than merely not matched.
  buildPerFilePart(textsOf(withSize(c.size)), out, sizeof out, &f.slot, 0);
  EXPECT_STREQ("", out) << c.line;
  // The same text with "!" before the topic is refused all the same.
  std::string negated = std::string("<!") + (c.line + 1);
  if (c.line[1] == '!' || c.line[1] == '=' || c.line[1] == '#')
    negated = std::string("<!") + (c.line + 2);
  testing::internal::CaptureStderr();
  SlotFixture g(negated);
  // The second message is captured only to keep it out of the test output; its text is not
  // checked.
  testing::internal::GetCapturedStderr();
  buildPerFilePart(textsOf(withSize(c.size)), out, sizeof out, &g.slot, 0);
  EXPECT_STREQ("", out) << negated;
}

INSTANTIATE_TEST_SUITE_P(LineFilters, RefusedSizeTable,
                         testing::ValuesIn(kRefusedSizeCases),
                         [](const testing::TestParamInfo<RefusedSizeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LineFilters, SizeMessagesNameTheDefinitionLine) {
  CommandSlot slot;
  memset(&slot, 0, sizeof slot);
  char line[] = "<s:1KB>del $f";
  testing::internal::CaptureStderr();
  parseFilter(&slot, line, 12);
  EXPECT_EQ("Line 12 of the definition file: \"1KB\" is not a size (a number, "
            "then K, M or G); the line selects no file\n",
            testing::internal::GetCapturedStderr());
  // No fixture is used here, so the argument copy is released by hand.
  free(slot.filterArgument);
}

TEST(LineFilters, SizeWithNoNumberIsReportedAndKeepsItsMeaning) {
  resetExpandState();
  // An empty or blank argument is reported with a different message and is not refused. The line
  // keeps the meaning shown below.
  for (const char* line : {"<s:>L", "<=s:  >L", "<#s:>L", "<!s:>L"}) {
    testing::internal::CaptureStderr();
    SlotFixture f(line);
    EXPECT_EQ("The cmd= line \"" + std::string(line) +
                  "\": the size filter has no number\n",
              testing::internal::GetCapturedStderr());
    // As before: "=s" selects empty files, the others no file.
    setEntry(withSize(0));
    char out[16];
    buildPerFilePart(textsOf(withSize(0)), out, sizeof out, &f.slot, 0);
    // At size 0 only "=s" selects, because an empty number compares as a size of 0.
    EXPECT_STREQ(line[1] == '=' ? "L\n" : "", out) << line;
  }
}

TEST(LineFilters, OverlongExpressionIsReported) {
  testing::internal::CaptureStderr();
  CommandSlot slot;
  memset(&slot, 0, sizeof slot);
  std::string line = "<!e:" + repeat('a', 508) + ">L";
  // &line[0] gives parseFilter the writable buffer it needs.
  parseFilter(&slot, &line[0], 7);
  EXPECT_EQ("Line 7 of the definition file: the filter expression is longer "
            "than 507 characters; the line selects no file\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(kRefusedTopic, slot.topic);
}

TEST(LineFilters, ExpressionOf507FitsExactly) {
  std::string expression = repeat('a', 507);
  SlotFixture f("<e:" + expression + ">L");
  EXPECT_EQ('e', f.slot.topic);
  // "^(" plus 507 letters plus ")$" is 511 characters. With its terminator that is exactly 512
  // bytes, kSlotPatternCapacity.
  EXPECT_EQ("^(" + expression + ")$", std::string(f.slot.pattern));
  // Reset after parsing and before setEntry, so that the entry state is fresh when selection
  // starts.
  resetExpandState();
  setEntry(kTxt0);
  FilterTexts texts = textsOf(kTxt0);
  // The extension is the same 507 letters, so the whole-text match succeeds.
  texts.extension = expression.c_str();
  char out[64];
  buildPerFilePart(texts, out, sizeof out, &f.slot, 0);
  EXPECT_STREQ("L\n", out);
}

TEST(LineFilters, OverlongExpressionIsRefused) {
  SlotFixture f("<!e:" + repeat('a', 508) + ">L");
  EXPECT_EQ(kRefusedTopic, f.slot.topic);
  EXPECT_STREQ("", f.slot.pattern);
  // A refused filter still returns the command text after its prefix.
  EXPECT_STREQ("L", f.text);
}

// Several slots, in definition order, each selected line with a line feed.
class BuildPart : public testing::Test {
 protected:
  // Every test here starts with the baseline entry and a computed file record.
  void SetUp() override {
    resetExpandState();
    setEntry(kTxt0);
  }
  void add(const std::string& line) {
    // Each fixture is kept on the heap, so its text buffer does not move while table_ points at
    // it.
    fixtures_[count_] = new SlotFixture(line);
    // table_ holds copies of the slots. buildPerFilePart updates the noticed bits in these copies,
    // not in the fixtures.
    table_[count_] = fixtures_[count_]->slot;
    ++count_;
  }
  void TearDown() override {
    for (int i = 0; i < count_; ++i) delete fixtures_[i];
  }
  // Room for 8 lines; add does not check count_ against it.
  SlotFixture* fixtures_[8];
  CommandSlot table_[8];
  int count_ = 0;
};

TEST_F(BuildPart, SelectedLinesInOrder) {
  add("first");
  add("<doc>skipped");
  add("<txt>third");
  // An empty line has an empty command, so when selected it adds a lone "\n".
  add("");
  char out[64];
  strcpy(out, "old text");
  buildPerFilePart(textsOf(kTxt0), out, sizeof out, table_, 3);
  EXPECT_STREQ("first\nthird\n\n", out);
  // With lastSlot -1 no slot is tested, but out is still cleared, which removes the earlier
  // result.
  buildPerFilePart(textsOf(kTxt0), out, sizeof out, table_, -1);
  EXPECT_STREQ("", out);
}

TEST_F(BuildPart, NeverWritesPastCapacity) {
  add("aaaa");
  add("bb");
  add("c");
  char out[16];
  // "aaaa\nbb\n" and its terminator take 9 bytes exactly.
  memset(out, '#', sizeof out);
  // "aaaa\n" (5 bytes) plus "bb\n" (3 bytes) plus the terminator is 9 bytes, so both lines fit
  // exactly and out[9] is never written.
  buildPerFilePart(textsOf(kTxt0), out, 9, table_, 1);
  EXPECT_STREQ("aaaa\nbb\n", out);
  EXPECT_EQ('#', out[9]);
  // One byte less: "bb" no longer fits, and "c" after it is left out too.
  memset(out, '#', sizeof out);
  // With 8 bytes, "bb\n" would need 9, so it is left out. "c" would fit in "aaaa\nc\n" (8 bytes),
  // but it is left out too, because nothing after the first line that does not fit is added.
  buildPerFilePart(textsOf(kTxt0), out, 8, table_, 2);
  EXPECT_STREQ("aaaa\n", out);
  EXPECT_EQ('#', out[8]);
  // A single byte holds only the terminator.
  memset(out, '#', sizeof out);
  buildPerFilePart(textsOf(kTxt0), out, 1, table_, 2);
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ('#', out[1]);
}

TEST_F(BuildPart, LinesLeftOutForSpaceAreReportedOncePerLine) {
  add("aaaa");
  add("bb");
  add("<F:>c");
  add("<D:>never");  // not selected: nothing to report
  // Set on both copies, because buildPerFilePart reads only table_.
  fixtures_[1]->slot.lineNumber = table_[1].lineNumber = 5;
  char out[16];
  testing::internal::CaptureStderr();
  buildPerFilePart(textsOf(kTxt0), out, 8, table_, 3);
  // A second call with the same table must not repeat the messages, because the first call set the
  // noticed bits in table_.
  buildPerFilePart(textsOf(kTxt0), out, 8, table_, 3);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_STREQ("aaaa\n", out);
  // 7 bytes is the capacity of 8 minus the terminator. The "<F:>c" line is selected for the
  // regular file and has lineNumber 0, so it is named by its command. "<D:>never" is not selected,
  // so it is not reported.
  EXPECT_EQ("Line 5 of the definition file: left out for \"C:\\dir\\Report.txt\": "
            "the lines selected for it pass 7 bytes (said once for this line)\n"
            "The cmd= line \"c\": left out for \"C:\\dir\\Report.txt\": the lines "
            "selected for it pass 7 bytes (said once for this line)\n",
            said);
}

// A pattern that runs out of matching steps selects its line neither plain
// nor negated, and says so once for the line, whatever the number of names.
TEST_F(BuildPart, PatternOutOfStepsLeavesTheLineOut) {
  // With nested ".*" groups and no "y" in a 1000-letter name, the match runs past
  // kMatchStepBudget.
  add("<n:(.*.*.*.*)y>plain");
  add("<!n:(.*.*.*.*)y>negated");
  add("<n:a*>fine");
  // Set on the table copy only, because the fixture's copy of the slot is never read here.
  table_[0].lineNumber = 3;
  std::string name(1000, 'a');
  FilterTexts texts = textsOf(kTxt0);
  texts.name = name.c_str();
  char out[64];
  testing::internal::CaptureStderr();
  buildPerFilePart(texts, out, sizeof out, table_, 2);
  EXPECT_STREQ("fine\n", out);
  buildPerFilePart(texts, out, sizeof out, table_, 2);
  EXPECT_STREQ("fine\n", out);
  std::string said = testing::internal::GetCapturedStderr();
  std::string steps = std::to_string(kMatchStepBudget);
  // The name is quoted only up to 80 characters. Each line is reported once across both calls.
  EXPECT_EQ("Line 3 of the definition file: the filter took more than " + steps +
                " matching steps on \"" + name.substr(0, 80) +
                "\" and the line was left out (said once for this line)\n"
                "The cmd= line \"negated\": the filter took more than " + steps +
                " matching steps on \"" + name.substr(0, 80) +
                "\" and the line was left out (said once for this line)\n",
            said);
}

TEST_F(BuildPart, FileInfoFetchedOnlyWhenNotComputed) {
  add("<D:>folder");
  FilterTexts texts = textsOf(kTxt0);
  // A path that does not exist, so a fetched record cannot be a folder.
  texts.path = "/no/such/zelk/entry";
  // Already computed: the record is trusted as it is.
  setEntry(withType(kFolder));
  char out[64];
  // The computed record says Folder, so "<D:>" selects without touching the path.
  buildPerFilePart(texts, out, sizeof out, table_, 0);
  EXPECT_STREQ("folder\n", out);
  // Not computed: the size and kind tests fetch it for the entry's path.
  fileInfo.computed = 0;
  buildPerFilePart(texts, out, sizeof out, table_, 0);
  // Once fetched for the missing path, the kind is no longer a folder, and computed shows that the
  // fetch happened.
  EXPECT_STREQ("", out);
  EXPECT_NE(0, fileInfo.computed);
}

TEST_F(BuildPart, PatternTestsNeedNoFileInfo) {
  add("<txt>L");
  add("<O:>M");
  fileInfo.computed = 0;
  char out[64];
  buildPerFilePart(textsOf(kTxt0), out, sizeof out, table_, 1);
  EXPECT_STREQ("L\nM\n", out);
  // Neither a pattern nor odd/even needs size or kind, so the record is never fetched.
  EXPECT_EQ(0, fileInfo.computed);
}

TEST_F(BuildPart, DebugLines) {
  add("plain");
  add("<txt>pattern");
  add("<!s:1024>size");
  add("<!i:3 - 4>index");
  add("<q:x>unknown");
  // Debug output goes to standard output, two lines per slot: line, topic and test number, then
  // the filter argument.
  settings.debugMode = 'd';
  char out[128];
  testing::internal::CaptureStdout();
  buildPerFilePart(textsOf(kTxt0), out, sizeof out, table_, 4);
  std::string printed = testing::internal::GetCapturedStdout();
  // Lines without an argument print "(null)". The unknown topic q has test -1 and is not selected,
  // so "unknown" is missing from out. The index 0 lies outside 3–4, and the size 100 is below
  // 1024, so both negated lines are selected.
  EXPECT_EQ(
      "[DEBUG-Prepare] Line 0 Topic * Test 0\n"
      "[DEBUG-Prepare] Filter (null)\n"
      "[DEBUG-Prepare] Line 1 Topic e Test 1\n"
      "[DEBUG-Prepare] Filter (null)\n"
      "[DEBUG-Prepare] Line 2 Topic < Test 20\n"
      "[DEBUG-Prepare] Filter 1024\n"
      "[DEBUG-Prepare] Line 3 Topic j Test 30\n"
      "[DEBUG-Prepare] Filter 3 - 4\n"
      "[DEBUG-Prepare] Line 4 Topic q Test -1\n"
      "[DEBUG-Prepare] Filter x\n",
      printed);
  EXPECT_STREQ("plain\npattern\nsize\nindex\n", out);
}

TEST_F(BuildPart, QuietWithoutDebugMode) {
  add("<txt>pattern");
  char out[64];
  testing::internal::CaptureStdout();
  // Runs with the settings as SetUp left them, without setting debug mode, and expects nothing on
  // standard output.
  buildPerFilePart(textsOf(kTxt0), out, sizeof out, table_, 0);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

}  // namespace
