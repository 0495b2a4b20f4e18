/*
 * Checks the expansion helpers against fixed input and expected output: replaceAll's counting and
 * capacity limit, expandGlobals over the run's startup values, the counter rows against printf,
 * the word-quoting rule, and the guard bytes placed around per-entry values and then settled. The
 * Globals fixture resets the run state and fills in dates, clipboard and file names before each
 * test, so the token tables can expect exact text. Quoting tests reset the state themselves and
 * set noQuote only at their end, because their earlier cases depend on quoting being on.
 */
#include "expand/substitute.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/run_state.h"

namespace {

std::string replaced(const char* text, size_t capacity, const char* pattern,
                     const char* replacement, int* count) {
  char buffer[256];
  // Every byte starts as '#', so after the call any byte past the capacity that is no longer '#'
  // was written by replaceAll; the check runs only when the capacity lies beyond the text's own
  // bytes.
  memset(buffer, '#', sizeof buffer);
  strcpy(buffer, text);
  *count = replaceAll(buffer, capacity, pattern, replacement);
  // Nothing may be written at or past the capacity.
  for (size_t i = capacity; i < sizeof buffer && i > strlen(text); ++i)
    if (buffer[i] != '#') ADD_FAILURE() << "byte written past capacity at " << i;
  return buffer;
}

// Capacity cases: "aXbXc" with 7 becomes "ayybXc" (6 bytes plus terminator), and the second "X"
// would need 8, so -1 keeps the first replacement; "aXb" with 5 exactly fits "ayyb" plus
// terminator, with 4 it does not; a shrinking replacement is made even when the text is already
// longer than the capacity.
TEST(ReplaceAll, Cases) {
  struct Case {
    const char* text;
    size_t capacity;
    const char* pattern;
    const char* replacement;
    const char* expected;
    int count;
  } cases[] = {
      {"a%b%c", 64, "%", "%%", "a%%b%%c", 2},
      {"%%", 64, "%", "%%", "%%%%", 2},                  // inserted text is not searched again
      {"$$$$", 64, "$$", "\x01", "\x01\x01", 2},
      {"$I$I", 64, "$I", " <", " < <", 2},
      {"no token", 64, "$f", "x", "no token", 0},
      {"aXbXc", 7, "X", "yy", "ayybXc", -1},              // second one does not fit
      {"aXb", 5, "X", "yy", "ayyb", 1},                   // exactly fills the capacity
      {"aXb", 4, "X", "yy", "aXb", -1},
      {"long-pattern", 4, "long-pattern", "", "", 1},     // shrinking always fits
      {"abc", 64, "", "x", "abc", 0},
  };
  for (const Case& c : cases) {
    int count = 0;
    EXPECT_EQ(c.expected, replaced(c.text, c.capacity, c.pattern, c.replacement, &count))
        << c.text << " / " << c.pattern;
    EXPECT_EQ(c.count, count) << c.text << " / " << c.pattern;
  }
}

class Globals : public ::testing::Test {
 protected:
  // resetRunState comes first so that counters, iniMode or noQuote from an earlier test cannot
  // change the tables; the clipboard holds "$i" to show a token inside a replaced value.
  void SetUp() override {
    resetRunState();
    strcpy(startupValues.dateTime[kDay], "07");
    strcpy(startupValues.dateTime[kMonth], "12");
    strcpy(startupValues.dateTime[kYear], "2022");
    strcpy(startupValues.dateTime[kDateYmd], "20221207");
    strcpy(startupValues.dateTime[kTimeHms], "134501");
    strcpy(startupValues.startTime, "1670417101");
    strcpy(startupValues.clipboard, "clip$i");
    strcpy(runParams.listFileName, ".\\FileList.lst");
    strcpy(runParams.listFolder, "C:\\work");
    strcpy(settings.batchFileName, "C:\\Temp\\zelk_1.cmd");
  }
  // The static 64 KiB buffer is larger than every text here, the 9004-byte one included, so the
  // capacity argument is the only limit being tested.
  std::string expand(const char* text, size_t capacity = 8192, int withCounters = 0) {
    static char buffer[65536];
    strcpy(buffer, text);
    expandGlobals(buffer, capacity, withCounters);
    return buffer;
  }
};

// "$$$$f" giving "$$f" shows each pair collapses on its own and the "f" never forms "$f"; "$c-"
// stays because counters are off by default.
TEST_F(Globals, TokenTable) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"$$", "$"},
      {"$$$$", "$$"},
      {"$$$$f", "$$f"},
      {"$$D", "$D"},
      {"$I$I", " < <"},
      {"a$Ob$Ac$Pd", "a >b>>c |d"},
      {"echo$;dir", "echo \ndir"},
      {"$p\\$d_$c-$n", "$p\\20221207_$c-$n"},  // counters stay at build time
      {"$D.$M.$Y $t $T", "07.12.2022 134501 1670417101"},
      {"$L in $l to $-", ".\\FileList.lst in C:\\work to C:\\Temp\\zelk_1.cmd"},
      {"$K", "clip$i"},  // a value is seen by later rows; no counters here
      {"$1 $* $_1", "$1 $* $_1"},  // parameters only in iniMode
      {"plain text", "plain text"},
      {"\x01", "\x01"},  // before the first "$" nothing is touched
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, expand(c.text)) << c.text;
}

