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
    size_t length = expandForEntry(buffer, entry_);
    // The writer takes the length the pass returns.
    EXPECT_EQ(strlen(buffer), length) << text;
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

// A command-line template is prepared at the first entry and reused: each
// entry must still get its own values, and a value that meets the text in
// front of it must still make the token the rows make.
TEST_F(EntryPass, PreparedTemplateGivesTheRowsText) {
  struct Case {
    const char* name;
    const char* text;
    const char* entry;
    const char* expected;
  } cases[] = {
      {"first entry", "copy $f $p\\$c-$n", "C:\\a\\b.txt", "copy C:\\a\\b.txt C:\\a\\\\0002b.txt"},
      {"same template, longer entry", "copy $f $p\\$c-$n", "C:\\long folder\\sub\\name.ext",
       "copy C:\\long folder\\sub\\name.ext C:\\long folder\\sub\\\\0002name.ext"},
      {"same template, entry without folder", "copy $f $p\\$c-$n", "x.y",
       "copy x.y C:\\work\\0002x.y"},
      // "$v" is empty, so "$c" meets "-": the counter row reads "$c-".
      {"empty drive joins a counter", "[$c$v-]", "C:\\a\\b.txt", "[0002]"},
      // "$n" goes in before the counters: "$i" and "-x.txt" make "$i-".
      {"name joins a counter", "[$i$n]", "C:\\a\\-x.txt", "[2x.txt]"},
      // "$p1" runs before "$v": the folder comes first, then an empty "$v".
      {"level row ran before the drive", "[$p$v1]", "C:\\a\\b.txt", "[C:\\a\\1]"},
      {"every level family", "$p1|$p-1|$p+1|$p*1|$p#1|$p!|$x|$z|$e", "C:\\a\\b\\c.d",
       "b\\|C:\\a\\|C:\\a\\|\\b\\|b|C:\\a\\b\\|C:\\a\\b\\c|c|d"},
      // The name without extension is then a piece of the entry itself.
      {"name without an extension", "[$z|$x|$e]", "C:\\a\\README", "[README|C:\\a\\README|]"},
      {"tokens not of the pass stay", "$d $#q $1 $", "C:\\a\\b.txt", "$d $#q $1 $"},
  };
  settings.counterStart = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.noShortcuts = 1;
    EXPECT_EQ(c.expected, expand(c.entry, c.text, 2));
    settings.noShortcuts = 0;
    EXPECT_EQ(c.expected, expand(c.entry, c.text, 2));
  }
}

// Where the values would take the text past 65535 bytes, the rows decide
// which replacements fit: the prepared template must not write them all.
TEST_F(EntryPass, PreparedTemplateStopsWhereTheRowsStop) {
  std::string text;
  for (int i = 0; i < 12000; ++i) text += "$f";
  const char* entry = "C:\\folder\\name.txt";  // 18 bytes for each 2
  settings.noShortcuts = 1;
  std::string everyRow = expand(entry, text.c_str());
  settings.noShortcuts = 0;
  std::string shortcuts = expand(entry, text.c_str());
  EXPECT_LT(everyRow.size(), 65535u);
  EXPECT_NE(std::string::npos, everyRow.find("$f"));
  // Compared whole, reported by size: the texts run to 64 KiB.
  EXPECT_TRUE(everyRow == shortcuts) << everyRow.size() << " bytes against " << shortcuts.size();
}

// The shortest tokens packed as tightly as a command holds them: 32767
// times "$f" is a piece per two bytes, and every piece must have its room.
TEST_F(EntryPass, PreparedTemplateHoldsATokenInEveryTwoBytes) {
  std::string text;
  for (int i = 0; i < 32767; ++i) text += "$f";
  std::string expected;
  for (int i = 0; i < 32767; ++i) expected += "ab";
  settings.noShortcuts = 0;
  std::string shortcuts = expand("ab", text.c_str());
  settings.noShortcuts = 1;
  std::string everyRow = expand("ab", text.c_str());
  EXPECT_TRUE(shortcuts == expected) << shortcuts.size() << " bytes";
  EXPECT_TRUE(everyRow == expected) << everyRow.size() << " bytes";
}

}  // namespace

