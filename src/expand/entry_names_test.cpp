#include "expand/entry_names.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/run_state.h"
#include "expand/substitute.h"
#include "platform/platform.h"
#include "platform/platform_testing.h"

namespace {

// The two forms the run driver hands over, made from a trimmed list line.
struct Entry {
  char plain[kScratchCapacity];
  char marked[kEntryMarkedCapacity];
};
Entry entry;

void setEntry(const char* line) {
  size_t n = 0;
  for (const char* p = line; *p; ++p) {
    int twice = *p == '%' && !settings.keepPercent;
    for (int i = 0; i <= twice; ++i, ++n) {
      entry.plain[n] = *p;
      entry.marked[n] = *p == '$' ? kEscapeMarker : *p;
    }
  }
  entry.plain[n] = entry.marked[n] = 0;
  char drive = 0;
  if (n >= 3 && entry.plain[1] == ':' &&
      ((line[0] >= 'A' && line[0] <= 'Z') || (line[0] >= 'a' && line[0] <= 'z')))
    drive = line[0];
  computeEntryNames(entry.plain, entry.marked, drive);
}

// The forms as the run made them before makeEntryForms: a copy, then every
// "$" replaced by the marker and every "%" by "%%" in place.
void formsByReplacing(const std::string& line, bool doublePercent, std::string* plain,
                      std::string* marked) {
  static char plainBuffer[kScratchCapacity], markedBuffer[kEntryMarkedCapacity];
  strcpy(plainBuffer, line.c_str());
  strcpy(markedBuffer, line.c_str());
  const char marker[] = {kEscapeMarker, 0};
  replaceAllLimited(markedBuffer, "$", marker, sizeof markedBuffer);
  if (doublePercent) {
    replaceAll(plainBuffer, sizeof plainBuffer, "%", "%%");
    replaceAll(markedBuffer, sizeof markedBuffer, "%", "%%");
  }
  *plain = plainBuffer;
  *marked = markedBuffer;
}

// Signs first, last, in runs and either side of the 16-byte edges, with a
// marker byte and bytes from 0x80 already in the entry: the one walk gives
// the replacements' bytes, and the plain copies where there is no sign.
TEST(EntryNames, EntryFormsMatchTheReplacements) {
  std::string cases[] = {"", "a", "$", "%", "$%", "%$", "a$b%c", "%%%", "$$", "C:\\x\\%a%$b$",
                         "\x01$\x01%", "\xE9$\xFF%\x80", std::string(1023, '%'),
                         std::string(1023, '$'), "C:\\plain\\name.txt"};
  std::vector<std::string> lines(std::begin(cases), std::end(cases));
  for (size_t length : {15, 16, 17, 31, 32, 33})
    for (size_t place : {(size_t)0, (size_t)14, (size_t)15, (size_t)16, length - 1})
      for (char sign : {'$', '%'}) {
        if (place >= length) continue;
        std::string line(length, 'n');
        line[place] = sign;
        lines.push_back(line);
        line[length - 1 - place] = sign == '$' ? '%' : '$';
        lines.push_back(line);
      }
  for (const std::string& line : lines)
    for (bool doublePercent : {false, true}) {
      std::string plain, marked;
      formsByReplacing(line, doublePercent, &plain, &marked);
      bool hasSign = line.find_first_of("$%") != std::string::npos;
      for (bool mayHoldSigns : {true, false}) {
        if (hasSign && !mayHoldSigns) continue;
        // Exactly the room the header asks for, so the sanitizer sees a
        // byte written past it.
        std::vector<char> plainOut(2 * line.size() + 1), markedOut(2 * line.size() + 1);
        size_t made = makeEntryForms(line.data(), line.size(), mayHoldSigns, doublePercent,
                                     plainOut.data(), markedOut.data());
        SCOPED_TRACE(line + (doublePercent ? " doubled" : "") + (mayHoldSigns ? "" : " copied"));
        EXPECT_EQ(plain.size(), made);
        EXPECT_EQ(plain, std::string(plainOut.data()));
        EXPECT_EQ(marked, std::string(markedOut.data()));
      }
    }
}

char text[kCommandCapacity];

std::string expand(const char* tokens) {
  strcpy(text, tokens);
  replacePathTokens(text);
  return text;
}

struct TokenCase {
  const char* token;
  const char* expected;
};

class EntryNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRunState();
    setCurrentDirectoryCache("C:\\work");
  }
  void TearDown() override { setCurrentDirectoryCache(nullptr); }

  void expectTokens(const char* line, const TokenCase* cases, size_t count) {
    setEntry(line);
    for (size_t i = 0; i < count; ++i) {
      // Brackets show that a value neither swallows nor leaves neighbours.
      std::string tmpl = std::string("[") + cases[i].token + "]";
      EXPECT_EQ(std::string("[") + cases[i].expected + "]", expand(tmpl.c_str()))
          << line << " " << cases[i].token;
    }
  }
};