TEST_F(Globals, CountersOnlyWhenAsked) {
  counters.entryIndex = 4;
  counters.fileCounter = -1;
  EXPECT_EQ("$i-$i", expand("$i-$i"));
  // The widths count the sign: fileCounter -1 gives "-001" for "$c" (width 4) and "-00000001" for
  // "$C" (width 9), while entryIndex 4 gives "4", "0004" and "000000004".
  EXPECT_EQ("4 0004 000000004 -1 -001 -00000001", expand("$i- $c- $C- $i $c $C", 8192, 1));
  // The clipboard's "$i" is expanded by the counter row that follows it.
  EXPECT_EQ("clip-1", expand("$K", 8192, 1));
}

TEST_F(Globals, ParametersInIniMode) {
  settings.iniMode = 'i';
  runParams.commandParams[1] = "a";
  runParams.commandParams[2] = "b";
  strcpy(runParams.allParams, "a b");
  strcpy(runParams.internalParams[0], "first");
  // "$_1" takes internalParams[0], one index below its digit.
  EXPECT_EQ("a b [a b] first $0", expand("$1 $2 [$*] $_1 $0"));
}

TEST_F(Globals, CapacityLeavesTokenInPlace) {
  // "ab$Y" with capacity 6: from the "$" on there are 4 bytes; "2022" plus
  // terminator needs 5 > 4, so "$Y" stays.
  EXPECT_EQ("ab$Y", expand("ab$Y", 6));
  // With capacity 7 five bytes remain from the "$", enough for "2022" and the terminator.
  EXPECT_EQ("ab2022", expand("ab$Y", 7));
  // Rows after a failed one still run.
  EXPECT_EQ("$Y07", expand("$Y$D", 5));
}

TEST_F(Globals, OverlongTextOnlyShrinks) {
  // 9000 bytes already exceed the 8192 capacity before any token is expanded.
  std::string text(9000, 'x');
  text += "$Y$D";
  std::string out = expand(text.c_str(), 8192);
  // "$D" keeps the length; "$Y" would grow past what the text had and stays.
  EXPECT_TRUE(out == std::string(9000, 'x') + "$Y07") << out.substr(9000);
}

// With capacity 3 below the text's length, a same-length replacement is still made (2 returned),
// while a growing one returns -1 and leaves the text unchanged.
TEST(ReplaceAll, TextLongerThanCapacityMayKeepItsLength) {
  char text[16] = "aXbXc";
  EXPECT_EQ(2, replaceAll(text, 3, "X", "Y"));
  EXPECT_STREQ("aYbYc", text);
  EXPECT_EQ(-1, replaceAll(text, 3, "Y", "YY"));
  EXPECT_STREQ("aYbYc", text);
}

