/*
 * Tests the command-line readers against argument lists built as main would receive them. Args
 * keeps writable copies of the words, because collectParameters strips quotes in place. Each case
 * that reads settings or runParams calls resetRun first so nothing carries over from an earlier
 * case. OptionWords sets the code page to 850 beforehand, so a case whose option word sets no code
 * page shows 850.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_state.h"
#include "driver/run.h"

namespace {

// Arguments as main receives them, writable like the real ones.
struct Args {
  std::vector<std::string> texts;
  std::vector<char*> pointers;
  // pointers point into the strings' own buffers; texts is never resized after this loop, so those
  // pointers stay valid for the life of the Args.
  explicit Args(std::vector<std::string> words) : texts(std::move(words)) {
    for (std::string& t : texts) pointers.push_back(&t[0]);
  }
  int argc() { return (int)pointers.size(); }
  char** argv() { return pointers.data(); }
};

TEST(Options, UsageTrigger) {
  // A lone option word with nothing after it shows usage, but the same word followed by a list
  // file does not.
  Args none({"zelk"}), lone({"zelk", "-d"}), list({"zelk", "list.txt"}), two({"zelk", "-d", "l"});
  EXPECT_TRUE(wantsUsage(none.argc(), none.argv()));
  EXPECT_TRUE(wantsUsage(lone.argc(), lone.argv()));
  EXPECT_FALSE(wantsUsage(list.argc(), list.argv()));
  EXPECT_FALSE(wantsUsage(two.argc(), two.argv()));
}

// No list file can be named "/?" on Windows: it asks for help, alone or not.
TEST(Options, QuestionMarkShowsUsage) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool usage;
  } cases[] = {
      {"alone", {"zelk", "/?"}, true},
      {"before_template", {"zelk", "/?", "copy", "$f"}, true},
      {"other_slash_word", {"zelk", "/h"}, false},
      {"as_a_template_word", {"zelk", "list.lst", "/?"}, false},
  };
  // Only the first argument is compared with "/?", so in the last case it is just an ordinary word
  // after the list file.
  for (Case& c : cases) {
    Args args(c.args);
    EXPECT_EQ(c.usage, wantsUsage(args.argc(), args.argv())) << c.name;
  }
}

TEST(Options, OptionWordHas) {
  Args keep({"zelk", "-xk", "l"}), none({"zelk", "l", "-k"}), bare({"zelk"}), dash({"zelk", "k"});
  EXPECT_TRUE(optionWordHas(keep.argc(), keep.argv(), 'k'));
  EXPECT_FALSE(optionWordHas(keep.argc(), keep.argv(), 'e'));
  // Only argument 1 can be the option word, so a later "-k" is a plain word.
  EXPECT_FALSE(optionWordHas(none.argc(), none.argv(), 'k'));  // only argument 1
  EXPECT_FALSE(optionWordHas(bare.argc(), bare.argv(), 'k'));
  EXPECT_FALSE(optionWordHas(dash.argc(), dash.argv(), 'k'));  // no "-": a list file
}

TEST(Options, OptionWords) {
  struct Case {
    std::vector<std::string> args;
    int listIndex;
    // One letter per settings field in this order, with '-' standing for a field left at zero.
    const char* letters;  // debug pause edit keep launch noQuote keepPercent ini
    unsigned codePage;
  } cases[] = {
      {{"zelk", "list.txt", "echo"}, 1, "--------", 850},
      {{"zelk", "-eq", ".\\FileList.lst", "ren"}, 2, "--e--q--", 850},
      {{"zelk", "-eE", "l"}, 2, "--E-----", 850},
      {{"zelk", "-Ee", "l"}, 2, "--E-----", 850},
      {{"zelk", "-d1251", "l"}, 2, "d-------", 1251},
      {{"zelk", "-1252", "l"}, 2, "--------", 1252},
      {{"zelk", "-1251d", "l"}, 2, "d-------", 850},
      {{"zelk", "-Pkx", "l"}, 2, "-p-Ex---", 850},
      {{"zelk", "-Q", "l"}, 2, "-----q%-", 850},
      {{"zelk", "-n", "-names.lst"}, 2, "--------", 850},
      {{"zelk", "-", "-"}, 2, "--------", 850},
      {{"zelk", "-i", "l", "Cmd"}, 2, "-------i", 850},
      {{"zelk", "-I", "other.ini", "l", "Cmd"}, 3, "-------i", 850},
  };
  // "-eE" and "-Ee" both end in 'E', because 'e' never overwrites 'E'. In "-1251d" the trailing
  // 'd' means no run of digits ends the word, so the 850 stays. "-I" returns 3 because argv[2]
  // becomes the definition file name.
  for (Case& c : cases) {
    resetRun();
    // This is the value a case keeps when its option word ends in no digits.
    settings.codePage = 850;
    Args args(c.args);
    EXPECT_EQ(c.listIndex, readOptions(args.argc(), args.argv())) << c.args[1];
    char got[9];
    const char flags[8] = {settings.debugMode,  settings.pauseAtEnd, settings.editMode,
                           settings.keepOutput, settings.launchMode, settings.noQuote,
                           settings.keepPercent, settings.iniMode};
    for (int i = 0; i < 8; ++i) got[i] = flags[i] ? flags[i] : '-';
    got[8] = 0;
    EXPECT_STREQ(c.letters, got) << c.args[1];
    EXPECT_EQ(c.codePage, settings.codePage) << c.args[1];
  }
}

// "u" declares a UTF-8 list; digits that set the code page mark it chosen,
// so that a Unicode run keeps it for the launch.
TEST(Options, Utf8AndChosenCodePage) {
  struct Case {
    std::vector<std::string> args;
    bool utf8Declared;
    bool codePageChosen;
  } cases[] = {
      {{"zelk", "-u", "l"}, true, false},
      {{"zelk", "-ku1252", "l"}, true, true},
      {{"zelk", "-U", "l"}, false, false},
      {{"zelk", "-1252", "l"}, false, true},
      {{"zelk", "-1252u", "l"}, true, false},
      {{"zelk", "u.lst", "echo"}, false, false},
  };
  // "-U" sets nothing, since only lower-case 'u' declares UTF-8. "-1252u" ends in a letter, so it
  // chooses no code page.
  for (Case& c : cases) {
    resetRun();
    Args args(c.args);
    readOptions(args.argc(), args.argv());
    EXPECT_EQ(c.utf8Declared, settings.utf8Declared != 0) << c.args[1];
    EXPECT_EQ(c.codePageChosen, settings.codePageChosen != 0) << c.args[1];
  }
}

TEST(Options, DefinitionFileName) {
  resetRun();
  Args args({"zelk", "-I", "other.ini", "list.txt", "Cmd"});
  EXPECT_EQ(3, readOptions(args.argc(), args.argv()));
  EXPECT_STREQ("other.ini", settings.definitionFileName);

  resetRun();
  Args tooLong({"zelk", "-I", std::string(1024, 'a'), "list.txt", "Cmd"});
  EXPECT_EQ(-1, readOptions(tooLong.argc(), tooLong.argv()));
}

TEST(Options, Parameters) {
  resetRun();
  Args two({"zelk", "-I", "other.ini", "list.txt", "Cmd", "a", "b"});
  // With the list file at 3 and the command name at 4, parameters start at position 5.
  ASSERT_EQ(0, collectParameters(two.argc(), two.argv(), 3));
  EXPECT_STREQ("a", runParams.commandParams[1]);
  EXPECT_STREQ("b", runParams.commandParams[2]);
  EXPECT_STREQ("", runParams.commandParams[3]);
  EXPECT_STREQ("", runParams.commandParams[9]);
  EXPECT_STREQ("a b", runParams.allParams);

  resetRun();
  // With listIndex 2, slot 10 is position 13 ("p10\""), which loses its quote. Position 14
  // ("p11\"") is appended by the second loop, which strips nothing.
  Args twelve({"zelk", "-i", "l", "Cmd", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9",
               "p10\"", "p11\"", "p12"});
  ASSERT_EQ(0, collectParameters(twelve.argc(), twelve.argv(), 2));
  EXPECT_STREQ("p9", runParams.commandParams[9]);
  // Only the first ten lose a trailing quote.
  EXPECT_STREQ("p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11\" p12", runParams.allParams);

  resetRun();
  Args quoted({"zelk", "-i", "l", "Cmd", "C:\\dir\""});
  ASSERT_EQ(0, collectParameters(quoted.argc(), quoted.argv(), 2));
  EXPECT_STREQ("C:\\dir", runParams.commandParams[1]);

  resetRun();
  // The two parameters and the space between them make 1201 bytes, which is expected to overflow
  // allParams.
  Args huge({"zelk", "-i", "l", "Cmd", std::string(600, 'a'), std::string(600, 'b')});
  EXPECT_EQ(-1, collectParameters(huge.argc(), huge.argv(), 2));
}

}  // namespace