TEST_F(EntryNamesTest, NineLevelFolder) {
  const char* line = "Z:\\f9\\f8\\f7\\f6\\f5\\f4\\f3\\f2\\f1\\myFile.ext";
  const char* folder = "Z:\\f9\\f8\\f7\\f6\\f5\\f4\\f3\\f2\\f1\\";
  const TokenCase fixed[] = {
      {"$f", line},           {"$n", "myFile.ext"},
      {"$p!", "\\f9\\f8\\f7\\f6\\f5\\f4\\f3\\f2\\f1\\"},
      {"$p", folder},         {"$v", "Z"},
      {"$x", "Z:\\f9\\f8\\f7\\f6\\f5\\f4\\f3\\f2\\f1\\myFile"},
      {"$z", "myFile"},       {"$e", "ext"},
      {"$p10", "f1\\0"},      {"$p-10", "Z:\\f9\\f8\\f7\\f6\\f5\\f4\\f3\\f2\\0"},
  };
  expectTokens(line, fixed, sizeof fixed / sizeof fixed[0]);

  // Folder names from the end: f1 is level 1, f9 level 9.
  for (int k = 1; k <= 9; ++k) {
    std::string rest, headEnd = "Z:\\", headStart = "Z:\\", tail;
    for (int f = 9; f >= 1; --f) {
      std::string part = "f" + std::to_string(f) + "\\";
      if (f <= k) rest += part;
      if (f > k) headEnd += part;
      if (f >= 10 - k) headStart += part;
      if (f < 9 - k + 1) tail += part;
    }
    tail = "\\" + tail;
    std::string n = std::to_string(k);
    EXPECT_EQ(rest, expand(("$p" + n).c_str())) << k;
    EXPECT_EQ(headEnd, expand(("$p-" + n).c_str())) << k;
    EXPECT_EQ(headStart, expand(("$p+" + n).c_str())) << k;
    EXPECT_EQ(tail, expand(("$p*" + n).c_str())) << k;
    EXPECT_EQ("f" + n, expand(("$p#" + n).c_str())) << k;
  }
}

TEST_F(EntryNamesTest, TwoLevelFolderRepeatsTheLastLevel) {
  const TokenCase cases[] = {
      {"$p1", "f1\\"},        {"$p2", "f2\\f1\\"},     {"$p3", "Z:\\f2\\f1\\"},
      {"$p9", "Z:\\f2\\f1\\"}, {"$p-1", "Z:\\f2\\"},    {"$p-2", "Z:\\"},
      {"$p-9", "Z:\\"},        {"$p#1", "f1"},          {"$p#2", "f2"},
      {"$p#3", "Z:"},          {"$p#9", "Z:"},          {"$p+1", "Z:\\f2\\"},
      {"$p+2", "Z:\\f2\\f1\\"}, {"$p+9", "Z:\\f2\\f1\\"}, {"$p*1", "\\f1\\"},
      {"$p*2", "\\"},          {"$p*3", ""},            {"$p*9", ""},
  };
  expectTokens("Z:\\f2\\f1\\myFile.ext", cases, sizeof cases / sizeof cases[0]);
}

