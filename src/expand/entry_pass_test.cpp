#include "expand/entry_pass.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "common/run_state.h"
#include "expand/entry_names.h"

namespace {

class EntryPass : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRunState();
    setCurrentDirectoryCache("C:\\work");
  }
  void TearDown() override { setCurrentDirectoryCache(0); }

  // Runs the pass for the entry (no "%" or "$" in it) as the n-th entry.
  std::string expand(const char* entry, const char* text, int index = 0) {
    counters.entryIndex = index - 1;
    advanceCounters();
    strcpy(entry_, entry);
    computeEntryNames(entry_, entry_, 0);
    static char buffer[65536];
    strcpy(buffer, text);
    expandForEntry(buffer, entry_);
    return buffer;
  }
  char entry_[256];
};

TEST_F(EntryPass, Order) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"copy $f $p\\$c-$n", "copy C:\\a\\b.txt C:\\a\\\\0002b.txt"},
      {"$$f and $$$$f", "$f and $$f"},
      {"plain", "plain"},
      {"\x01", "$"},  // a template's own marker byte
      {"$i $i- $C", "12 2 000000012"},
      {"$1 stays outside named commands", "$1 stays outside named commands"},
  };
  settings.counterStart = 10;
  for (const Case& c : cases) EXPECT_EQ(c.expected, expand("C:\\a\\b.txt", c.text, 2)) << c.text;
}

TEST_F(EntryPass, ParametersComeBeforeThePathTokens) {
  settings.iniMode = 'i';
  runParams.commandParams[1] = "$n";    // a value is expanded by later rows
  runParams.commandParams[2] = "x$";    // a "$" joins the next token's value
  EXPECT_EQ("b.txt", expand("C:\\a\\b.txt", "$1"));
  // "x$" then "$n" of i.txt gives "x$i.txt", whose "$i" the counters take.
  EXPECT_EQ("x0.txt", expand("C:\\a\\i.txt", "$2$n"));
}

// Running every stage and row gives the same text as the shortcuts; the
// "$p" forms are read only where the template has them, in both ways.
TEST_F(EntryPass, EveryRowGivesTheSameTextAsTheShortcuts) {
  struct Case {
    const char* name;
    const char* entry;
    const char* text;
    const char* expected;
  } cases[] = {
      {"folder before a name with a digit", "C:\\dir\\sub\\1file.txt", "copy $f $p$n.bak",
       "copy C:\\dir\\sub\\1file.txt C:\\dir\\sub\\1file.txt.bak"},
      {"folder before a name with a bang", "C:\\dir\\!x.txt", "$p$n", "C:\\dir\\!x.txt"},
      {"level token as written", "C:\\dir\\sub\\1file.txt", "$p1$n",
       "sub\\1file.txt"},
      {"counter joined by a parameter", "C:\\a\\i.txt", "$2$n", "x0.txt"},
      {"no token", "C:\\a\\b.txt", "plain", "plain"},
  };
  settings.iniMode = 'i';
  runParams.commandParams[2] = "x$";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.noShortcuts = 0;
    EXPECT_EQ(c.expected, expand(c.entry, c.text));
    settings.noShortcuts = 1;
    EXPECT_EQ(c.expected, expand(c.entry, c.text));
  }
}

}  // namespace
