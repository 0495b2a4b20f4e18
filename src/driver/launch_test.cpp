#include "driver/launch.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/run_state.h"
#include "driver/run.h"
#include "platform/platform.h"
#include "platform/platform_testing.h"

namespace {

std::vector<std::string> commandsRun;
std::vector<std::string> filesEdited;
int commandStatus;

int recordCommand(const char* commandLine) {
  commandsRun.push_back(commandLine);
  return commandStatus;
}

void recordEdit(const char* path) { filesEdited.push_back(path); }

// What the prompts read instead of standard input.
FILE* answers;
char* readAnswer(char* out, int capacity) { return fgets(out, capacity, answers); }

// A file of the running test's own in the temporary folder: ctest runs the
// tests of this file side by side, and other builds share the folder, so a
// fixed name would let one test delete or rewrite another's file.
std::string tempName(const char* leaf) {
  char folder[kPathCapacity];
  platformTempPath(folder, sizeof folder);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(folder) + "zelk_launch_test_" + std::to_string(getpid()) + "_" +
         test->name() + "_" + leaf;
}

bool fileExists(const std::string& name) {
  FILE* f = fopen(name.c_str(), "r");
  if (f) fclose(f);
  return f != 0;
}

class EndSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    freshRun();
    answers = tmpfile();
    ASSERT_TRUE(answers);
    platformCalls.system = recordCommand;
    platformCalls.shellEdit = recordEdit;
    platformCalls.readPromptLine = readAnswer;
  }
  void TearDown() override {
    fclose(answers);
    remove(batchName.c_str());
  }
  // A new run whose batch file has just been written.
  void freshRun() {
    resetRun();
    commandsRun.clear();
    filesEdited.clear();
    commandStatus = 0;
    batchName = tempName("script.cmd");
    FILE* f = fopen(batchName.c_str(), "w");
    ASSERT_TRUE(f);
    fputs("echo hello\n", f);
    fclose(f);
    snprintf(batchOutput.fileName, sizeof batchOutput.fileName, "%s", batchName.c_str());
    strcpy(runParams.batchNameMarked, batchOutput.fileName);
    runParams.batchFileOpened = 1;
  }
  void typeAnswers(const char* text) {
    fputs(text, answers);
    rewind(answers);
  }
  // Runs the sequence and returns what it printed on standard output.
  std::string run(int* status) {
    testing::internal::CaptureStdout();
    *status = runEndSequence();
    return testing::internal::GetCapturedStdout();
  }
  std::string quotedName() const { return " \"" + batchName + "\""; }
  // The command interpreter drops the outermost pair of every line.
  static std::string wrapped(const std::string& line) { return "\"" + line + "\""; }

  std::string batchName;
  PlatformCallsGuard platformGuard;
};

