/*
 * Tests for applyDirective: each case applies one ini= value and checks the settings, run
 * parameters or dialog questions it leaves behind. The fixture swaps directiveDialogs for two
 * fakes that write what they were asked into the shared Question record and answer from its answer
 * field, so no window opens. SetUp resets the definitions state before saving the dialogs, and
 * TearDown puts the saved dialogs back so later suites see the real ones. Table tests call
 * resetDefinitionsState per case, because each case's expectations assume the defaults rather than
 * what the case before it left.
 */
#include "definitions/directives.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "common/run_state.h"
#include "definitions/definition_file.h"

namespace {

// What the fake dialogs were asked, and what they answer.
struct Question {
  int calls;
  std::string title;
  std::string prompt;
  std::string defaultText;
  int mustExist;
  const char* answer;  // null: the user cancels
};
Question question;

// Answers like runInputBox: 1 with the answer copied into the buffer, 0 on cancel with the buffer
// left holding its default.
int fakeInputBox(const char* title, const char* prompt, char* buffer, size_t capacity) {
  ++question.calls;
  question.title = title;
  question.prompt = prompt;
  question.defaultText = buffer;
  // The input box has no mustExist, so -1 marks that this fake, not the chooser, was asked;
  // InputBoxFields checks it.
  question.mustExist = -1;
  if (!question.answer) return 0;
  snprintf(buffer, capacity, "%s", question.answer);
  return 1;
}

// Answers like chooseFile: 0 with the path, or -1 on cancel with the buffer emptied, so a
// cancelled choice clears the parameter.
int fakeChooser(char* buffer, const char* title, char* filterText, int mustExist) {
  ++question.calls;
  question.title = title;
  question.prompt = filterText;
  question.defaultText = buffer;
  question.mustExist = mustExist;
  snprintf(buffer, kParamCapacity, "%s", question.answer ? question.answer : "");
  return question.answer ? 0 : -1;
}

class DirectivesTest : public testing::Test {
 protected:
  void SetUp() override {
    resetDefinitionsState();
    saved_ = directiveDialogs;
    directiveDialogs.askText = fakeInputBox;
    directiveDialogs.chooseFile = fakeChooser;
    // A fresh record zeroes calls and makes the default answer a cancel.
    question = Question();
  }
  void TearDown() override { directiveDialogs = saved_; }