unsigned japaneseCodePage() { return 932; }

// In code page 932 "表" is 0x95 0x5C and "ソ" 0x83 0x5C: the byte of "\" as
// the letter's second byte. The name and its folder part at the last "\"
// that is one; a single-byte code page splits at the last "\" byte.
TEST_F(EntryNamesTest, DoubleByteLetterEndingInTheBackslashByte) {
  struct Case {
    const char* line;
    unsigned (*codePage)();
    const char* name;
    const char* folder;
    const char* nameNoExt;
  } cases[] = {
      {"C:\\x\\\x95\\.txt", japaneseCodePage, "\x95\\.txt", "C:\\x\\", "\x95\\"},
      {"C:\\x\\\x83\\", japaneseCodePage, "\x83\\", "C:\\x\\", "\x83\\"},
      {"C:\\\x95\\\\a.txt", japaneseCodePage, "a.txt", "C:\\\x95\\\\", "a"},
      {"\x95\\.txt", japaneseCodePage, "\x95\\.txt", "C:\\work", "\x95\\"},
      // Two letters, the first one's second byte a lead byte value.
      {"C:\\\x83\x83\\b.txt", japaneseCodePage, "b.txt", "C:\\\x83\x83\\", "b"},
      {"C:\\x\\\x95\\.txt", nullptr, ".txt", "C:\\x\\\x95\\", ""},
  };
  for (const Case& c : cases) {
    PlatformCallsGuard guard;
    if (c.codePage) platformCalls.getACP = c.codePage;
    else platformCalls.getACP = [] { return 1252u; };
    setEntry(c.line);
    EXPECT_EQ(c.name, expand("$n")) << c.line;
    EXPECT_EQ(c.folder, expand("$p")) << c.line;
    EXPECT_EQ(c.nameNoExt, expand("$z")) << c.line;
    EXPECT_STREQ(c.name, entryNames.namePlain) << c.line;
  }
}

TEST_F(EntryNamesTest, EntryWithoutFolderTakesTheCurrentDirectory) {
  const TokenCase cases[] = {
      {"$f", "readme.txt"}, {"$n", "readme.txt"}, {"$p", "C:\\work"}, {"$p!", "C:\\work"},
      {"$v", ""},           {"$x", "readme"},     {"$z", "readme"},   {"$e", "txt"},
      {"$p1", "work"},      {"$p-1", "C:\\"},     {"$p#1", "work"},   {"$p2", "C:\\work"},
      {"$p#2", "C:"},       {"$p+1", "C:\\work"}, {"$p*1", ""},
  };
  expectTokens("readme.txt", cases, sizeof cases / sizeof cases[0]);
}

TEST_F(EntryNamesTest, ARunReadsTheCurrentDirectoryAfresh) {
  setEntry("readme.txt");
  EXPECT_EQ("C:\\work", expand("$p"));
  char cwd[kFolderCapacity];
  platformGetCwd(cwd, sizeof cwd);
  counters.entryIndex = 0;  // the first entry of the next run
  setEntry("readme.txt");
  EXPECT_EQ(cwd, expand("$p"));
  counters.entryIndex = 1;
  setCurrentDirectoryCache("C:\\kept");
  setEntry("readme.txt");
  EXPECT_EQ("C:\\kept", expand("$p"));
}

