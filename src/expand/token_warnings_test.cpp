/*
 * Runs the warning functions between startTokenWarnings and stopTokenWarnings while gtest captures
 * standard error, then compares the captured text with one expected message line per reported
 * token. Each helper starts anew, which clears the reported set, so every case is independent;
 * OncePerRun shows that within a single start a token is told only once across calls.
 */
#include "expand/token_warnings.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// tokenStartBytes lists the bytes that may follow a "$" and count as a token.
std::string told(const char* tokenStartBytes, const char* text) {
  ByteSet starts;
  starts.clear();
  for (const char* c = tokenStartBytes; *c; ++c) starts.add(*c);
  startTokenWarnings(starts);
  testing::internal::CaptureStderr();
  warnUnknownTokens(text);
  std::string result = testing::internal::GetCapturedStderr();
  stopTokenWarnings();
  return result;
}

std::string line(const char* token) {
  return std::string("\"") + token +
         "\" is no token and is written as it stands (\"$$\" writes a \"$\")\n";
}

// "$$$N" reports "$N" because the pair is consumed first; "a $ b" reports "$ " since a blank
// begins no token; "cost 5$" reports nothing because the text ends after the "$".
TEST(TokenWarnings, Cases) {
  struct Case {
    const char* name;
    const char* starts;
    const char* text;
    std::string expected;
  } cases[] = {
      {"known_tokens", "fdn", "ren $f $d_$n", ""},
      {"typo", "fdn", "ren $f $d_$N", line("$N")},
      {"once_per_text", "f", "$N $N $x $N", line("$N") + line("$x")},
      {"double_dollar_is_literal", "f", "$$N $$$$x", ""},
      {"dollar_after_pair", "f", "$$$N", line("$N")},
      {"dollar_at_end", "f", "cost 5$", ""},
      {"dollar_and_blank", "f", "a $ b", line("$ ")},
      {"adjacent_tokens", "fn", "$f$n$Q", line("$Q")},
      {"no_dollar", "f", "copy a b", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, told(c.starts, c.text)) << c.name;
}

std::string toldForFilter(const char* tokenStartBytes, const char* filter) {
  ByteSet starts;
  starts.clear();
  for (const char* c = tokenStartBytes; *c; ++c) starts.add(*c);
  startTokenWarnings(starts);
  testing::internal::CaptureStderr();
  warnUnknownFilterTokens(filter, strlen(filter));
  std::string result = testing::internal::GetCapturedStderr();
  stopTokenWarnings();
  return result;
}

TEST(TokenWarnings, FilterCases) {
  struct Case {
    const char* name;
    const char* filter;
    std::string expected;
  } cases[] = {
      {"escaped_dollar", "<n:.*\\$.*>", ""},
      {"anchor_before_close", "<n:.*txt$>", ""},
      {"anchor_before_bar_and_bracket", "<n:(a$|b$)>", ""},
      {"parameter_token", "<1$1>", ""},
      {"pair", "<n:a$$Q>", ""},
      {"slip_in_expression", "<n:a$Qb>", line("$Q")},
      {"dollar_at_start", "<$R>", line("$R")},
  };
  // Only "1" is a known start here, so "<1$1>" is clean, and each other case stays silent because
  // of the pair, the backslash or the anchor rule.
  for (const Case& c : cases) EXPECT_EQ(c.expected, toldForFilter("1", c.filter)) << c.name;
}

TEST(TokenWarnings, SilentUntilStarted) {
  // Stopping first makes the check independent of whatever state earlier tests left behind.
  stopTokenWarnings();
  testing::internal::CaptureStderr();
  warnUnknownTokens("$N");
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// Each text is told once over the whole run, not once per call.
TEST(TokenWarnings, OncePerRun) {
  ByteSet starts;
  starts.clear();
  startTokenWarnings(starts);
  testing::internal::CaptureStderr();
  warnUnknownTokens("$N");
  warnUnknownTokens("x $N");
  EXPECT_EQ(line("$N"), testing::internal::GetCapturedStderr());
  stopTokenWarnings();
}

}  // namespace
