#include "expand/plugin_bridge.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "common/run_state.h"
#include "expand/expand_state.h"
#include "platform/platform_testing.h"

namespace {

// Every call the fake library receives, one line each.
std::string calls;

const size_t kBigValueLength = 8000;

// Answers like the test plug-in in tests/plugin: "[expression|file]" unless
// the expression names one of the special values.
int ZELK_STDCALL fakeGetFormattedValue(char* fileName, char* expression, char* result,
                                       int resultSize) {
  char line[1200];
  snprintf(line, sizeof line, "G|%s|%s|%d\n", fileName, expression, resultSize);
  calls += line;
  if (strcmp(expression, "%Percent%") == 0) {
    strcpy(result, "50%");
  } else if (strcmp(expression, "%Dollar%") == 0) {
    strcpy(result, "$f");
  } else if (strcmp(expression, "%Again%") == 0) {
    strcpy(result, "again");
    return 1;
  } else if (strcmp(expression, "%Latin%") == 0) {
    strcpy(result, "caf\xE9 \xB5");  // ANSI (Latin-1) bytes
  } else if (strcmp(expression, "%LatinFill%") == 0) {
    memset(result, '\xE9', 5000);  // 10000 bytes as UTF-8
    result[5000] = 0;
  } else if (strcmp(expression, "%Empty%") == 0) {
    // Writes nothing.
  } else if (strcmp(expression, "%Fill%") == 0) {
    memset(result, 'u', static_cast<size_t>(resultSize));  // no terminator
  } else if (strcmp(expression, "%PercentAtEnd%") == 0) {
    memset(result, 'a', 8190);
    strcpy(result + 8190, "%");
  } else if (strncmp(expression, "%Big%", 5) == 0) {
    memset(result, 'b', kBigValueLength);
    result[kBigValueLength] = 0;
  } else {
    snprintf(result, static_cast<size_t>(resultSize), "[%s|%s]", expression, fileName);
  }
  return 0;
}

int ZELK_STDCALL fakeContentGetValue(char* fileName, int fieldIndex, int unitIndex,
                                     void* fieldValue, int maxLen, int flags) {
  char line[1200];
  snprintf(line, sizeof line, "C|%s|%d|%d|%d|%d\n", fileName, fieldIndex, unitIndex,
           maxLen, flags);
  calls += line;
  snprintf(static_cast<char*>(fieldValue), static_cast<size_t>(maxLen), "col%d", fieldIndex);
  return fieldIndex == 98 ? 1 : 0;  // column 99 asks to be called again
}

// The per-entry text lives in a buffer of this size in the run.
char text[kCommandCapacity];

class PluginBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetExpandState();
    calls.clear();
    installPluginEntryPoints(fakeGetFormattedValue, fakeContentGetValue);
  }
  void TearDown() override { releasePlugin(); }

  std::string expand(const std::string& input, const char* path = "C:\\a\\b.txt") {
    snprintf(text, sizeof text, "%s", input.c_str());
    replacePluginExpressions(text, path);
    return text;
  }
};

