#include "filters/pattern.h"

#include <string.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  const char* name;
  std::string pattern;
  std::string subject;  // the terminator after it is part of the case
  int flags;
  int expected;
};

const int kFold = kIgnoreCase;

std::string manyOf(const char* unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

const MatchCase kMatchCases[] = {
    // Plain bytes, search and anchors.
    {"empty_pattern", "", "abc", 0, 0},
    {"empty_pattern_empty_subject", "", "", 0, 0},
    {"search_ends_after_match", "b", "abc", 0, 2},
    {"no_match", "x", "abc", 0, -1},
    {"caret_pins_start", "^b", "abc", 0, -1},
    {"dollar_at_end", "c$", "abc", 0, 3},
    {"dollar_not_at_end", "b$", "abc", 0, -1},
    {"whole_text_folded", "^(txt)$", "TXT", kFold, 3},
    {"whole_text_case_matters", "^(txt)$", "TXT", 0, -1},
    {"dot_star_inside", "^(a.*z)$", "abcz", kFold, 4},
    {"dot_star_trailing_byte", "^(a.*z)$", "abczx", kFold, -1},
    {"branches_second", "^(xxx|yyy)$", "yyy", kFold, 3},
    {"branches_not_both", "^(xxx|yyy)$", "xxxyyy", kFold, -1},
    {"branches_folded", "^(A|B|E)$", "b", kFold, 1},
    {"top_level_branches", "cat|dog", "hotdog", 0, 6},
    // Only the last branch may win with an empty match.
    {"empty_first_branch_skipped", "(|a)b", "ab", 0, 2},
    {"empty_last_branch_counts", "^(a|)$", "", 0, 0},
    // Folding applies to plain bytes only, and only A to Z.
    {"fold_ascii_only", "\xC4", "\xE4", kFold, -1},
    {"hex_escape_exact", "\\x41", "A", kFold, 1},
    {"hex_escape_not_folded", "\\x41", "a", kFold, -1},
    {"hex_escape_lower_digits", "\\x4a", "J", 0, 1},
    // Escapes.
    {"escape_digit", "\\d\\d", "a12", 0, 3},
    {"escape_space", "\\s", "a\tb", 0, 2},
    {"escape_non_space", "^\\S", " a", 0, -1},
    {"escape_controls", "\\b\\f\\n\\r\\t\\v", "\b\f\n\r\t\v", 0, 6},
    {"escape_literal_dot", "a\\.b", "axb", 0, -1},
    {"escape_literal_metas", "\\^\\$\\(\\)\\[\\]\\*\\+\\?\\|\\\\",
     "^$()[]*+?|\\", 0, 11},
    {"escape_not_folded", "\\|", "|", kFold, 1},
    // Quantifiers.
    {"plus_greedy", "a+", "aaa", 0, 3},
    {"plus_lazy", "a+?", "aaa", 0, 1},
    {"star_greedy_backtracks", "a.*b", "axbxb", 0, 5},
    {"star_lazy", "a.*?b", "axbxb", 0, 3},
    {"star_zero_times", "xa*y", "xy", 0, 2},
    {"star_rest_must_match", "xa*y", "xaaz", 0, -1},
    {"plus_needs_one", "xa+y", "xy", 0, -1},
    {"question_takes_one", "ab?c", "abc", 0, 3},
    {"question_takes_none", "ab?c", "ac", 0, 2},
    {"question_no_backtracking", "^(a?a)$", "a", 0, -1},
    // Groups.
    {"group_repeated", "(ab)+c", "ababc", 0, 5},
    {"group_backtracks_for_rest", "^(a.*)b$", "aab", 0, 3},
    // A group takes the first branch, in written order, after which the
    // rest of the pattern matches; a later branch when an earlier one fits
    // but leaves the rest nothing to match.
    {"group_later_branch_when_rest_fails", "(x|xy)z", "xyz", 0, 3},
    {"group_later_branch_when_first_fails", "(xy|x)z", "xz", 0, 2},
    {"group_first_fitting_branch_wins", "(x|xy)y*", "xyy", 0, 3},
    {"branch_longer_extension", "^(doc|docx)$", "docx", kFold, 4},
    {"branch_longer_extension_short", "^(doc|docx)$", "doc", kFold, 3},
    {"branch_html", "^(htm|html)$", "HTML", kFold, 4},
    {"branch_in_nested_group", "^((doc|docx))$", "docx", kFold, 4},
    {"branch_then_group", "^((a|ab)(c|bcd))$", "abcd", 0, 4},
    {"empty_branch_first_when_rest_needs_it", "^(a(|b)c)$", "ac", 0, 2},
    // The rest that decides is the whole rest of the pattern, not only the
    // part of it up to the end of the enclosing group.
    {"branch_rest_fits_but_end_does_not", "^((b|.+).)$", "baaaab", 0, 6},
    {"branch_name_repeats_extension", "^((a|a.*)\\.txt)$", "a.txt.txt", kFold,
     9},
    {"lazy_run_ending_branch_grows_for_rest", "^((a.*?|x)b)$", "axxb", 0, 4},
    // "*" keeps its longest run after which the rest matches, and tries no
    // repetition at all only when no run fits.
    {"star_keeps_longest_run", "^(A.*Z)$", "AzZ", kFold, 3},
    {"star_keeps_longest_run_dot", "^(.*\\.txt)$", ".txt.txt", kFold, 8},
    {"star_keeps_longest_run_x", "^(.*x)$", "xbox", kFold, 4},
    {"star_keeps_longest_run_s", "^(.*s)$", "sales", kFold, 5},
    {"star_zero_runs_when_none_fits", "^(a.*b)$", "ab", 0, 2},
    {"star_longest_in_search", "a.*z", "azzz", 0, 4},
    {"nested_groups", "^((a|b)(c|d))e$", "bce", 0, 3},
    // "^" is relative to the attempt; only a leading one limits the search.
    {"caret_in_group_each_start", "(^a)", "ba", 0, 2},
    // Sets.
    {"set_member", "[abc]", "xxb", 0, 3},
    {"set_range_folded", "[a-c]", "B", kFold, 1},
    {"set_range_case_matters", "[a-c]", "B", 0, -1},
    {"set_negated", "[^abc]", "abcd", 0, 4},
    {"set_escape", "[\\d]", "x5", 0, 2},
    {"set_dollar_never", "[$]", "$", 0, -1},
    {"set_dot_any", "[.]", "q", 0, 1},
    {"set_bar_no_match", "[|]", "|", 0, -1},
    {"set_negated_bar", "[^|]", "|", 0, 1},
    {"set_caret_later_is_byte", "[a^]", "^", 0, 1},
    {"set_empty", "[]", "q", 0, -1},
    {"set_empty_negated", "[^]", "q", 0, 1},
    {"set_unterminated_at_end", "x[ab", "xb", 0, 2},
    {"set_dash_first_is_byte", "[-a]", "-", 0, 1},
    {"set_dash_last_is_byte", "[a-]", "-", 0, 1},
    // Range bounds compare as signed bytes: 0x80..0x7F spans everything and
    // a..0xFF spans nothing.
    {"set_signed_range_wide", "[\x80-\x7f]", "\xC4", 0, 1},
    {"set_signed_range_wide_ascii", "[\x80-\x7f]", "A", 0, 1},
    {"set_signed_range_empty", "[a-\xff]", "b", 0, -1},
    // A set is tested against the terminating byte at the end of the subject.
    {"negated_set_past_end", "[^a]", "", 0, 1},
    {"negated_set_one_past", "x[^a]", "x", 0, 2},
    {"set_at_end_no_match", "x[a]", "x", 0, -1},
    // Inside a group tried on a shorter piece, the byte after the piece is
    // the rest's, never the set's.
    {"set_stops_at_the_end_of_a_group_piece", "^(([a-z]*)y)$", "aaa", 0, -1},
    {"set_in_group_before_rest", "^(([a-z]*)y)$", "aay", 0, 3},
    // Error codes.
    {"quantifier_first", "*a", "a", 0, -2},
    {"quantifier_alone", "+", "a", 0, -2},
    {"quantifier_after_bar", "a|?", "b", 0, -2},
    // A doubled star reaches the second star only as the rest of the piece,
    // where its -2 turns into a plain failure of the repetition.
    {"double_star_is_no_match", "a**", "aa", 0, -1},
    {"unclosed_group", "(a", "a", 0, -3},
    {"stray_close", "a)", "a", 0, -3},
    {"empty_group", "()", "a", 0, -1},
    {"empty_group_inside", "a()b", "ab", 0, -1},
    // A later branch counts its groups from the bracket it belongs to, so
    // "(bbb|c)" is walked with the length of "a*" and lands on its "|".
    {"bar_as_operand", "^(a*)|(bbb|c)", "x", 0, -4},
    {"bad_escape", "\\q", "q", 0, -6},
    {"escape_at_end", "a\\", "a", 0, -6},
    {"hex_one_digit", "\\x4", "A", 0, -6},
    {"hex_not_digits", "\\xg1", "A", 0, -6},
    {"set_escape_past_end", "[a\\", "a", 0, -5},
    {"set_hex_past_end", "[\\x4", "a", 0, -5},
    {"branches_100_ok", manyOf("|", 100), "a", 0, 0},
    {"branches_101", manyOf("|", 101), "a", 0, -8},
    {"groups_99_ok", manyOf("(", 99) + "a" + manyOf(")", 99), "a", 0, 1},
    {"groups_100", manyOf("(", 100), "a", 0, -9},
    {"scan_errors_before_subject", "(", "", 0, -3},
    // Backtracking is bounded: remembered states give the exact answer
    // where quantifiers run over each other on file-name lengths ...
    {"stars_no_match_200_bytes", "^(.*.*.*.*x)$", manyOf("a", 200), kFold, -1},
    {"stars_match_200_bytes", "^(.*.*.*.*x)$", manyOf("a", 199) + "x", kFold,
     200},
    {"underscores_255_bytes", "^(.*_.*_.*\\.jpg)$",
     "IMG" + manyOf("_a", 124) + ".png", kFold, -1},
    {"underscores_255_bytes_match", "^(.*_.*_.*\\.jpg)$",
     "IMG" + manyOf("_a", 124) + ".jpg", kFold, 255},
    // Grouped quantifiers, as filters write them ("<n:(.*)_(.*)\.jpg>"),
    // are exact on names up to a list line's length.
    {"grouped_underscores_207_bytes", "^((.*)_(.*)\\.jpg)$",
     "IMG" + manyOf("_a", 100) + ".png", kFold, -1},
    {"grouped_underscores_299_bytes", "^((.*)_(.*)\\.jpg)$",
     "IMG" + manyOf("_a", 146) + ".png", kFold, -1},
    {"grouped_underscores_999_bytes", "^((.*)_(.*)\\.jpg)$",
     "IMG" + manyOf("_a", 496) + ".png", kFold, -1},
    {"grouped_underscores_999_bytes_match", "^((.*)_(.*)\\.jpg)$",
     "IMG" + manyOf("_a", 496) + ".JPG", kFold, 999},
    {"three_groups_167_bytes", "^((.*)_(.*)_(.*)\\.jpg)$",
     "IMG" + manyOf("_a", 80) + ".png", kFold, -1},
    {"three_groups_1023_bytes", "^((.*)_(.*)_(.*)\\.jpg)$",
     "IMG" + manyOf("_a", 506) + "abcd.png", kFold, -1},
    {"three_groups_1023_bytes_match", "^((.*)_(.*)_(.*)\\.jpg)$",
     "IMG" + manyOf("_a", 506) + "abcd.jpg", kFold, 1023},
    {"grouped_pluses_999_bytes", "^((.+)_(.+)\\.jpg)$",
     "IMG" + manyOf("_a", 496) + ".png", kFold, -1},
    {"grouped_stars_300_bytes", "^((.*.*.*.*)y)$", manyOf("a", 300), kFold,
     -1},
    // A group whose match depends on where its piece ends ("$", "?") is
    // still tried on shorter pieces, one byte at a time.
    {"group_end_anchor_on_shorter_piece", "^((a$)x)", "ax", 0, 2},
    {"group_optional_on_shorter_piece", "^((ab?)b)$", "ab", 0, 2},
    // ... and the step budget gives up on what they cannot bound.
    {"budget_exhausted", "^((.*.*.*.*)y)$", manyOf("a", 1000), kFold,
     kMatchBudgetExhausted},
};

void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << "\"" << c.pattern.substr(0, 60) << "\" on \"" << c.subject.substr(0, 60)
      << "\"";
}

