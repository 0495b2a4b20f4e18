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

// Characters for the UTF-8 rows, spelled as bytes.
const std::string kAlpha = "\xCE\xB1";         // U+03B1
const std::string kBeta = "\xCE\xB2";          // U+03B2
const std::string kOmega = "\xCF\x89";         // U+03C9
const std::string kCapitalAlpha = "\xCE\x91";  // U+0391
const std::string kDe = "\xD0\xB4";            // U+0434
const std::string kCapitalDe = "\xD0\x94";     // U+0414
const std::string kZhe = "\xD0\xB6";           // U+0436
const std::string kCyrillicA = "\xD0\xB0";     // U+0430
const std::string kYa = "\xD1\x8F";            // U+044F
const std::string kSun = "\xE6\x97\xA5";       // U+65E5
const std::string kBook = "\xE6\x9C\xAC";      // U+672C
const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600
const std::string kEAcute = "\xC3\xA9";        // U+00E9
const std::string kCapitalEAcute = "\xC3\x89";  // U+00C9
const std::string kAGrave = "\xC3\xA0";        // U+00E0
const std::string kCapitalAGrave = "\xC3\x80";  // U+00C0
const std::string kThorn = "\xC3\xBE";         // U+00FE
const std::string kCapitalThorn = "\xC3\x9E";  // U+00DE
const std::string kTimes = "\xC3\x97";         // U+00D7
const std::string kDivide = "\xC3\xB7";        // U+00F7
const std::string kYDiaeresis = "\xC3\xBF";    // U+00FF
const std::string kFullwidthOne = "\xEF\xBC\x91";  // U+FF11

const int kUtf8 = kUtf8Text;
const int kUtf8Fold = kUtf8Text | kIgnoreCase;