  DirectiveDialogs saved_;
};

TEST_F(DirectivesTest, CounterDirective) {
  struct Case {
    const char* value;
    int start, step;
  } cases[] = {
      {" 1 5", 1, 5},   {" 10", 10, 1},  {"-3 -2", -3, -2}, {"07 2", 7, 2},
      {"0", 0, 1},      {"T", 0, 1},     {"s 3", 0, 1},     {"w", 0, 1},
      {"", 0, 1},       {" x 5", 0, 1},  {"\t4\t6", 4, 6},
  };
  // The table shows a counter directive starting with a blank, tab, sign or digit; the step
  // defaults to 1, and a start that does not read, as in " x 5", keeps both at 0 and 1.
  for (const Case& c : cases) {
    resetDefinitionsState();
    applyDirective(c.value);
    EXPECT_EQ(c.start, settings.counterStart) << c.value;
    EXPECT_EQ(c.step, settings.counterStep) << c.value;
  }
}

TEST_F(DirectivesTest, TimeFormat) {
  applyDirective("# %d.%m.%Y");
  EXPECT_STREQ("%d.%m.%Y", settings.timeFormat);
  // 49 characters are kept; 50 leave the earlier format in place.
  applyDirective(("#" + std::string(49, 'y')).c_str());
  EXPECT_EQ(std::string(49, 'y'), settings.timeFormat);
  applyDirective(("#" + std::string(50, 'z')).c_str());  // too long: ignored
  EXPECT_EQ(std::string(49, 'y'), settings.timeFormat);
}

TEST_F(DirectivesTest, SizeFormatting) {
  struct Case {
    const char* value;
    const char* format;
    double divisor;
    char comma;
  } cases[] = {
      {"S 3", "%.3g", 1024.0, 0},  {"S 12", "%.12g", 1024.0, 0}, {"S99", "%.99g", 1024.0, 0},
      {"S 0", "%.0g", 1024.0, 0},  {"S S", "%.6g", 1000.0, 0},   {"S ,", "%.6g", 1024.0, ','},
      {"S", "%.6g", 1024.0, 0},    {"S x", "%.6g", 1024.0, 0},   {"s 3", "%.6g", 1024.0, 0},
  };
  // "S n" gives the precision "%.ng"; a second "S" switches the divisor from 1024 to 1000, and ","
  // turns on the decimal comma. Anything else, or a lowercase "s", keeps the "%.6g" default.
  for (const Case& c : cases) {
    resetDefinitionsState();
    applyDirective(c.value);
    EXPECT_STREQ(c.format, settings.sizeFormat) << c.value;
    EXPECT_EQ(c.divisor, settings.sizeDivisor) << c.value;
    EXPECT_EQ(c.comma != 0, settings.decimalComma != 0) << c.value;
  }
}

TEST_F(DirectivesTest, CodePageReadsFromTheThirdCharacter) {
  struct Case {
    const char* value;
    unsigned codePage;
  } cases[] = {
      {"C 1252", 1252}, {"c 850", 850}, {"C1252", 252}, {"C", 437}, {"C x", 437}, {"C  65001", 65001},
  };
  // The number is read from the third character, so "C1252" gives 252; a value that does not read
  // keeps the earlier 437.
  for (const Case& c : cases) {
    settings.codePage = 437;
    applyDirective(c.value);
    EXPECT_EQ(c.codePage, settings.codePage) << c.value;
  }
}

// A Unicode run switches the console to UTF-8 unless a code page was chosen:
// only a value that was read counts as a choice.
TEST_F(DirectivesTest, CodePageDirectiveMarksTheChoice) {
  struct Case {
    const char* value;
    bool chosen;
  } cases[] = {{"C 1252", true}, {"C  65001", true}, {"C", false}, {"C x", false}};
  // codePageChosen is cleared per case, since only a number that was read may set it.
  for (const Case& c : cases) {
    settings.codePageChosen = 0;
    applyDirective(c.value);
    EXPECT_EQ(c.chosen, settings.codePageChosen != 0) << c.value;
  }
}

TEST_F(DirectivesTest, Flags) {
  applyDirective("p");
  EXPECT_EQ('p', settings.pauseAtEnd);
  applyDirective("k");
  EXPECT_EQ('k', settings.keepOutput);
  applyDirective("D");
  EXPECT_EQ(0, settings.keepOutput);
  applyDirective("q");
  EXPECT_TRUE(settings.noQuote);
  EXPECT_FALSE(settings.keepPercent);
  // Reset so that the "Q" check does not see the noQuote left by "q"; "Q" sets keepPercent as
  // well.
  resetDefinitionsState();
  applyDirective("Q");
  EXPECT_TRUE(settings.noQuote);
  EXPECT_TRUE(settings.keepPercent);
}

TEST_F(DirectivesTest, OutputFile) {
  applyDirective("a C:\\logs\\out.cmd");
  EXPECT_STREQ("a", settings.outputMode);
  EXPECT_TRUE(settings.keepOutput);
  EXPECT_STREQ("C:\\logs\\out.cmd", settings.batchFileName);

  resetDefinitionsState();
  applyDirective("o out.cmd");
  EXPECT_STREQ("w", settings.outputMode);
  EXPECT_FALSE(settings.keepOutput);
  EXPECT_STREQ("out.cmd", settings.batchFileName);

  // A name longer than the buffer holds leaves the old name; the mode changes.
  applyDirective(("A" + std::string(kBatchNameCapacity, 'n')).c_str());
  EXPECT_STREQ("a", settings.outputMode);
  EXPECT_STREQ("out.cmd", settings.batchFileName);
  applyDirective(("o" + std::string(kBatchNameCapacity - 1, 'n')).c_str());
  EXPECT_EQ(kBatchNameCapacity - 1, strlen(settings.batchFileName));
}

TEST_F(DirectivesTest, LaunchCommand) {
  applyDirective("x");
  EXPECT_EQ(kLaunchNone, settings.launchMode);
  EXPECT_STREQ("", settings.launchCommand);

  resetDefinitionsState();
  applyDirective("x  cmd /c");
  EXPECT_EQ(0, settings.launchMode);
  EXPECT_STREQ("cmd /c", settings.launchCommand);
  // A command of kPathCapacity characters does not fit and leaves the earlier one.
  applyDirective(("x" + std::string(kPathCapacity, 'c')).c_str());  // too long
  EXPECT_STREQ("cmd /c", settings.launchCommand);

  resetDefinitionsState();
  applyDirective("X start \"\" ");
  EXPECT_EQ(kLaunchWholeCommand, settings.launchMode);
  EXPECT_STREQ("start \"\" ", settings.launchCommand);
  // A bare "X" turns the launch off again.
  applyDirective("X");
  EXPECT_EQ(kLaunchNone, settings.launchMode);
}

TEST_F(DirectivesTest, ConsoleTitleSkipsTheSecondCharacter) {
  applyDirective("t My Title");
  EXPECT_STREQ("My Title", settings.consoleTitle);
  applyDirective("txTitle");
  EXPECT_STREQ("Title", settings.consoleTitle);
  applyDirective("t");
  EXPECT_STREQ("", settings.consoleTitle);
  // The clipboard can make a title longer than its buffer: it is cut.
  memset(startupValues.clipboard, 'k', kClipboardCapacity - 1);
  applyDirective("t $K$K$K");
  EXPECT_EQ(kTitleCapacity - 1, strlen(settings.consoleTitle));
}

TEST_F(DirectivesTest, WindowState) {
  struct Case {
    const char* value;
    int state;
  } cases[] = {{"W", 3}, {"W-", 6}, {"W6", 6}, {"W0", 0}, {"W1", 1}, {"W7", 7},
               {"W9", 9}, {"W3", 3}, {"Wx", 3}, {"W 1", 3}, {"w1", -1}};
  // "W" alone means 3 and "W-" means 6; a digit right after the W is taken as it is, and a blank
  // or other character falls back to 3. Lowercase "w" is not this directive, so the reset value -1
  // stays.
  for (const Case& c : cases) {
    resetDefinitionsState();
    applyDirective(c.value);
    EXPECT_EQ(c.state, settings.windowState) << c.value;
  }
}

TEST_F(DirectivesTest, ValuesAreReplacedBeforeTheDirective) {
  strcpy(startupValues.programFolder, "C:\\zelk\\");
  strcpy(startupValues.programPath, "C:\\zelk\\zelk.exe");
  strcpy(startupValues.dateTime[kDateYmd], "20221207");
  strcpy(startupValues.dateTime[kTimeHm], "1530");
  runParams.commandParams[1] = "first";
  strcpy(runParams.internalParams[1], "inner");
  // "$0-" expands to the program folder, "$1" to command parameter 1, "$_2" to internal parameter
  // 2 (index 1) and "$d" to the date.
  applyDirective("o $0-out_$1_$_2_$d_$H_$$.cmd");
  // "$H" is no directive token and "$$" means nothing here.
  EXPECT_STREQ("C:\\zelk\\out_first_inner_20221207_$H_$$.cmd", settings.batchFileName);
  applyDirective("t $0");
  EXPECT_STREQ("C:\\zelk\\zelk.exe", settings.consoleTitle);
  // The dispatch looks at the first character as written.
  runParams.commandParams[2] = "k";
  // "$2" expands to "k", but the directive is chosen from the unexpanded "$", so keepOutput stays
  // off.
  applyDirective("$2");
  EXPECT_FALSE(settings.keepOutput);
  runParams.commandParams[3] = "4";
  // Here the leading blank picks the counter, and the expanded "4" becomes its start.
  applyDirective(" $3 2");
  EXPECT_EQ(4, settings.counterStart);
  EXPECT_EQ(2, settings.counterStep);
}

TEST_F(DirectivesTest, InputBoxFields) {
  struct Case {
    const char* value;
    const char* before;    // the parameter's text before the directive
    const char* title;
    const char* prompt;
    const char* defaultText;
  } cases[] = {
      {"1", "old", "ZELK input", "Parameters (1): ", "old"},
      {"12", "old", "ZELK input", "Parameters (1): ", "old"},
      {"5 2", "old", "2", "Parameters (5): ", "old"},
      {"2 Name\tYour name\tSmith", "old", "Name", "Your name", "Smith"},
      {"2 Name\tYour name", "old", "Name", "Your name", ""},
      {"2 Name\t", "old", "Name", "", "old"},
      {"2 Name\t\t", "old", "Name", "", ""},
      {"2 Name\tA\tB\tC", "old", "Name", "A", "B\tC"},
      {"9xTitle only", "old", "Title only", "Parameters (9): ", "old"},
  };
  for (const Case& c : cases) {
    // The first digit names the parameter, 1 to 9, stored at index digit - 1, so "12" still asks
    // for parameter 1.
    int digit = c.value[0] - '0';
    // The old text shows up as the default whenever the value gives none, or gives a prompt but no
    // tab after it.
    strcpy(runParams.internalParams[digit - 1], c.before);
    question = Question();
    applyDirective(c.value);
    ASSERT_EQ(1, question.calls) << c.value;
    EXPECT_EQ(c.title, question.title) << c.value;
    EXPECT_EQ(c.prompt, question.prompt) << c.value;
    EXPECT_EQ(c.defaultText, question.defaultText) << c.value;
    EXPECT_EQ(-1, question.mustExist) << c.value;
  }
}

TEST_F(DirectivesTest, InputBoxAnswerGoesToItsParameter) {
  question.answer = "typed";
  applyDirective("1 T\tP\tdefault");
  EXPECT_STREQ("typed", runParams.internalParams[0]);
  question.answer = nullptr;  // cancelled: the default stays
  applyDirective("2 T\tP\tdefault");
  EXPECT_STREQ("default", runParams.internalParams[1]);
  EXPECT_STREQ("typed", runParams.internalParams[0]);
  // An earlier answer is available to later directives.
  applyDirective("3 T\tP\t$_1!");
  EXPECT_STREQ("typed!", runParams.internalParams[2]);
}

TEST_F(DirectivesTest, FileChooserFields) {
  question.answer = "C:\\data\\a.txt";
  // An uppercase "F" asks for an existing file, a lowercase one does not; the three tab-separated
  // fields are the title, the filter and the starting folder.
  applyDirective("3F Open\tText|*.txt\tC:\\data");
  EXPECT_EQ(1, question.calls);
  EXPECT_EQ(1, question.mustExist);
  EXPECT_EQ(" Open", question.title);  // from the third character, blank included
  EXPECT_EQ("Text|*.txt", question.prompt);
  EXPECT_EQ("C:\\data", question.defaultText);
  EXPECT_STREQ("C:\\data\\a.txt", runParams.internalParams[2]);

  question.answer = nullptr;
  applyDirective("4f Save\tAll|*.*\tC:\\data");
  EXPECT_EQ(0, question.mustExist);
  EXPECT_STREQ("", runParams.internalParams[3]);

  // With no fields the chooser gets the same default title and prompt as the input box.
  applyDirective("4F");
  EXPECT_EQ("ZELK input", question.title);
  EXPECT_EQ("Parameters (4): ", question.prompt);
}

}  // namespace
