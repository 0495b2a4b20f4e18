/*
 * Checks splitCommandLine against a table of lines and the words the runtime would give for them,
 * and checks that it stops at the capacity. The function cuts words in place, so split hands it a
 * writable, null-terminated copy of each line and turns the stored pointers back into strings.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& line, int capacity = 64) {
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  // Every slot starts null, one more than capacity; when fewer words than capacity come back, the
  // slot after the last word must be null.
  std::vector<char*> argv((size_t)capacity + 1, nullptr);
  int count = splitCommandLine(text.data(), argv.data(), capacity);
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(argv[i]);
  if (count < capacity) {
    EXPECT_EQ(nullptr, argv[count]) << line;
  }
  return words;
}

struct SplitCase {
  const char* name;
  const char* line;
  std::vector<std::string> words;
};

class CommandLineSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GivesTheRuntimesWords) {
  EXPECT_EQ(GetParam().words, split(GetParam().line)) << GetParam().line;
}

// Example, two_backslashes_quote_toggles: the two backslashes before the quote give one backslash,
// the quote opens a run that keeps the blank, and the closing quote ends it, so the word is a\b c.
const SplitCase kSplitCases[] = {
    {"plain_words", "zelk -kx list.lst copy $f D:\\B\xC3\xBCro\\",
     {"zelk", "-kx", "list.lst", "copy", "$f", "D:\\B\xC3\xBCro\\"}},
    {"blanks_and_tabs", "zelk  a\t\tb \t", {"zelk", "a", "b"}},
    {"program_only", "zelk.exe", {"zelk.exe"}},
    {"quoted_program_with_blank", "\"C:\\Program Files\\zelk.exe\" a", {"C:\\Program Files\\zelk.exe", "a"}},
    {"program_backslash_before_quote", "\"C:\\z\\\\\" a", {"C:\\z\\\\", "a"}},
    {"program_quote_then_word", "\"C:\\z.exe\"-k l", {"C:\\z.exe", "-k", "l"}},
    {"leading_blank_no_program", " a b", {"", "a", "b"}},
    {"quotes_group", "z \"a b\" c", {"z", "a b", "c"}},
    {"quotes_inside_word", "z a\"b c\"d", {"z", "ab cd"}},
    {"empty_quoted_word", "z \"\" b", {"z", "", "b"}},
    {"unclosed_quote", "z \"a b", {"z", "a b"}},
    {"backslashes_elsewhere", "z C:\\a\\\\b\\", {"z", "C:\\a\\\\b\\"}},
    {"trailing_backslash_in_quotes", "z \"C:\\dir\\\\\" x", {"z", "C:\\dir\\", "x"}},
    {"one_backslash_quote_literal", "z a\\\"b", {"z", "a\"b"}},
    {"two_backslashes_quote_toggles", "z a\\\\\"b c\"", {"z", "a\\b c"}},
    {"three_backslashes_quote", "z a\\\\\\\"b", {"z", "a\\\"b"}},
    {"four_backslashes_quote", "z \"a\\\\\\\\\" b", {"z", "a\\\\", "b"}},
    {"quoted_dir_loses_quote_not_backslash", "z \"C:\\dir\\\"", {"z", "C:\\dir\""}},
    {"double_quote_inside_quotes", "z \"a\"\"b c\" d", {"z", "a\"b c", "d"}},
    {"double_quote_outside_quotes", "z a\"\"b c", {"z", "ab", "c"}},
    {"triple_quote", "z \"\"\"a\"\"\" b", {"z", "\"a\"", "b"}},
    {"utf8_words", "z \xCE\xB1\xCE\xB2 \"\xE6\x97\xA5 \xF0\x9F\x98\x80\"",
     {"z", "\xCE\xB1\xCE\xB2", "\xE6\x97\xA5 \xF0\x9F\x98\x80"}},
    {"empty_line", "", {""}},
};

// Each row's name becomes its test's name, so the names must stay unique and be made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineSplit, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                           return std::string(info.param.name);
                         });

// Words past the capacity are not stored and nothing is written past it.
TEST(CommandLine, StopsAtCapacity) {
  // With capacity 2 the program's word and a fill both slots and the loop stops before b; with 1
  // only the program's word is stored, and no null follows because no slot is left.
  EXPECT_EQ(std::vector<std::string>({"z", "a"}), split("z a b c", 2));
  EXPECT_EQ(std::vector<std::string>({"z"}), split("z a", 1));
}

}  // namespace