TEST_F(EndSequenceTest, LaunchLineOrdinaryAndWholeCommand) {
  struct Case {
    const char* name;
    char launchMode;
    const char* launchCommand;
    const char* expectedBeforeName;  // null: no name appended
    const char* expectedWhole;
  };
  const Case cases[] = {
      {"no launch command", 0, "", "", 0},
      {"editor program", 0, "notepad.exe", "notepad.exe", 0},
      {"editor with switch", 0, "cmd /k", "cmd /k", 0},
      {"whole command names the file", kLaunchWholeCommand, "type \"$-\"", 0, 0},
      {"whole command without $-", kLaunchWholeCommand, "echo done", 0, "echo done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.launchMode = c.launchMode;
    strcpy(settings.launchCommand, c.launchCommand);
    char line[kScratchCapacity];
    int length = buildLaunchLine(line, sizeof line);
    std::string expected;
    if (c.expectedBeforeName)
      expected = std::string(c.expectedBeforeName) + quotedName();
    else if (c.expectedWhole)
      expected = c.expectedWhole;
    else
      expected = "type \"" + batchName + "\"";
    expected = wrapped(expected);
    EXPECT_EQ(expected, line);
    EXPECT_EQ((int)expected.size(), length);
  }
}

TEST_F(EndSequenceTest, WholeCommandGetsTheFileNameWithItsDollar) {
  // "$-" carries the name with its "$" hidden; the launch line must show
  // the real name again.
  strcpy(batchOutput.fileName, "C:\\out\\a$b.cmd");
  strcpy(runParams.batchNameMarked, "C:\\out\\a\x01" "b.cmd");
  settings.launchMode = kLaunchWholeCommand;
  strcpy(settings.launchCommand, "call $-");
  char line[kScratchCapacity];
  buildLaunchLine(line, sizeof line);
  EXPECT_STREQ("\"call C:\\out\\a$b.cmd\"", line);

  settings.launchMode = 0;
  strcpy(settings.launchCommand, "");
  buildLaunchLine(line, sizeof line);
  EXPECT_STREQ("\" \"C:\\out\\a$b.cmd\"\"", line);
}

TEST_F(EndSequenceTest, LaunchLineThatDoesNotFitIsRefused) {
  strcpy(settings.launchCommand, "notepad.exe");
  char line[16];
  memset(line, 'z', sizeof line);
  EXPECT_EQ(-1, buildLaunchLine(line, sizeof line));
  EXPECT_STREQ("", line);
  // Exactly the room needed, terminator included, is enough.
  std::string expected = wrapped("notepad.exe" + quotedName());
  std::vector<char> exact(expected.size() + 1);
  EXPECT_EQ((int)expected.size(), buildLaunchLine(exact.data(), exact.size()));
  EXPECT_EQ(expected, exact.data());
}

// The launch command's values can outgrow the launch buffer; the run says
// why nothing ran instead of ending silently.
TEST_F(EndSequenceTest, OverLongLaunchLineIsRefusedWithAMessage) {
  settings.iniMode = 'I';
  batchOutput.entriesWritten = 1;
  std::string value(kParamCapacity - 1, 'v');
  strcpy(runParams.internalParams[0], value.c_str());
  std::string command;
  for (int i = 0; i < 8; ++i) command += "$_1";
  strcpy(settings.launchCommand, command.c_str());
  testing::internal::CaptureStderr();
  int status;
  std::string out = run(&status);
  EXPECT_EQ("The launch command line is longer than 65534 characters\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(-1, status);
  EXPECT_TRUE(commandsRun.empty());
  EXPECT_EQ("", out);
}

TEST_F(EndSequenceTest, EditHookLineNamesTheHookAndTheQuotedFile) {
  strcpy(startupValues.programFolder, "C:\\Tools\\");
  char line[kScratchCapacity];
  int length = buildEditHookLine(line, sizeof line);
  ASSERT_GT(length, 0);
  // The folder part is the short form where the system has one; the
  // hook's path is quoted, and the whole line once more.
  std::string text(line);
  const std::string tail = "zelkEdit.bat\" " + quotedName() + "\"";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
  ASSERT_EQ(0u, text.find("\"\""));
  std::string folder = text.substr(2, text.size() - tail.size() - 2);
  EXPECT_FALSE(folder.empty());
  EXPECT_EQ('\\', folder.back());

  char small[20];
  EXPECT_EQ(-1, buildEditHookLine(small, sizeof small));
  EXPECT_STREQ("", small);
}

TEST_F(EndSequenceTest, StatusLaunchAndCleanUp) {
  struct Case {
    const char* name;
    int entriesWritten;
    char launchMode;
    char keepOutput;
    int commandStatus;
    int expectedStatus;
    bool expectLaunch;
  };
  const Case cases[] = {
      {"empty list runs nothing", 0, 0, 0, 7, 0, false},
      {"empty list, kept", 0, 0, 'E', 7, 0, false},
      {"launch off", 1, kLaunchNone, 0, 7, 1, false},
      {"launch off, kept", 1, kLaunchNone, 'E', 7, 1, false},
      {"status of the script", 1, 0, 0, 7, 7, true},
      {"interpreter not started", 1, 0, 'E', -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshRun();
    batchOutput.entriesWritten = c.entriesWritten;
    settings.launchMode = c.launchMode;
    settings.keepOutput = c.keepOutput;
    commandStatus = c.commandStatus;
    int status;
    std::string out = run(&status);
    EXPECT_EQ(c.expectedStatus, status);
    if (c.expectLaunch) {
      ASSERT_EQ(1u, commandsRun.size());
      EXPECT_EQ(wrapped(quotedName()), commandsRun[0]);
    } else {
      EXPECT_TRUE(commandsRun.empty());
    }
    EXPECT_EQ(c.keepOutput != 0, fileExists(batchName));
    EXPECT_EQ("", out);
  }
}

TEST_F(EndSequenceTest, HookEditRunsBeforeTheLaunchAndWaits) {
  strcpy(startupValues.programFolder, "C:\\Tools\\");
  settings.editMode = 'E';
  batchOutput.entriesWritten = 1;
  typeAnswers("\nleft over\n");
  int status;
  std::string out = run(&status);
  ASSERT_EQ(2u, commandsRun.size());
  EXPECT_NE(std::string::npos, commandsRun[0].find("zelkEdit.bat\" " + quotedName()));
  EXPECT_EQ(wrapped(quotedName()), commandsRun[1]);
  EXPECT_EQ(" [paused] type Enter to continue : ", out);
  EXPECT_TRUE(filesEdited.empty());
  // One prompt takes one line.
  char rest[32];
  ASSERT_TRUE(fgets(rest, sizeof rest, answers));
  EXPECT_STREQ("left over\n", rest);
}

TEST_F(EndSequenceTest, ShellEditPromptsWithoutLeadingBlank) {
  settings.editMode = 'e';
  settings.launchMode = kLaunchNone;
  batchOutput.entriesWritten = 1;
  int status;
  std::string out = run(&status);  // no answer at all: end of input
  EXPECT_EQ(1, status);
  ASSERT_EQ(1u, filesEdited.size());
  EXPECT_EQ(batchName, filesEdited[0]);
  EXPECT_TRUE(commandsRun.empty());
  EXPECT_EQ("[paused] type Enter to continue : ", out);
  EXPECT_FALSE(fileExists(batchName));
}

TEST_F(EndSequenceTest, DebugModePrintsCodePagesAndPausesAtTheEnd) {
  settings.debugMode = 'd';
  settings.codePage = 1251;
  batchOutput.savedInputCodePage = 437;
  batchOutput.savedOutputCodePage = 850;
  batchOutput.entriesWritten = 1;
  int status;
  std::string out = run(&status);
  // The result of the switch depends on the console; the rest is fixed. The
  // launch command's own expansion reports in between.
  const std::string head = "[DEBUG-INIT] CodePage oldCP:437, oldOutputCP:850, newCP:1251 ";
  ASSERT_EQ(0u, out.find(head)) << out;
  const std::string prompt = " [paused] type Enter to continue : ";
  ASSERT_GE(out.size(), prompt.size());
  EXPECT_EQ(prompt, out.substr(out.size() - prompt.size()));
  EXPECT_EQ(1u, commandsRun.size());
}

TEST_F(EndSequenceTest, PausePromptTakesAnOverlongLineAsOneAnswer) {
  settings.pauseAtEnd = 'p';
  std::string longLine(kScratchCapacity + 100, 'a');
  typeAnswers((longLine + "\nnext\n").c_str());
  int status;
  run(&status);
  char rest[32];
  ASSERT_TRUE(fgets(rest, sizeof rest, answers));
  EXPECT_STREQ("next\n", rest);
}

}  // namespace