const MatchCase kUtf8Cases[] = {
    // "." takes one character, however many bytes it has; results are
    // byte offsets.
    {"dot_greek", "^(.)$", kAlpha, kUtf8, 2},
    {"dot_cyrillic", "^(.)$", kZhe, kUtf8, 2},
    {"dot_cjk", "^(.)$", kSun, kUtf8, 3},
    {"dot_emoji", "^(.)$", kSmile, kUtf8, 4},
    {"dots_mixed_widths", "^(...)$", "a" + kSun + kSmile, kUtf8Fold, 8},
    {"dot_is_not_two_characters", "^(..)$", kSun, kUtf8, -1},
    {"search_ends_in_bytes", kBook, kSun + kBook + "x", kUtf8, 6},
    {"dot_star_extension", "^(.*\\.txt)$", kSun + kBook + ".TXT", kUtf8Fold, 10},
    // A quantifier repeats the whole character before it.
    {"plus_whole_character", "^(" + kEAcute + "+)$", kEAcute + kEAcute, kUtf8, 4},
    {"question_whole_character", "^(" + kSun + "?" + kBook + ")$", kBook, kUtf8, 3},
    {"star_emoji_run", "^(.*" + kSmile + ")$", kSmile + kSmile + "a" + kSmile, kUtf8,
     13},
    {"branches_cjk", "^((" + kSun + "|" + kBook + ")+)$", kSun + kBook + kSun, kUtf8, 9},
    {"group_shortened_by_characters", "^((.*)" + kBook + ")$", kSun + kBook, kUtf8, 6},
    {"two_groups_split_characters", "^((.+)(.+))$", kSun + kBook, kUtf8, 6},
    // Sets hold characters; ranges compare code points.
    {"set_member_greek", "[" + kAlpha + kBeta + "]", "x" + kBeta, kUtf8, 3},
    {"set_range_greek", "^([" + kAlpha + "-" + kOmega + "])$", kBeta, kUtf8, 2},
    {"set_range_excludes_cyrillic", "^([" + kAlpha + "-" + kOmega + "])$", kDe,
     kUtf8, -1},
    {"set_range_excludes_ascii", "^([" + kAlpha + "-" + kOmega + "])$", "a", kUtf8, -1},
    {"set_range_cyrillic_run",
     "^([" + kCyrillicA + "-" + kYa + "]+)$", kDe + kZhe + kYa, kUtf8, 6},
    {"set_range_in_group_before_rest",
     "^(([" + kAlpha + "-" + kOmega + "]*)y)$", kAlpha + kBeta + "y", kUtf8, 5},
    {"set_negated_takes_cjk", "^([^a])$", kSun, kUtf8, 3},
    {"set_negated_takes_emoji", "^(x[^a]y)$", "x" + kSmile + "y", kUtf8, 6},
    {"set_negated_excludes_member", "^([^" + kSun + "])$", kSun, kUtf8, -1},
    {"set_negated_past_end", "x[^a]", "x", kUtf8, 2},
    {"set_range_folded_ascii", "[a-c]", "B", kUtf8Fold, 1},
    // Folding: ASCII letters and U+00C1..U+00DA, as the ANSI fold of bytes
    // 0xC1..0xDA; no other letter.
    {"fold_e_acute_capital_subject", "^(" + kEAcute + ")$", kCapitalEAcute, kUtf8Fold, 2},
    {"fold_e_acute_capital_pattern", "^(" + kCapitalEAcute + ")$", kEAcute, kUtf8Fold,
     2},
    {"fold_e_acute_needs_flag", "^(" + kEAcute + ")$", kCapitalEAcute, kUtf8, -1},
    {"fold_e_acute_in_set", "^([" + kEAcute + "])$", kCapitalEAcute, kUtf8Fold, 2},
    {"fold_times_with_divide", "^(" + kTimes + ")$", kDivide, kUtf8Fold, 2},
    {"no_fold_a_grave", "^(" + kAGrave + ")$", kCapitalAGrave, kUtf8Fold, -1},
    {"no_fold_thorn", "^(" + kThorn + ")$", kCapitalThorn, kUtf8Fold, -1},
    {"no_fold_greek", "^(" + kAlpha + ")$", kCapitalAlpha, kUtf8Fold, -1},
    {"no_fold_cyrillic", "^(" + kDe + ")$", kCapitalDe, kUtf8Fold, -1},
    {"ascii_fold_unchanged", "^(txt)$", "TXT", kUtf8Fold, 3},
    {"ascii_branches_unchanged", "^(A|B|E)$", "b", kUtf8Fold, 1},
    // Escapes: the classes are ASCII; "\x" names a code point.
    {"non_space_takes_cjk", "^(\\S)$", kSun, kUtf8, 3},
    {"space_not_cjk", "\\s", kSun, kUtf8, -1},
    {"digit_ascii_only", "\\d", kFullwidthOne, kUtf8, -1},
    {"hex_escape_code_point", "^(\\xE9)$", kEAcute, kUtf8, 2},
    {"hex_escape_not_folded", "^(\\xE9)$", kCapitalEAcute, kUtf8Fold, -1},
    // A byte that begins no valid sequence is a character of its own.
    {"invalid_byte_is_one_character", "^(.)$", "\xFF", kUtf8, 1},
    {"truncated_sequence_at_end", "^(.)$", "\xC3", kUtf8, 1},
    {"truncated_three_bytes_are_two", "^(..)$", "\xE6\x97", kUtf8, 2},
    {"truncated_three_bytes_not_one", "^(.)$", "\xE6\x97", kUtf8, -1},
    {"overlong_form_is_two", "^(..)$", "\xC0\x80", kUtf8, 2},
    {"surrogate_is_three", "^(...)$", "\xED\xA0\x80", kUtf8, 3},
    {"lead_then_ascii", "^(..)$", "\xC3(", kUtf8, 2},
    {"invalid_pattern_byte_matches_itself", "^(\xFF)$", "\xFF", kUtf8, 1},
    {"invalid_byte_is_not_its_code_point", "^(\xFF)$", kYDiaeresis, kUtf8Fold, -1},
    {"invalid_pattern_byte_repeated", "^(\xC3*)$", "\xC3\xC3", kUtf8, 2},
    // A byte inside a sequence is never matched on its own.
    {"no_match_inside_sequence", "\x89", kCapitalEAcute, kUtf8, -1},
    {"no_match_lead_byte_alone", "^(\xC3.)$", kCapitalEAcute, kUtf8, -1},
    // Remembered states and runs walked back by characters.
    {"stars_no_match_greek", "^(.*.*.*.*x)$", manyOf("\xCE\xB1", 40), kUtf8Fold, -1},
    {"stars_match_greek", "^(.*.*.*.*x)$", manyOf("\xCE\xB1", 40) + "X", kUtf8Fold,
     81},
    {"underscores_cjk_match", "^(.*_.*\\.jpg)$", manyOf("\xE6\x97\xA5_", 150) + kBook +
     ".jpg", kUtf8Fold, 607},
    {"underscores_cjk_no_match", "^(.*_.*\\.jpg)$", manyOf("\xE6\x97\xA5_", 150) +
     kBook + ".png", kUtf8Fold, -1},
    {"grouped_underscores_emoji", "^((.*)_(.*)\\.jpg)$",
     manyOf("\xF0\x9F\x98\x80_", 120) + ".jpg", kUtf8Fold, 604},
    // A run is walked back by whole characters: the last byte of "\xC3\x89"
    // is no place for what follows the run to start.
    {"run_end_not_inside_sequence", "^((.*)\x89)$", kSun + kCapitalEAcute, kUtf8, -1},
    // Unanchored, the later starts run on remembered runs.
    {"run_end_not_inside_sequence_long", "(.*)\x89$",
     manyOf("\xE6\x97\xA5", 60) + kCapitalEAcute, kUtf8, -1},
    {"run_end_invalid_byte_long", "(.*)\x89$",
     manyOf("\xE6\x97\xA5", 60) + "\x89", kUtf8, 181},
    // The same bytes in ANSI mode: one byte at a time, as always.
    {"ansi_dot_greek", "^(.)$", kAlpha, kFold, -1},
    {"ansi_dots_greek", "^(..)$", kAlpha, kFold, 2},
    {"ansi_set_member_greek", "[" + kAlpha + kBeta + "]", "x" + kBeta, 0, 2},
    {"ansi_plus_last_byte", "^(" + kEAcute + "+)$", kEAcute + kEAcute, 0, -1},
    {"ansi_match_inside_sequence", "\x89", kCapitalEAcute, 0, 2},
    {"ansi_no_fold_e_acute", "^(" + kEAcute + ")$", kCapitalEAcute, kFold, -1},
    {"ansi_hex_escape_byte", "^(\\xE9)$", "\xE9", kFold, 1},
};