TEST_F(PluginBridgeTest, ExpressionsInALine) {
  struct Case {
    const char* name;
    const char* input;
    const char* expected;
    const char* expectedCalls;
  } cases[] = {
      {"column 12 is field index 11", "x$!12$!y", "xcol11y",
       "C|C:\\a\\b.txt|11|0|8192|1\n"},
      {"field expression", "x$!Name$!y", "x[Name|C:\\a\\b.txt]y",
       "G|C:\\a\\b.txt|Name|8192\n"},
      {"alternate file keeps the blank before it", "$!Size [C:\\other.txt]$!",
       "[Size |C:\\other.txt]", "G|C:\\other.txt|Size |8192\n"},
      {"alternate file uses the last bracket", "$!A[1] [D:\\x.txt]$!", "[A[1] |D:\\x.txt]",
       "G|D:\\x.txt|A[1] |8192\n"},
      {"alternate file for a column", "$!5[D:\\f.txt]$!", "col4", "C|D:\\f.txt|4|0|8192|1\n"},
      // "$f" in the brackets brings the entry with its "$" marked and its
      // "%" doubled; the library must get the name as it is on disk.
      {"alternate file gets the real name", "$!Name:x%[C:\\x\\c\x01" "d%%e.txt]$!",
       "[Name:x%%|C:\\x\\c\x01" "d%%e.txt]", "G|C:\\x\\c$d%e.txt|Name:x%|8192\n"},
      {"alternate file for a column gets the real name", "$!5[\x01" "a%%%%b]$!", "col4",
       "C|$a%%b|4|0|8192|1\n"},
      {"bracket not at the end is part of the expression", "$!Name[x] $!",
       "[Name[x] |C:\\a\\b.txt]", "G|C:\\a\\b.txt|Name[x] |8192\n"},
      {"three letters make no call", "a$!abc$!b", "ab", ""},
      {"column 0", "a$!0$!b", "ab", ""},
      {"negative column", "a$!-1$!b", "ab", ""},
      {"no leading digit", "a$!x1$!b", "ab", ""},
      {"empty expression", "a$!$!b", "ab", ""},
      {"column 999", "$!999$!", "col998", "C|C:\\a\\b.txt|998|0|8192|1\n"},
      {"digits then letters", "$!7a$!", "col6", "C|C:\\a\\b.txt|6|0|8192|1\n"},
      {"same expression twice is asked once", "$!Name$! and $!Name$!",
       "[Name|C:\\a\\b.txt] and [Name|C:\\a\\b.txt]", "G|C:\\a\\b.txt|Name|8192\n"},
      {"unclosed takes the rest of the line", "x $!Name y", "x [Name y|C:\\a\\b.txt]",
       "G|C:\\a\\b.txt|Name y|8192\n"},
      {"two expressions in order", "$!1$!-$!2$!", "col0-col1",
       "C|C:\\a\\b.txt|0|0|8192|1\nC|C:\\a\\b.txt|1|0|8192|1\n"},
      // "a1" is not a column; the trailing "$!" opens an empty expression.
      {"closing mark reused as an opening one", "$!a1$!a1$!", "a1", ""},
      {"a result of 1 repeats the call", "$!%Again%$!", "again",
       "G|C:\\a\\b.txt|%Again%|8192\nG|C:\\a\\b.txt|%Again%|8192\n"},
      {"column 99 answers 1", "$!99$!", "col98",
       "C|C:\\a\\b.txt|98|0|8192|1\nC|C:\\a\\b.txt|98|0|8192|1\n"},
      {"result emptied before each call", "$!Name$!<$!%Empty%$!>",
       "[Name|C:\\a\\b.txt]<>", "G|C:\\a\\b.txt|Name|8192\nG|C:\\a\\b.txt|%Empty%|8192\n"},
      {"percent doubled", "$!%Percent%$!", "50%%", "G|C:\\a\\b.txt|%Percent%|8192\n"},
      {"dollar marked, never expanded again", "$!%Dollar%$!$!%Dollar%$!", "\x01" "f\x01" "f",
       "G|C:\\a\\b.txt|%Dollar%|8192\n"},
      {"no expression", "plain $ text", "plain $ text", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    EXPECT_EQ(c.expected, expand(c.input));
    EXPECT_EQ(c.expectedCalls, calls);
  }
}

TEST_F(PluginBridgeTest, KeepPercentLeavesPercentSingle) {
  settings.keepPercent = 'Q';
  EXPECT_EQ("50%", expand("$!%Percent%$!"));
  // Nothing was doubled, so a "%%" in the file name is the name's own.
  calls.clear();
  expand("$!Name[C:\\x\\c\x01" "d%%e.txt]$!");
  EXPECT_EQ("G|C:\\x\\c$d%%e.txt|Name|8192\n", calls);
}

TEST_F(PluginBridgeTest, ResultIsBoundedByItsBuffer) {
  // A library that fills every byte still leaves a terminated text.
  EXPECT_EQ(std::string(kPluginResultCapacity - 1, 'u'), pluginCall("f", "%Fill%"));
  // Doubling stops at the buffer's limit: the last "%" stays single.
  std::string atEnd = pluginCall("f", "%PercentAtEnd%");
  EXPECT_EQ(8191u, atEnd.size());
  EXPECT_EQ('%', atEnd.back());
  EXPECT_NE('%', atEnd[atEnd.size() - 2]);
}

TEST_F(PluginBridgeTest, ExpressionOverExpressionBufferIsRefused) {
  std::string fits(kPluginExpressionCapacity - 1, 'e');
  std::string tooLong(kPluginExpressionCapacity, 'e');
  EXPECT_EQ("x[" + fits + "|p]y", expand("x$!" + fits + "$!y", "p"));
  calls.clear();
  EXPECT_EQ("xy", expand("x$!" + tooLong + "$!y"));
  EXPECT_EQ("x", expand("x$!" + tooLong));
  EXPECT_EQ("x-y", expand("x$!" + tooLong + "$!-$!" + tooLong + "$!y"));
  EXPECT_EQ("", calls);
  EXPECT_EQ("", std::string(pluginCall("p", tooLong.c_str())));
  EXPECT_EQ("", calls);
}

TEST_F(PluginBridgeTest, ValueThatDoesNotFitIsDroppedAndAskedOnce) {
  // Nine big values cannot all fit into 65535 bytes: the ninth is dropped.
  std::string input;
  for (int i = 1; i <= 9; ++i) input += "$!%Big%" + std::to_string(i) + "$!";
  std::string out = expand(input + "end");
  EXPECT_EQ(std::string(8 * kBigValueLength, 'b') + "end", out);
  EXPECT_EQ(9, std::count(calls.begin(), calls.end(), '\n'));

  // The first copy fits, the second does not: one call, second copy dropped.
  calls.clear();
  std::string filler(50000, 'p');
  out = expand(filler + "$!%Big%$!|$!%Big%$!");
  EXPECT_EQ(filler + std::string(kBigValueLength, 'b') + "|", out);
  EXPECT_EQ("G|C:\\a\\b.txt|%Big%|8192\n", calls);
}

TEST_F(PluginBridgeTest, MissingEntryPointsGiveTheEmptyText) {
  installPluginEntryPoints(nullptr, nullptr);
  EXPECT_EQ("xy", expand("x$!Name$!y"));
  EXPECT_EQ("xy", expand("x$!12$!y"));

  installPluginEntryPoints(nullptr, fakeContentGetValue);
  EXPECT_EQ("x|col11", expand("x$!Name$!|$!12$!"));
  installPluginEntryPoints(fakeGetFormattedValue, nullptr);
  EXPECT_EQ("x[Name|C:\\a\\b.txt]|", expand("x$!Name$!|$!12$!"));
}

TEST_F(PluginBridgeTest, WithoutTheLibraryExpressionsVanish) {
  // Released, the bridge asks the system loader, which finds no
  // FOLIO_WDX.wdx on the test binary's search path.
  releasePlugin();
  EXPECT_EQ("xy", expand("x$!%Name%$!y"));
  EXPECT_EQ("xy", expand("x$!Name$!y"));
  EXPECT_EQ("", calls);
}

// In a Unicode run the library still gets ANSI texts (the test stand-in's
// ANSI code page is Latin-1 on the host and 1252 under Wine: both hold
// "\u00E9" but not "\u0436"), and its answers come back as UTF-8.
TEST_F(PluginBridgeTest, UnicodeRunsTalkToTheLibraryInAnsi) {
  PlatformCallsGuard guard;
  platformSetUnicode(1);
  struct Case {
    const char* name;
    const char* path;
    const char* input;
    const char* expected;
    const char* expectedCalls;
  } cases[] = {
      {"entry name converted", u8"C:\\caf\u00E9.txt", "x$!Name$!y",
       u8"x[Name|C:\\caf\u00E9.txt]y", "G|C:\\caf\xE9.txt|Name|8192\n"},
      {"expression converted", "C:\\a.txt", u8"$!Nam\u00E9$!", u8"[Nam\u00E9|C:\\a.txt]",
       "G|C:\\a.txt|Nam\xE9|8192\n"},
      // Four bytes of UTF-8 but three ANSI characters, as in an ANSI run.
      {"three characters make no call", "C:\\a.txt", u8"x$!N\u00E9e$!y", "xy", ""},
      {"column for a converted name", u8"C:\\caf\u00E9.txt", "$!12$!", "col11",
       "C|C:\\caf\xE9.txt|11|0|8192|1\n"},
      {"alternate file converted", "C:\\a.txt", u8"$!Name[D:\\\u00E9.txt]$!",
       u8"[Name|D:\\\u00E9.txt]", "G|D:\\\xE9.txt|Name|8192\n"},
      {"entry name with no ANSI form: no call", u8"C:\\\u0436.txt", "x$!Name$!y", "xy", ""},
      {"column for such a name: no call", u8"C:\\\u0436.txt", "x$!12$!y", "xy", ""},
      {"expression with no ANSI form: no call", "C:\\a.txt", u8"x$!Name\u0436$!y", "xy", ""},
      {"alternate file with no ANSI form: no call", u8"C:\\caf\u00E9.txt",
       u8"x$!Name[D:\\\u0436.txt]$!y", "xy", ""},
      {"value converted to UTF-8", "C:\\a.txt", "$!%Latin%$!", u8"caf\u00E9 \u00B5",
       "G|C:\\a.txt|%Latin%|8192\n"},
      {"value too long as UTF-8 is dropped", "C:\\a.txt", "x$!%LatinFill%$!y", "xy",
       "G|C:\\a.txt|%LatinFill%|8192\n"},
      {"percent doubled after conversion", u8"C:\\caf\u00E9.txt", "$!%Percent%$!", "50%%",
       "G|C:\\caf\xE9.txt|%Percent%|8192\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    EXPECT_EQ(c.expected, expand(c.input, c.path));
    EXPECT_EQ(c.expectedCalls, calls);
  }
}

TEST_F(PluginBridgeTest, UnicodeRunNamesTheRefusedTextInDebugMode) {
  PlatformCallsGuard guard;
  platformSetUnicode(1);
  settings.debugMode = 'd';
  ::testing::internal::CaptureStdout();
  expand("x$!Name$!y", u8"C:\\\u0436.txt");
  std::string out = ::testing::internal::GetCapturedStdout();
  settings.debugMode = 0;
  EXPECT_NE(std::string::npos, out.find(u8"[DEBUG] plug-in not asked, no ANSI form for: C:\\\u0436.txt\n"))
      << out;

  ::testing::internal::CaptureStdout();
  expand("x$!Name$!y", u8"C:\\\u0436.txt");
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
}

// An ANSI run hands the bytes over as they are, whatever they are.
TEST_F(PluginBridgeTest, AnsiRunPassesBytesUnconverted) {
  EXPECT_EQ("[Name|C:\\\xD0\xB6.txt]", expand("$!Name$!", "C:\\\xD0\xB6.txt"));
  EXPECT_EQ("G|C:\\\xD0\xB6.txt|Name|8192\n", calls);
  EXPECT_EQ("caf\xE9 \xB5", expand("$!%Latin%$!"));
}

}  // namespace