TEST_F(EntryNamesTest, LevelsStopAtADriveRoot) {
  setCurrentDirectoryCache("C:\\");
  const TokenCase cases[] = {
      {"$p", "C:\\"},  {"$p-1", "C:\\"},  {"$p-9", "C:\\"}, {"$p1", "C:\\"},
      {"$p#1", "C:"}, {"$p+1", "C:\\"}, {"$p*1", ""},
  };
  expectTokens("readme.txt", cases, sizeof cases / sizeof cases[0]);

  const TokenCase root[] = {{"$p", "D:\\"}, {"$p!", "\\"}, {"$p-1", "D:\\"}, {"$p-2", "D:\\"},
                            {"$p-9", "D:\\"}, {"$p1", "D:\\"}, {"$p#1", "D:"}};
  expectTokens("D:\\x.txt", root, sizeof root / sizeof root[0]);

  // The root entry itself, as the list reader leaves it.
  const TokenCase self[] = {{"$f", "Y:\\"}, {"$n", ""}, {"$p", "Y:\\"}, {"$p-1", "Y:\\"}};
  expectTokens("Y:\\", self, sizeof self / sizeof self[0]);

  // A drive without its root is that drive's current folder: the levels
  // stop there.
  const TokenCase relative[] = {{"$p", "C:sub\\"}, {"$p-1", "C:"}, {"$p-2", "C:"},
                                {"$p1", "C:sub\\"}, {"$p+1", "C:sub\\"}};
  expectTokens("C:sub\\x.txt", relative, sizeof relative / sizeof relative[0]);
}

TEST_F(EntryNamesTest, DriveLetterWithoutFolderCutsTheCurrentDirectory) {
  const TokenCase cases[] = {{"$v", "C"}, {"$n", "C:x.txt"}, {"$p", "C:\\work"}, {"$p!", "\\work"}};
  expectTokens("C:x.txt", cases, sizeof cases / sizeof cases[0]);
}

TEST_F(EntryNamesTest, NamesAndExtensions) {
  struct Case {
    const char* line;
    const char* name;
    const char* folder;
    const char* ext;
    const char* noExt;
    const char* nameNoExt;
  } cases[] = {
      {"C:\\data\\photos", "photos", "C:\\data\\", "", "C:\\data\\photos", "photos"},
      {"C:\\x\\archive.tar.gz", "archive.tar.gz", "C:\\x\\", "gz", "C:\\x\\archive.tar",
       "archive.tar"},
      {".profile", ".profile", "C:\\work", "", ".profile", ".profile"},
      {"C:\\x\\.profile", ".profile", "C:\\x\\", "profile", "C:\\x\\", ""},
      {"\\x.txt", "\\x.txt", "C:\\work", "txt", "\\x", "\\x"},
      {"a.b\\c", "c", "a.b\\", "", "a.b\\c", "c"},
      {"dir\\", "", "dir\\", "", "dir\\", ""},
  };
  for (const Case& c : cases) {
    setEntry(c.line);
    EXPECT_EQ(c.name, expand("$n")) << c.line;
    EXPECT_EQ(c.folder, expand("$p")) << c.line;
    EXPECT_EQ(c.ext, expand("$e")) << c.line;
    EXPECT_EQ(c.noExt, expand("$x")) << c.line;
    EXPECT_EQ(c.nameNoExt, expand("$z")) << c.line;
    // The filters get the same parts in plain form.
    EXPECT_STREQ(c.name, entryNames.namePlain) << c.line;
    EXPECT_STREQ(c.folder, entryNames.folderPlain) << c.line;
    EXPECT_STREQ(c.ext, entryNames.extensionPlain) << c.line;
    EXPECT_STREQ(c.nameNoExt, entryNames.nameNoExtPlain) << c.line;
    // The prepared templates copy each value by the length given with it.
    for (int row = 0; row < kPathRowCount; ++row) {
      size_t length;
      const char* value = pathRowValue(row, &length);
      EXPECT_EQ(strlen(value), length) << c.line << " " << pathRowToken(row);
    }
  }
}

