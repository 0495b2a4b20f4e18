#include "driver/run.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <direct.h>
#endif

#include <string>
#include <vector>

#include "common/run_state.h"
#include "definitions/definition_file.h"
#include "driver/launch.h"
#include "expand/entry_names.h"
#include "expand/file_info.h"
#include "expand/plugin_bridge.h"
#include "expand/token_warnings.h"
#include "platform/platform.h"
#include "platform/platform_testing.h"

namespace {

std::string readText(const std::string& path) {
  std::string text;
  FILE* file = fopen(path.c_str(), "r");
  if (!file) return "<missing>";
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  fclose(file);
  return text;
}

std::string readBinary(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return "<missing>";
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  fclose(file);
  return bytes;
}

void writeText(const std::string& path, const char* text) {
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_TRUE(file != 0) << path;
  fputs(text, file);
  fclose(file);
}

std::string ownTempName(const char* leaf) {
  char temp[1024];
  platformTempPath(temp, sizeof temp);
  return std::string(temp) + "zelk_run_test_" + std::to_string(getpid()) + "_" + leaf;
}

size_t giveNoCommandLine(char* out, size_t capacity) {
  if (capacity) out[0] = 0;
  return 0;
}

// The words stand for the command line: the test program's own (which a
// Unicode run reads again on Windows) is not asked, unless a test gave a
// stand-in of its own.
int runWords(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  bool ownLine = platformCalls.commandLineUtf8 == platformDefaultCalls.commandLineUtf8;
  if (ownLine) platformCalls.commandLineUtf8 = giveNoCommandLine;
  int status = runZelk((int)argv.size(), argv.data());
  if (ownLine) platformCalls.commandLineUtf8 = platformDefaultCalls.commandLineUtf8;
  return status;
}

// Points the temporary folder somewhere else for one test, and back.
class TempFolderOverride {
 public:
  explicit TempFolderOverride(const std::string& folder) {
    const char* old = getenv(kVariable);
    hadValue_ = old != 0;
    if (old) oldValue_ = old;
    set(folder.c_str());
  }
  ~TempFolderOverride() { set(hadValue_ ? oldValue_.c_str() : 0); }