class MatchTable : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchTable, Result) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(c.expected,
            matchPattern(c.pattern.c_str(), c.subject.c_str(),
                         (int)c.subject.size(), nullptr, 0, c.flags))
      << "pattern \"" << c.pattern << "\" on \"" << c.subject << "\"";
}

INSTANTIATE_TEST_SUITE_P(Pattern, MatchTable, testing::ValuesIn(kMatchCases),
                         [](const testing::TestParamInfo<MatchCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Pattern, NegativeSubjectLengthIsNoMatch) {
  EXPECT_EQ(-1, matchPattern("", "abc", -1, nullptr, 0, 0));
}

TEST(Pattern, SubjectLengthLimitsTheMatch) {
  // Only the first two bytes are the subject; the third is never compared.
  EXPECT_EQ(-1, matchPattern("c", "abc", 2, nullptr, 0, 0));
  EXPECT_EQ(2, matchPattern("b", "abc", 2, nullptr, 0, 0));
}

TEST(Pattern, CapturesRecordNonEmptyGroups) {
  PatternCapture caps[3] = {{nullptr, -5}, {nullptr, -5}, {nullptr, -5}};
  const char* subject = "xaab";
  EXPECT_EQ(4, matchPattern("(a+)(b)(c?)", subject, 4, caps, 3, 0));
  EXPECT_EQ(subject + 1, caps[0].start);
  EXPECT_EQ(2, caps[0].length);
  EXPECT_EQ(subject + 3, caps[1].start);
  EXPECT_EQ(1, caps[1].length);
  // The empty third group leaves its slot alone.
  EXPECT_EQ(nullptr, caps[2].start);
  EXPECT_EQ(-5, caps[2].length);
}

TEST(Pattern, CaptureTableTooSmall) {
  PatternCapture caps[1];
  EXPECT_EQ(-7, matchPattern("(a)(b)", "ab", 2, caps, 1, 0));
  // A table of size 0 is no table.
  EXPECT_EQ(2, matchPattern("(a)(b)", "ab", 2, caps, 0, 0));
}

TEST(Pattern, BudgetBoundsMatchesWithCaptures) {
  // With a capture table no state is remembered (captures are a side effect
  // of the path), so only the budget ends this one.
  std::string subject = manyOf("a", 60);
  PatternCapture caps[1];
  EXPECT_EQ(kMatchBudgetExhausted,
            matchPattern("^(.*.*.*.*.*.*x)$", subject.c_str(),
                         (int)subject.size(), caps, 1, 0));
  // A match that fits the budget still records its groups.
  EXPECT_EQ(4, matchPattern("^(.*.*x)$", "aaax", 4, caps, 1, 0));
  EXPECT_EQ(4, caps[0].length);
}

TEST(Pattern, RememberedStatesDoNotLeakIntoTheNextMatch) {
  // The same pattern, long enough to remember states, on two subjects in
  // turn: each answer is its own.
  std::string miss = manyOf("a", 120);
  std::string hit = manyOf("a", 119) + "x";
  const char* pattern = "^(.*.*.*x)$";
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(-1, matchPattern(pattern, miss.c_str(), (int)miss.size(),
                               nullptr, 0, 0));
    EXPECT_EQ(120, matchPattern(pattern, hit.c_str(), (int)hit.size(),
                                nullptr, 0, 0));
  }
}

TEST(Pattern, SetAtEndReadsOnlyTheTerminator) {
  // The subject buffer holds exactly the subject and its terminator, so a
  // memory checker would catch any read beyond the one the set makes.
  char* subject = new char[2];
  memcpy(subject, "x", 2);
  EXPECT_EQ(2, matchPattern("x[^a]", subject, 1, nullptr, 0, 0));
  EXPECT_EQ(2, matchPattern("x[^a]*", subject, 1, nullptr, 0, 0));
  delete[] subject;
}

}  // namespace