TEST_F(EntryNamesTest, LevelsStopAtTheShare) {
  const TokenCase cases[] = {
      {"$v", ""},
      {"$p!", "\\\\server\\share\\dir\\"},
      {"$p", "\\\\server\\share\\dir\\"},
      {"$p1", "dir\\"},
      {"$p2", "\\\\server\\share\\dir\\"},
      {"$p3", "\\\\server\\share\\dir\\"},
      {"$p4", "\\\\server\\share\\dir\\"},
      {"$p9", "\\\\server\\share\\dir\\"},
      {"$p#1", "dir"},
      {"$p#2", ""},
      {"$p#3", ""},
      {"$p#9", ""},
      {"$p-1", "\\\\server\\share\\"},
      {"$p-2", "\\\\server\\share\\"},
      {"$p-3", "\\\\server\\share\\"},
      {"$p-9", "\\\\server\\share\\"},
      {"$p+1", "\\\\server\\share\\dir\\"},
      {"$p+2", "\\\\server\\share\\dir\\"},
      {"$p*1", "\\"},
      {"$p*2", ""},
  };
  expectTokens("\\\\server\\share\\dir\\a.txt", cases, sizeof cases / sizeof cases[0]);

  struct Case {
    const char* line;
    const char* parent;   // $p-1
    const char* top;      // $p-9
    const char* rest2;    // $p2
    const char* headTop;  // $p+1
  } shapes[] = {
      {"\\\\server\\share\\a.txt", "\\\\server\\share\\", "\\\\server\\share\\",
       "\\\\server\\share\\", "\\\\server\\share\\"},
      {"\\\\server\\share\\d1\\d2\\a.txt", "\\\\server\\share\\d1\\",
       "\\\\server\\share\\", "d1\\d2\\", "\\\\server\\share\\d1\\"},
      {"\\\\server\\a.txt", "\\\\server\\", "\\\\server\\", "\\\\server\\",
       "\\\\server\\"},
      {"\\\\?\\C:\\d1\\a.txt", "\\\\?\\C:\\", "\\\\?\\C:\\", "\\\\?\\C:\\d1\\",
       "\\\\?\\C:\\d1\\"},
      {"\\\\?\\UNC\\server\\share\\d1\\a.txt", "\\\\?\\UNC\\server\\share\\",
       "\\\\?\\UNC\\server\\share\\", "\\\\?\\UNC\\server\\share\\d1\\",
       "\\\\?\\UNC\\server\\share\\d1\\"},
      // A single leading backslash is no share: its levels stay as they were.
      {"\\d1\\d2\\a.txt", "\\d1\\", "\\", "d1\\d2\\", "\\d1\\"},
  };
  for (const Case& c : shapes) {
    const TokenCase values[] = {
        {"$p-1", c.parent}, {"$p-9", c.top}, {"$p2", c.rest2}, {"$p+1", c.headTop}};
    expectTokens(c.line, values, sizeof values / sizeof values[0]);
  }
}

TEST_F(EntryNamesTest, DollarTravelsMarkedAndPercentDoubled) {
  setEntry("C:\\cost$\\cost$.txt");
  EXPECT_EQ("cost\x01.txt", expand("$n"));
  EXPECT_EQ("C:\\cost\x01\\", expand("$p"));
  EXPECT_EQ("cost\x01", expand("$p#1"));
  EXPECT_STREQ("cost$.txt", entryNames.namePlain);

  setEntry("C:\\100%\\a%b.txt");
  EXPECT_EQ("C:\\100%%\\a%%b.txt", expand("$f"));
  EXPECT_EQ("a%%b.txt", expand("$n"));
  EXPECT_EQ("100%%", expand("$p#1"));
  EXPECT_EQ("a%%b", expand("$z"));

  settings.keepPercent = 'Q';
  setEntry("C:\\100%\\a%b.txt");
  EXPECT_EQ("a%b", expand("$z"));
}

TEST_F(EntryNamesTest, CurrentDirectoryDollarIsMarkedOnlyInTheMarkedForm) {
  setCurrentDirectoryCache("C:\\a$b");
  setEntry("readme.txt");
  EXPECT_EQ("C:\\a\x01" "b", expand("$p"));
  EXPECT_STREQ("C:\\a$b", entryNames.folderPlain);
}

TEST_F(EntryNamesTest, LongerTokensComeFirst) {
  setEntry("Z:\\f2\\f1\\myFile.ext");
  EXPECT_EQ("f1\\0 Z:\\f2\\f1\\- Z:\\f2\\f1\\x", expand("$p10 $p- $px"));
}