TEST_F(Globals, MarkerInTextLongerThanCapacity) {
  char text[16] = "ab\x01" "cdefgh";
  // The marker still turns into "$" although the text is longer than the capacity, since that
  // change never makes the text longer.
  expandGlobalsAndUnmark(text, 4, 0);
  EXPECT_STREQ("ab$cdefgh", text);
}

TEST_F(Globals, UnmarkCoversWholeBuffer) {
  char buffer[64] = "\x01" "a$$";
  // The marker at the very start is unmarked, and the "$$" pair ends as a single "$".
  expandGlobalsAndUnmark(buffer, sizeof buffer, 0);
  EXPECT_STREQ("$a$", buffer);
}

// The counters are formatted without printf; they must give printf's text
// for every 32-bit value, the sign counted in the width.
TEST(Counters, SameTextAsPrintf) {
  // The values sit at the width edges (999/1000, 9999, 99999999/999999999) and at both 32-bit
  // ends; the minimum is written as -2147483647 - 1 because 2147483648 does not fit an int.
  const int32_t values[] = {0,         1,           -1,         9,          10,
                            -10,       999,         -999,       1000,       9999,
                            -9999,     12345,       99999999,   -99999999,  999999999,
                            1000000000, -1000000000, 2147483647, -2147483647 - 1};
  // row % 3 picks the format because rows 0-2 (entryIndex) and rows 3-5 (fileCounter) use the same
  // three widths.
  static const char* const kFormats[] = {"%li", "%04li", "%09li"};
  for (int32_t value : values) {
    resetRunState();
    counters.entryIndex = value;
    counters.fileCounter = value;
    char text[128] = "$i-|$c-|$C-|$i|$c|$C";
    replaceCounterTokens(text);
    std::string expected;
    for (int row = 0; row < 6; ++row) {
      char number[32];
      snprintf(number, sizeof number, kFormats[row % 3], (long)value);
      if (row > 0) expected += "|";
      expected += number;
    }
    EXPECT_EQ(expected, text) << value;
    // kCounterTextCapacity is 12: the longest text, "-2147483648", has 11 characters plus the
    // terminator.
    char one[kCounterTextCapacity];
    for (int row = 0; row < kCounterRowCount; ++row) {
      size_t length = formatCounterRow(row, one);
      EXPECT_EQ(strlen(one), length) << value << " row " << row;
    }
  }
}

TEST(Quoting, NeedsQuoting) {
  EXPECT_TRUE(needsQuoting("$f"));
  EXPECT_TRUE(needsQuoting("Parameter 1"));
  EXPECT_TRUE(needsQuoting("a\tb"));
  EXPECT_FALSE(needsQuoting("abc"));
}