 private:
#ifdef _WIN32
  static constexpr const char* kVariable = "TMP";
  static void set(const char* value) {
    _putenv((std::string(kVariable) + "=" + (value ? value : "")).c_str());
  }
#else
  static constexpr const char* kVariable = "TMPDIR";
  static void set(const char* value) {
    if (value) setenv(kVariable, value, 1);
    else unsetenv(kVariable);
  }
#endif
  bool hadValue_;
  std::string oldValue_;
};

// What the prompts read instead of standard input.
FILE* promptAnswers;
char* readPromptAnswer(char* out, int capacity) { return fgets(out, capacity, promptAnswers); }

// A folder of this test's own, with its final separator.
std::string makeOwnFolder(const char* leaf) {
  std::string folder = ownTempName(leaf);
#ifdef _WIN32
  _mkdir(folder.c_str());
  return folder + "\\";
#else
  mkdir(folder.c_str(), 0700);
  return folder + "/";
#endif
}

void removeOwnFolder(const std::string& folder) {
#ifdef _WIN32
  _rmdir(folder.c_str());
#else
  rmdir(folder.c_str());
#endif
}

// A run that reads neither the real clock nor the real temporary folder:
// the clock stands still and the folder is one of the test's own, so the
// default script name is known before the run.
const int64_t kFixedTime = 1765584000;
std::string standInFolder;

int64_t fixedTime() { return kFixedTime; }
size_t standInTempPath(char* out, size_t capacity) {
  if (standInFolder.size() + 1 > capacity) return 0;
  memcpy(out, standInFolder.c_str(), standInFolder.size() + 1);
  return standInFolder.size();
}

class StandInWorld {
 public:
  explicit StandInWorld(const char* leaf) : folder(makeOwnFolder(leaf)) {
    standInFolder = folder;
    platformCalls.time = fixedTime;
    platformCalls.tempPath = standInTempPath;
  }
  ~StandInWorld() {
    platformRestoreDefaults();
    removeOwnFolder(folder);
  }
  std::string scriptName(const char* suffix = "") const {
    return folder + "zelk_" + std::to_string(kFixedTime) + suffix + ".cmd";
  }
  std::string listWith(const char* text) const {
    std::string list = folder + "list.lst";
    writeText(list, text);
    return list;
  }
  const std::string folder;
  PlatformCallsGuard guard;
};

std::string textFile(const char* text) {
  std::string bytes;
  for (const char* at = text; *at; ++at) {
    if (*at == '\n' && kPlatformLineBreakIsCrLf) bytes += '\r';
    bytes += *at;
  }
  return bytes;
}

// Another run may take the default name between the look for a free name
// and the create: the create must then move on to the next free suffix and
// never open the other run's script.
TEST(Run, DefaultNameTakenBetweenCheckAndCreate) {
  struct Case {
    const char* name;
    std::vector<const char*> taken;  // suffixes another run holds
    const char* ownSuffix;
  } cases[] = {
      {"BaseNameTaken", {""}, "_2"},
      {"BaseAndSecondTaken", {"", "_2"}, "_3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInWorld world("race");
    for (const char* suffix : c.taken)
      writeText(world.scriptName(suffix), "another run's script\n");
    std::string list = world.listWith("C:\\a.txt\n");
    // The first look finds the name free: the other run creates it only
    // after that look.
    failNthCall<&PlatformCalls::fileExists>(1, 0);
    EXPECT_EQ(1, runWords({"zelk", "-kxq", list, "echo", "$n"}));
    EXPECT_GE(callsSinceFault<&PlatformCalls::fileExists>(), 1);
    for (const char* suffix : c.taken) {
      EXPECT_EQ("another run's script\n", readText(world.scriptName(suffix))) << suffix;
      platformDeleteFile(world.scriptName(suffix).c_str());
    }
    EXPECT_EQ(textFile("echo a.txt\n"), readBinary(world.scriptName(c.ownSuffix)));
    platformDeleteFile(world.scriptName(c.ownSuffix).c_str());
    platformDeleteFile(list.c_str());
  }
}

int closeThenFail(PlatformFile file) {
  platformDefaultCalls.closeFile(file);
  return -1;
}

// A script the disk did not take in full must never run: a refused write
// (a full disk) or a refused close (a network drive that fails to store
// the last bytes) both end the run with status 10, before any launch; the
// script is deleted unless kept, and a pause asked for still waits.
TEST(Run, BatchFileNotWrittenWhenAWriteOrTheCloseFails) {
  struct Case {
    const char* name;
    bool failClose;
    const char* options;
    bool kept;
    const char* afterMessage;
  } cases[] = {
      {"WriteRefused", false, "-q", false, ""},
      {"WriteRefusedKept", false, "-kq", true, ""},
      {"CloseRefused", true, "-q", false, ""},
      {"CloseRefusedPaused", true, "-pq", false, " [paused] type Enter to continue : "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInWorld world("not_written");
    std::string list = world.listWith("C:\\a.txt\n");
    if (c.failClose) platformCalls.closeFile = closeThenFail;
    else failNthCall<&PlatformCalls::writeFile>(1, -1);
    std::vector<std::string> launched;
    static std::vector<std::string>* launches;
    launches = &launched;
    platformCalls.system = [](const char* line) {
      launches->push_back(line);
      return 0;
    };
    FILE* answers = tmpfile();
    ASSERT_TRUE(answers);
    fputs("\nnot read\n", answers);
    rewind(answers);
    promptAnswers = answers;
    platformCalls.readPromptLine = readPromptAnswer;
    testing::internal::CaptureStdout();
    int status = runWords({"zelk", c.options, list, "echo", "$n"});
    std::string out = testing::internal::GetCapturedStdout();
    fclose(answers);
    EXPECT_EQ(10, status);
    EXPECT_EQ("output file NOT written:  " + world.scriptName() + "\n" + c.afterMessage, out);
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(c.kept, platformFileExists(world.scriptName().c_str()) != 0);
    platformDeleteFile(world.scriptName().c_str());
    platformDeleteFile(list.c_str());
  }
}

// Two runs in the same second once shared the default script name: the
// second overwrote the first's script and then deleted it.
TEST(Run, SameSecondRunsGetTheirOwnBatchFile) {
  // In a temporary folder of its own: the names this test plants are the
  // ones any run started in the same second would use.
  std::string own = makeOwnFolder("same_second");
  TempFolderOverride override(own);
  char temp[1024];
  ASSERT_GT(platformTempPath(temp, sizeof temp), 0u);
  ASSERT_EQ(own, temp);
  long now = (long)(int32_t)platformTime();
  std::vector<std::string> taken;
  for (long t = now; t <= now + 3; ++t) {
    std::string name = std::string(temp) + "zelk_" + std::to_string(t) + ".cmd";
    if (platformFileExists(name.c_str())) continue;
    writeText(name, "another run's script\n");
    taken.push_back(name);
  }
  std::string list = std::string(temp) + "list.lst";
  writeText(list, "C:\\a.txt\n");

  std::vector<std::string> words = {"zelk", "-kxq", list, "echo", "$n"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  EXPECT_EQ(1, runZelk((int)argv.size(), argv.data()));

  int ownScripts = 0;
  for (const std::string& name : taken) {
    EXPECT_EQ("another run's script\n", readText(name)) << name;
    std::string second = name.substr(0, name.size() - 4) + "_2.cmd";
    if (platformFileExists(second.c_str())) {
      EXPECT_EQ("echo a.txt\n", readText(second));
      ++ownScripts;
      platformDeleteFile(second.c_str());
    }
    platformDeleteFile(name.c_str());
  }
  platformDeleteFile(list.c_str());
  removeOwnFolder(own);
  EXPECT_EQ(1, ownScripts);
}

// Each name tried after the first fails alike in a missing folder; the
// message must show the name the run formed, not the last one tried.
TEST(Run, BatchFileNotOpenedNamesTheNameFirstFormed) {
  std::string list = ownTempName("missing_temp.lst");
  writeText(list, "C:\\a.txt\n");
  std::string folder = ownTempName("no_such_folder");
#ifdef _WIN32
  folder += "\\";
#else
  folder += "/";
#endif
  int status;
  std::string out;
  // The capture keeps its own file in the real temporary folder.
  testing::internal::CaptureStdout();
  {
    TempFolderOverride missing(folder);
    status = runWords({"zelk", "-kxq", list, "echo", "$n"});
  }
  out = testing::internal::GetCapturedStdout();
  platformDeleteFile(list.c_str());
  EXPECT_EQ(10, status);
  const std::string head = "output file NOT opened:  " + folder + "zelk_";
  ASSERT_EQ(0u, out.find(head)) << out;
  std::string seconds = out.substr(head.size());
  ASSERT_GT(seconds.size(), 5u) << out;
  EXPECT_EQ(".cmd\n", seconds.substr(seconds.size() - 5)) << out;
  seconds = seconds.substr(0, seconds.size() - 5);
  EXPECT_EQ(std::string::npos, seconds.find_first_not_of("0123456789")) << out;
}

#ifndef _WIN32
// A script the disk did not take ends the run before the end sequence; a
// console opened just for the run must still wait, as the end sequence's
// pause would. (/dev/full takes no byte; the script is a link to it, so
// that nothing but the link could ever be deleted.)
TEST(Run, BatchFileNotWrittenPausesWhenAsked) {
  std::string script = ownTempName("full.cmd");
  remove(script.c_str());
  ASSERT_EQ(0, symlink("/dev/full", script.c_str()));
  std::string defs = ownTempName("full.ini");
  writeText(defs, ("[Cmd]\nini=o " + script + "\ncmd=echo $n\n").c_str());
  std::string list = ownTempName("full.lst");
  writeText(list, "C:\\a.txt\n");
  struct Case {
    const char* options;
    const char* expectedAfterMessage;
  } cases[] = {
      {"-Ikx", ""},
      {"-Ikxp", " [paused] type Enter to continue : "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    FILE* answers = tmpfile();
    ASSERT_TRUE(answers);
    fputs("\nnot read\n", answers);
    rewind(answers);
    PlatformCallsGuard guard;
    promptAnswers = answers;
    platformCalls.readPromptLine = readPromptAnswer;
    testing::internal::CaptureStdout();
    int status = runWords({"zelk", c.options, defs, list, "Cmd"});
    std::string out = testing::internal::GetCapturedStdout();
    platformRestoreDefaults();
    releaseCommandLines();  // the run ended before the end sequence frees them
    EXPECT_EQ(10, status);
    EXPECT_EQ("output file NOT written:  " + script + "\n" + c.expectedAfterMessage, out);
    // One prompt takes one line.
    char rest[32] = "";
    fgets(rest, sizeof rest, answers);
    EXPECT_STREQ(c.expectedAfterMessage[0] ? "not read\n" : "\n", rest);
    fclose(answers);
  }
  remove(script.c_str());
  remove(defs.c_str());
  remove(list.c_str());
}
#endif

// A run that ends early never reaches the end sequence, which frees the
// stored cmd= lines; the next run in the same process once wrote them ahead
// of its own. Each row ends a first run another way; the second run is the
// same each time and must write its own line only.
TEST(Run, EarlyEndLeavesNothingForTheNextRun) {
  std::string missing = ownTempName("carry_no_such_folder");
  std::string script = ownTempName("carry.cmd");
  std::string defs = ownTempName("carry.ini");
  writeText(defs, ("[Unopened]\nini=o " + missing + "/x.cmd\ncmd=echo first $n\n"
                   "[Refused]\ncmd=echo first $n\nend=done\ncmd=echo late $n\n"
                   "[First]\ncmd=echo first $n\n"
                   "[Second]\nini=o " + script + "\ncmd=echo second $n\n").c_str());
  std::string list = ownTempName("carry.lst");
  writeText(list, "C:\\a.txt\n");
  std::string utf16 = ownTempName("carry_utf16.lst");
  {
    FILE* file = fopen(utf16.c_str(), "wb");
    ASSERT_TRUE(file != 0);
    fwrite("\xFF\xFE" "C\0:\0\\\0a\0\r\0\n\0", 1, 14, file);
    fclose(file);
  }
  struct Case {
    const char* name;
    const char* command;
    const std::string* list;
    int status;
  } cases[] = {
      {"output file NOT opened", "Unopened", &list, 10},
      {"a refused definition line", "Refused", &list, -2},
      // Not an early end any more: a Unicode run must leave nothing either.
      {"a UTF-16 list", "First", &utf16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int first = runWords({"zelk", "-Ikxq", defs, *c.list, c.command});
    int second = runWords({"zelk", "-Ikxq", defs, list, "Second"});
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.status, first);
    EXPECT_EQ(1, second);
    EXPECT_EQ("echo second a.txt\n", readText(script));
    remove(script.c_str());
  }
  remove(defs.c_str());
  remove(list.c_str());
  remove(utf16.c_str());
}

// The lowest free descriptor: a file a run left open holds the one it got.
int lowestFreeDescriptor(const std::string& path) {
  FILE* probe = fopen(path.c_str(), "rb");
  if (!probe) return -1;
  int descriptor = fileno(probe);
  fclose(probe);
  return descriptor;
}

// A run that ends before the list is read must still close the list file:
// one process holds many runs (tests, fuzzing), and on Windows an open list
// can be neither deleted nor written by the next run.
TEST(Run, EarlyEndClosesTheListFile) {
  std::string defs = ownTempName("close_list.ini");
  std::string missing = ownTempName("close_list_no_such_folder");
  writeText(defs, ("[Unopened]\nini=o " + missing + "/x.cmd\ncmd=echo $n\n"
                   "[Refused]\ncmd=echo $n\nend=done\ncmd=echo late $n\n").c_str());
  std::string list = ownTempName("close_list.lst");
  writeText(list, "C:\\a.txt\n");
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int status;
  } cases[] = {
      {"OutputFileNotOpened", {"zelk", "-Ikxq", defs, list, "Unopened"}, 10},
      {"RefusedDefinitionLine", {"zelk", "-Ikxq", defs, list, "Refused"}, -2},
      {"NoSuchSection", {"zelk", "-Ikxq", defs, list, "Absent"}, -2},
      {"TemplateTooLong", {"zelk", "-kxq", list, std::string(70000, 'x')}, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Looked at while the output is captured: the capture holds
    // descriptors of its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int before = lowestFreeDescriptor(defs);
    int status = runWords(c.words);
    int after = lowestFreeDescriptor(defs);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_GE(before, 0);
    EXPECT_EQ(c.status, status);
    EXPECT_EQ(before, after);
  }
  EXPECT_EQ(0, remove(list.c_str()));
  remove(defs.c_str());
}

int ZELK_STDCALL staleAnswer(char*, char*, char* result, int resultSize) {
  snprintf(result, (size_t)resultSize, "stale plug-in");
  return 0;
}

// What each room keeps for a run, left as a run may leave it; one reset
// must put all of it back.
std::string fakeCommandLine;
int commandLineReads;
size_t giveFakeCommandLine(char* out, size_t capacity) {
  ++commandLineReads;
  snprintf(out, capacity, "%s", fakeCommandLine.c_str());
  return fakeCommandLine.size();
}

// A Unicode run takes its words from the wide command line, where the
// system's argv has lost what its code page cannot hold ("?" for "\xC3\xBC"),
// and launches on the UTF-8 console unless a code page was chosen. An ANSI
// list beside it keeps argv and the code page as they were.
TEST(Run, UnicodeRunTakesTheWideCommandLine) {
  std::string script = ownTempName("wide.cmd");
  std::string defs = ownTempName("wide.ini");
  writeText(defs, ("[Copy]\nini=o " + script + "\ncmd=copy $f $1\n").c_str());
  std::string utf8List = ownTempName("wide_utf8.lst");
  writeText(utf8List, "\xEF\xBB\xBF" "C:\\\xCE\xBA.txt\r\n");
  std::string ansiList = ownTempName("wide_ansi.lst");
  writeText(ansiList, "C:\\k.txt\r\n");
  struct Case {
    const char* name;
    const char* options;
    const std::string* list;
    const char* script;
    unsigned codePage;
    int commandLineReads;
  } cases[] = {
      // Every run reads it once to see whether argv's list word stands in
      // for another name; a Unicode run reads it again for its words.
      {"utf8_list", "-Ikxq", &utf8List, "copy C:\\\xCE\xBA.txt D:\\B\xC3\xBCro\\\n", 65001, 2},
      {"utf8_list_code_page_chosen", "-Ikxq1250", &utf8List,
       "copy C:\\\xCE\xBA.txt D:\\B\xC3\xBCro\\\n", 1250, 2},
      {"ansi_list", "-Ikxq", &ansiList, "copy C:\\k.txt D:\\B?ro\\\n", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformCallsGuard guard;
    fakeCommandLine = std::string("\"C:\\zelk dir\\zelk.exe\" ") + c.options + " " + defs + " " +
                      *c.list + " Copy D:\\B\xC3\xBCro\\";
    commandLineReads = 0;
    platformCalls.commandLineUtf8 = giveFakeCommandLine;
    unsigned ansiCodePage = platformGetACP();
    int status = runWords({"zelk", c.options, defs, *c.list, "Copy", "D:\\B?ro\\"});
    EXPECT_EQ(1, status);
    EXPECT_EQ(c.script, readText(script));
    EXPECT_EQ(c.codePage ? c.codePage : ansiCodePage, settings.codePage);
    EXPECT_EQ(c.commandLineReads, commandLineReads);
    EXPECT_EQ(c.commandLineReads == 2, platformUnicode() != 0);
    remove(script.c_str());
  }
  remove(defs.c_str());
  remove(utf8List.c_str());
  remove(ansiList.c_str());
}

// A list named with a character outside the ANSI code page is "?" in argv
// and is opened by its word on the wide command line; only a Unicode list is
// read so, an ANSI one is refused as before, and nothing is written.
TEST(Run, ListNamedOutsideTheCodePageIsOpenedByItsWideName) {
  std::string script = ownTempName("wide_name.cmd");
  std::string defs = ownTempName("wide_name.ini");
  writeText(defs, ("[Echo]\nini=o " + script + "\ncmd=echo $f\n").c_str());
  std::string wideList = ownTempName("\xE6\x9D\xB1.lst");
  std::string argvList = ownTempName("?.lst");
  struct Case {
    const char* name;
    const char* listBytes;
    int status;
    const char* script;
  } cases[] = {
      {"utf8_list", "\xEF\xBB\xBF" "C:\\\xCE\xBA.txt\r\n", 1, "echo C:\\\xCE\xBA.txt\n"},
      {"utf16_list", "\xFF\xFE" "C\0:\0\\\0\xBA\x03\r\0\n\0", 1, "echo C:\\\xCE\xBA\n"},
      {"ansi_list_refused", "C:\\k.txt\r\n", -2, "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformCallsGuard guard;
    // Made and removed under its UTF-8 name (on Windows by the wide calls).
    platformSetUnicode(1);
    FILE* list = platformOpenFile(wideList.c_str(), "wb");
    platformSetUnicode(0);
    ASSERT_TRUE(list != 0);
    size_t size = c.listBytes[0] == '\xFF' ? 14 : strlen(c.listBytes);
    fwrite(c.listBytes, 1, size, list);
    fclose(list);
    fakeCommandLine = "zelk.exe -Ikxq " + defs + " " + wideList + " Echo";
    commandLineReads = 0;
    platformCalls.commandLineUtf8 = giveFakeCommandLine;
    EXPECT_EQ(c.status, runWords({"zelk", "-Ikxq", defs, argvList, "Echo"}));
    EXPECT_EQ(c.script, readText(script));
    EXPECT_EQ(c.status == 1, platformUnicode() != 0);
    remove(script.c_str());
    platformSetUnicode(1);
    EXPECT_NE(0, platformDeleteFile(wideList.c_str()));
    platformSetUnicode(0);
  }
  remove(defs.c_str());
}

size_t giveUnreadableCommandLine(char* out, size_t capacity) {
  ++commandLineReads;
  if (capacity) out[0] = 0;
  return capacity;  // there is one, with half of a surrogate pair
}

// A wide command line that cannot be read in UTF-8 leaves only argv, whose
// words are in the ANSI code page with "?" where a character was lost: a
// Unicode run must not take them (a "?" is a wildcard). It writes nothing;
// an ANSI list never asks for the wide line and runs as before.
TEST(Run, UnicodeRunRefusesAnUnreadableCommandLine) {
  std::string script = ownTempName("unreadable.cmd");
  std::string defs = ownTempName("unreadable.ini");
  writeText(defs, ("[Copy]\nini=o " + script + "\ncmd=copy $f $1\n").c_str());
  std::string utf8List = ownTempName("unreadable_utf8.lst");
  writeText(utf8List, "\xEF\xBB\xBF" "C:\\a.txt\r\n");
  std::string ansiList = ownTempName("unreadable_ansi.lst");
  writeText(ansiList, "C:\\a.txt\r\n");
  struct Case {
    const char* name;
    const std::string* list;
    int status;
    const char* script;
    std::string stderrText;
  } cases[] = {
      {"utf8_list", &utf8List, -2, "<missing>",
       "The command line holds half of a UTF-16 character, so a Unicode list cannot be used\n"},
      {"ansi_list", &ansiList, 1, "copy C:\\a.txt x?y\n",
       "The batch file is kept: " + script + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformCallsGuard guard;
    commandLineReads = 0;
    platformCalls.commandLineUtf8 = giveUnreadableCommandLine;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.status, runWords({"zelk", "-Ikxq", defs, *c.list, "Copy", "x?y"}));
    EXPECT_EQ(c.stderrText, testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.script, readText(script));
    remove(script.c_str());
  }
  // The list was closed: it can be removed.
  EXPECT_EQ(0, remove(utf8List.c_str()));
  EXPECT_EQ(0, remove(ansiList.c_str()));
  remove(defs.c_str());
}

TEST(Run, ResetRunReachesEveryRoom) {
  resetRun();
  settings.debugMode = 'd';
  counters.entryIndex = 4;
  snprintf(runParams.internalParams[0], kParamCapacity, "answer");
  FILE* defs = tmpfile();
  ASSERT_TRUE(defs != 0);
  fputs("[S]\ncmd=echo $n\n", defs);
  char pre[kPartCapacity], perFile[kCommandCapacity], end[kPartCapacity];
  ASSERT_EQ(1, readCommand(defs, "S", pre, perFile, end));
  fclose(defs);
  ASSERT_EQ(0, lineCount);
  fileInfo.computed = 1;
  entryNames.levelsComputed = 1;
  installPluginEntryPoints(staleAnswer, nullptr);
  ByteSet starts;
  starts.clear();
  starts.add('n');
  startTokenWarnings(starts);
  testing::internal::CaptureStderr();
  warnUnknownTokens("$N");
  testing::internal::GetCapturedStderr();

  resetRun();
  EXPECT_EQ(0, settings.debugMode);
  EXPECT_EQ(-1, counters.entryIndex);
  EXPECT_STREQ("", runParams.internalParams[0]);
  EXPECT_EQ(-1, lineCount);
  EXPECT_EQ(0, fileInfo.computed);
  EXPECT_EQ(0, entryNames.levelsComputed);
  EXPECT_FALSE(tokenWarnings.active);
  EXPECT_FALSE(tokenWarnings.reported.holds('N'));
  EXPECT_STRNE("stale plug-in", pluginCall("C:\\a.txt", "%Name%"));
  releasePlugin();
}

// Runs zelk on a one-line list with the given words after the program and
// returns what it printed on standard error.
std::string stderrOfRun(std::vector<std::string> words) {
  std::string list = ownTempName("tokens.lst");
  writeText(list, "C:\\a.txt\n");
  words.insert(words.begin(), "zelk");
  for (std::string& w : words)
    if (w == "{list}") w = list;
  testing::internal::CaptureStderr();
  runWords(words);
  std::string told = testing::internal::GetCapturedStderr();
  platformDeleteFile(list.c_str());
  return told;
}

const char* const kEveryToken =
    "$f$p$n$x$z$e$v$p!$p1$p-1$p+1$p*1$p#1$#S$#T$#A$#a$#c$#m$i$c$C$i-$c-$C-"
    "$D$M$Y$W$w$t$d$H$T$L$l$-$K$I$O$A$P$;$$";

// Which "$" texts are tokens depends on the template's kind: the command
// line has no parameters.
TEST(Run, UnknownTokensFollowTheTemplateKind) {
  EXPECT_EQ("", stderrOfRun({"-xq", "{list}", "echo", kEveryToken}));
  EXPECT_EQ("\"$1\" is no token and is written as it stands (\"$$\" writes a \"$\")\n"
            "\"$N\" is no token and is written as it stands (\"$$\" writes a \"$\")\n",
            stderrOfRun({"-xq", "{list}", "echo", "$1", "$N", "$(", ")$", "$N"}));

  std::string ini = ownTempName("tokens.ini");
  writeText(ini, (std::string("[T]\ncmd=echo $0 $0- $1 $9 $* $_1 $_9 ") + kEveryToken +
                  "\ncmd=echo $N\n").c_str());
  EXPECT_EQ("\"$N\" is no token and is written as it stands (\"$$\" writes a \"$\")\n",
            stderrOfRun({"-Ixq", ini, "{list}", "T"}));
  platformDeleteFile(ini.c_str());
}

// The temporary folder is taken as it stands: a "$T" in it is no token.
TEST(Run, TemporaryFolderWithDollarIsNoTemplate) {
  std::string folder = makeOwnFolder("$Temp");
  std::string list = ownTempName("dollar_temp.lst");
  writeText(list, "C:\\a.txt\n");
  long before = (long)(int32_t)platformTime();
  int status;
  {
    TempFolderOverride dollar(folder);
    status = runWords({"zelk", "-kxq", list, "echo", "$n"});
  }
  long after = (long)(int32_t)platformTime();
  platformDeleteFile(list.c_str());
  EXPECT_EQ(1, status);
  int scripts = 0;
  for (long t = before; t <= after; ++t) {
    std::string name = folder + "zelk_" + std::to_string(t) + ".cmd";
    if (!platformFileExists(name.c_str())) continue;
    EXPECT_EQ("echo a.txt\n", readText(name));
    platformDeleteFile(name.c_str());
    ++scripts;
  }
  removeOwnFolder(folder);
  EXPECT_EQ(1, scripts);
}

}  // namespace