TEST_F(EntryNamesTest, ValueJoiningALoneDollarIsSeenByLaterRows) {
  // "a$" left by a parameter in front of "$f": the name "p1" makes a level
  // token that the "$p1" row, which comes later, replaces.
  setEntry("p1");
  EXPECT_EQ("awork", expand("a$$f"));
}

// "$p" right before "$n" or "$f" is the folder, also when the same text uses
// the level token that the name would complete ("$p1" and 1file.txt).
TEST_F(EntryNamesTest, FolderBeforeANameStaysTheFolderBesideLevelTokens) {
  struct Case {
    const char* name;
    const char* entry;
    const char* text;
    const char* expected;
  } cases[] = {
      {"rest level", "C:\\dir\\sub\\1file.txt", "$p$n|$p1", "C:\\dir\\sub\\1file.txt|sub\\"},
      {"level first in the text", "C:\\dir\\sub\\1file.txt", "$p1|$p$n",
       "sub\\|C:\\dir\\sub\\1file.txt"},
      {"folder name", "C:\\dir\\sub\\#2.txt", "$p$n|$p#1", "C:\\dir\\sub\\#2.txt|sub"},
      {"head from the end", "C:\\dir\\sub\\-1.txt", "$p$n|$p-1", "C:\\dir\\sub\\-1.txt|C:\\dir\\"},
      {"head from the start", "C:\\dir\\sub\\+1.txt", "$p$n|$p+1",
       "C:\\dir\\sub\\+1.txt|C:\\dir\\"},
      {"tail", "C:\\dir\\sub\\*1.txt", "$p$n|$p*1", "C:\\dir\\sub\\*1.txt|\\sub\\"},
      {"folder without drive", "C:\\dir\\sub\\!x.txt", "$p$n|$p!", "C:\\dir\\sub\\!x.txt|\\dir\\sub\\"},
      {"relative entry in $f", "1\\x.txt", "$p$f|$p1", "1\\1\\x.txt|1\\"},
      {"twice in a row", "C:\\d\\1.txt", "$p$p$n|$p1", "C:\\d\\C:\\d\\1.txt|d\\"},
      // A "$$" (left by a parameter ending in "$") makes every row run.
      {"beside a joined dollar", "C:\\dir\\sub\\1file.txt", "$p$n|a$$e",
       "C:\\dir\\sub\\1file.txt|a$txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setEntry(c.entry);
    EXPECT_EQ(c.expected, expand(c.text));
  }
}

TEST_F(EntryNamesTest, LevelsAreRemadeForEachEntry) {
  setEntry("Z:\\f2\\f1\\a.txt");
  EXPECT_EQ("f1 Z:\\f2\\", expand("$p#1 $p-1"));
  setEntry("Y:\\g1\\b.txt");
  EXPECT_EQ("g1 Y:\\", expand("$p#1 $p-1"));
  // An entry whose text uses no level token still gets fresh levels later.
  setEntry("X:\\h1\\c.txt");
  EXPECT_EQ("X:\\h1\\", expand("$p"));
  EXPECT_EQ("h1", expand("$p#1"));
}

// Doubled "%" signs can make a folder from a short list line longer than
// 1024 bytes; its levels still come out whole, never empty (an empty
// "$p-1" would name the current folder).
TEST_F(EntryNamesTest, LongFolderKeepsItsLevels) {
  std::string longName(1100, 'x');
  std::string line = "C:\\" + longName + "\\f\\a.txt";
  setEntry(line.c_str());
  EXPECT_EQ("C:\\" + longName + "\\f\\", expand("$p"));
  EXPECT_EQ("f\\", expand("$p1"));
  EXPECT_EQ(longName + "\\f\\", expand("$p2"));
  EXPECT_EQ("C:\\" + longName + "\\", expand("$p-1"));
  EXPECT_EQ("C:\\", expand("$p-2"));
  EXPECT_EQ("f", expand("$p#1"));
  EXPECT_EQ(longName, expand("$p#2"));
  EXPECT_EQ("C:\\" + longName + "\\", expand("$p+1"));
  EXPECT_EQ("\\f\\", expand("$p*1"));

  std::string percents(255, '%');
  setEntry(("C:\\" + percents + "\\" + percents + "\\sub\\a.txt").c_str());
  std::string doubled(510, '%');
  EXPECT_EQ("C:\\" + doubled + "\\" + doubled + "\\", expand("$p-1"));
  EXPECT_EQ(doubled, expand("$p#2"));
}

TEST_F(EntryNamesTest, DebugTrace) {
  settings.debugMode = 'd';
  testing::internal::CaptureStdout();
  setEntry("Z:\\f1\\a.b.txt");
  std::string out = testing::internal::GetCapturedStdout();
  std::string expected =
      "[DEBUG] get filename:  \\a.b.txt\n"
      "[DEBUG] get extension:  .txt\n"
      "[DEBUG] get short filename:  a.b\n"
      "[DEBUG] get paths :  0 f1\\\n\tZ:\\\n\tZ:\\f1\\\n";
  for (int k = 1; k < 9; ++k)
    expected += "[DEBUG] get paths :  " + std::to_string(k) + " Z:\\f1\\\n\tZ:\\\n\tZ:\\f1\\\n";
  EXPECT_EQ(expected, out);

  testing::internal::CaptureStdout();
  setEntry(".profile");
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0u, out.find("[DEBUG] get filename:  .profile\n"
                         "[DEBUG] get extension:  .profile\n"
                         "[DEBUG] get short filename:  .profile\n"))
      << out;
}