// "$e", "$#S", "$#A" and "$v:" stay bare while "$#T", "$p\sub" and the parameters get quotes; in
// "$n^^&x" the doubled caret escapes only itself, so "&" is a bare operator and stays outside the
// quotes.
TEST(Quoting, WordRule) {
  resetRunState();
  struct Case {
    const char* word;
    const char* expected;
  } cases[] = {
      {"name.txt", "name.txt"},
      {"$p\\sub", "\"$p\\sub\""},
      {"$e", "$e"},
      {"$#S", "$#S"},
      {"$#A", "$#A"},
      {"$#T", "\"$#T\""},
      {"\"$f\"", "\"$f\""},
      {"$!col 1$!", "$!col 1$!"},
      {"a b", "\"a b\""},
      {"$0-", "\"$0-\""},
      {"$5", "\"$5\""},
      {"$v:", "$v:"},
      // Signs outside the word's own quotes stay outside the added ones.
      {"$f>>\"l.txt\"", "\"$f\">>\"l.txt\""},
      {"$f>>l$n", "\"$f\">>\"l$n\""},
      {">$n", ">\"$n\""},
      {"a&b", "a&b"},
      {"\"a|$f\"", "\"a|$f\""},
      {"$!a>b$!", "$!a>b$!"},
      {"$e|more", "$e|more"},
      // A sign escaped with "^" is text, not the user's redirection.
      {"$n^&more", "\"$n^&more\""},
      {"$f^>x", "\"$f^>x\""},
      {"$n^^&x", "\"$n^^\"&x"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, quoteWord(c.word)) << c.word;
  // noQuote is set only after every case, since with it the word comes back unchanged.
  settings.noQuote = 'q';
  EXPECT_STREQ("$f", quoteWord("$f"));
}

// Brackets around per-entry values outside quotes, shown as "{" and "}".
std::string shownGuards(const char* text) {
  std::string shown(text);
  for (char& c : shown) {
    if (c == kGuardOpen) c = '{';
    if (c == kGuardClose) c = '}';
  }
  return shown;
}

// "$$f" is a literal dollar followed by text, and "$$$e" a literal dollar followed by the token
// "$e"; an unclosed "$!" leaves the rest of the line unbracketed, and a caret before a value goes
// inside the brackets.
TEST(Quoting, GuardsMarkValuesOutsideQuotes) {
  resetRunState();
  struct Case {
    const char* name;
    const char* text;
    const char* guarded;
  } cases[] = {
      {"quoted tokens stay", "copy \"$f\" \"$p\\x\"", "copy \"$f\" \"$p\\x\""},
      {"bare extension", "md sorted\\$e", "md sorted\\{$e}"},
      {"levels take their digit", "x $p1 $p-2 $p+3 $p*4 $p#5 $p! $p", "x {$p1} {$p-2} {$p+3} {$p*4} {$p#5} {$p!} {$p}"},
      {"level sign without digit", "$p-x", "{$p}-x"},
      {"added quotes cancelled", "ren \"$f\" \"\"$z\"_old.$e\"", "ren \"$f\" \"\"{$z}\"_old.$e\""},
      {"each line starts unquoted", "echo \"a\n$n\"", "echo \"a\n{$n}\""},
      {"literal dollar", "echo $$f $$$e", "echo $$f $${$e}"},
      {"escaped quote", "echo ^\"$n", "echo ^\"{$n}"},
      {"caret before a value", "echo ^$n", "echo {^$n}"},
      {"expression whole", "echo $!a \"$f\"$! $n", "echo $!a \"$f\"$! {$n}"},
      {"open expression", "echo $!a $n", "echo $!a $n"},
      {"file facts and counters", "echo $#S $i $c", "echo $#S $i $c"},
  };
  for (const Case& c : cases) {
    char text[256];
    strcpy(text, c.text);
    EXPECT_EQ(0, guardEntryValues(text, sizeof text)) << c.name;
    EXPECT_EQ(c.guarded, shownGuards(text)) << c.name;
  }
  // The two guard bytes make "x $e" 6 characters, plus the terminator 7, which exceeds capacity 6,
  // so -1 is returned.
  char small[8] = "x $e";
  EXPECT_EQ(-1, guardEntryValues(small, 6));
  settings.noQuote = 'q';
  char off[16] = "md $e";
  EXPECT_EQ(0, guardEntryValues(off, sizeof off));
  EXPECT_STREQ("md $e", off);
}

TEST(Quoting, SettledGuardsQuoteOnlyWhatTheInterpreterWouldAct) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {
      {"jpg", "md s\\jpg"},
      {"jpg&del victim&rem", "md s\\\"jpg&del victim&rem\""},
      {"a b", "md s\\\"a b\""},
      {"x|y", "md s\\\"x|y\""},
      {"x<y>z", "md s\\\"x<y>z\""},
      {"x^y", "md s\\\"x^y\""},
      {"(x)", "md s\\\"(x)\""},
      {"x,y;z=w", "md s\\\"x,y;z=w\""},
      {"", "md s\\"},
  };
  for (const Case& c : cases) {
    // The value stands between the guard bytes, as guardEntryValues left it once the per-entry
    // pass has replaced the token.
    std::string text = std::string("md s\\") + kGuardOpen + c.value + kGuardClose;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    settleEntryGuards(buffer.data());
    EXPECT_STREQ(c.written, buffer.data()) << c.value;
  }
  // An opening guard with no closing one is left in place.
  char lone[] = "a\x02" "b";
  settleEntryGuards(lone);
  EXPECT_STREQ("a\x02" "b", lone);
}

}  // namespace