class Utf8MatchTable : public testing::TestWithParam<MatchCase> {};

TEST_P(Utf8MatchTable, Result) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(c.expected,
            matchPattern(c.pattern.c_str(), c.subject.c_str(),
                         (int)c.subject.size(), nullptr, 0, c.flags));
}

// With a capture table nothing is remembered and runs are not walked back:
// the answer computed in full must be the same.
TEST_P(Utf8MatchTable, SameComputedInFull) {
  const MatchCase& c = GetParam();
  PatternCapture caps[100];
  EXPECT_EQ(c.expected,
            matchPattern(c.pattern.c_str(), c.subject.c_str(),
                         (int)c.subject.size(), caps, 100, c.flags));
}

INSTANTIATE_TEST_SUITE_P(Pattern, Utf8MatchTable, testing::ValuesIn(kUtf8Cases),
                         [](const testing::TestParamInfo<MatchCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Pattern, Utf8CapturesAreInBytes) {
  PatternCapture caps[1] = {{nullptr, -5}};
  std::string subject = "x" + kEAcute + kEAcute;
  EXPECT_EQ(5, matchPattern("(\xC3\xA9+)", subject.c_str(), (int)subject.size(), caps,
                            1, kUtf8Text));
  EXPECT_EQ(subject.c_str() + 1, caps[0].start);
  EXPECT_EQ(4, caps[0].length);
}

TEST(Pattern, Utf8NeverReadsPastTheTerminator) {
  // A lead byte last in the subject, and one last in the pattern: the
  // buffers hold exactly the text and its terminator.
  char* subject = new char[3];
  memcpy(subject, "a\xF0", 3);
  char* pattern = new char[4];
  memcpy(pattern, "a.\xE6", 4);
  EXPECT_EQ(2, matchPattern("^(a.)$", subject, 2, nullptr, 0, kUtf8Text));
  EXPECT_EQ(-1, matchPattern(pattern, subject, 2, nullptr, 0, kUtf8Text));
  EXPECT_EQ(3, matchPattern("a.[^x]", subject, 2, nullptr, 0, kUtf8Text));
  delete[] pattern;
  delete[] subject;
}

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