// The entry is measured many bytes at a time: its parts must come out the
// same wherever its backslashes, dots and "$" stand, and wherever the entry
// starts in memory. The expected parts are worked out byte by byte here.
TEST_F(EntryNamesTest, PartsDoNotDependOnWhereBytesFall) {
  static char buffers[2][64 + 16];
  const char kLetters[] = {'\\', '.', '\x01', 'a'};
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t length = 1; length <= 40; length += 3) {
      for (size_t at = 0; at < length; ++at) {
        for (char letter : kLetters) {
          // Around the entry, bytes it must not be measured by.
          for (size_t i = 0; i < sizeof buffers[0]; ++i)
            buffers[0][i] = buffers[1][i] = ".\\\x01"[i % 3];
          char* marked = buffers[0] + offset;
          char* plain = buffers[1] + offset;
          for (size_t i = 0; i < length; ++i) marked[i] = (char)('b' + i % 20);
          // A fixed backslash in the middle keeps a folder part for most rows.
          if (length > 6) marked[length / 2] = '\\';
          marked[at] = letter;
          marked[length] = 0;
          for (size_t i = 0; i <= length; ++i) plain[i] = marked[i] == '\x01' ? '$' : marked[i];
          counters.entryIndex = 1;
          computeEntryNames(plain, marked, 0);

          const char* slash = strrchr(marked, '\\');
          bool hasFolder = slash && slash != marked;
          size_t nameStart = hasFolder ? (size_t)(slash - marked) + 1 : 0;
          const char* dot = strrchr(marked + nameStart, '.');
          bool hasExtension = dot && dot != marked;
          SCOPED_TRACE(std::string("entry ") + marked + " offset " + std::to_string(offset));
          EXPECT_EQ(length, entryNames.entryLength);
          EXPECT_EQ(nameStart, entryNames.nameStart);
          EXPECT_EQ(marked + nameStart, entryNames.nameMarked);
          EXPECT_EQ(hasExtension ? dot + 1 : marked + length, entryNames.extensionMarked);
          EXPECT_EQ(memchr(marked, '\x01', length) != 0, entryNames.valuesHoldMarker);
          if (hasFolder) {
            EXPECT_EQ(nameStart, entryNames.folderLength);
          }
        }
      }
    }
  }
}

}  // namespace

