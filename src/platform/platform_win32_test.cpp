// The Win32 layer against the real system (under Wine in the Windows
// builds): the size rules and failure answers that callers rely on.
#include "platform/platform.h"

#include <windows.h>

#include <io.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/platform_testing.h"

namespace {

// Reads the whole file in binary mode, 256 bytes at a time, so CR bytes reach the comparison
// exactly as stored. If the file cannot be opened it returns the marker "<missing>" rather than an
// empty string, so a missing file never matches expected empty content.
std::string readAll(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) return "<missing>";
  std::string bytes;
  char chunk[256];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  fclose(file);
  return bytes;
}

// Puts text on the clipboard as CF_TEXT, or only empties it when given null, so a later read finds
// no text at all. An ASSERT failure here returns from this helper only, not from the calling test.
void setClipboard(const char* text) {
  ASSERT_TRUE(OpenClipboard(NULL));
  EmptyClipboard();
  if (text) {
    // The block holds the terminator too: "clip text" takes 10 bytes. It is not freed here because
    // after SetClipboardData the system owns it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(GlobalLock(block), text, strlen(text) + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
}

// A file name of this test's own in the temporary folder.
std::string scratchName(const char* leaf) {
  char folder[MAX_PATH];
  // EXPECT rather than ASSERT because the helper must still return a string; a failure marks the
  // test failed but a name is still built.
  EXPECT_NE(0u, platformTempPath(folder, sizeof folder));
  // The process id keeps runs in parallel from sharing a file. The folder already ends with a
  // backslash, so the prefix is appended directly.
  return std::string(folder) + "zelk_platform_test_" + std::to_string(GetCurrentProcessId()) + leaf;
}

TEST(PlatformWin32Test, TempPathEndsWithBackslashAndRefusesSmallBuffers) {
  char folder[MAX_PATH];
  // The length counts characters without the terminator, and the answer ends with a backslash, so
  // callers can append a leaf name directly.
  size_t length = platformTempPath(folder, sizeof folder);
  ASSERT_GT(length, 1u);
  EXPECT_EQ(strlen(folder), length);
  EXPECT_EQ('\\', folder[length - 1]);

  // No temporary path fits in 4 bytes. The answer is 0, and the prefilled "xyz" shows that the
  // call writes an empty string rather than leaving old text behind.
  char small[4] = "xyz";
  EXPECT_EQ(0u, platformTempPath(small, sizeof small));
  EXPECT_STREQ("", small);
}

TEST(PlatformWin32Test, FullPathGivesTheFilePartOffset) {
  char full[MAX_PATH];
  long filePart = 0;
  // "C:\dir\sub\" is 11 characters, so the name starts at offset 11 of the full path.
  size_t length = platformFullPath("C:\\dir\\sub\\name.lst", full, sizeof full, &filePart);
  EXPECT_STREQ("C:\\dir\\sub\\name.lst", full);
  EXPECT_EQ(strlen(full), length);
  EXPECT_EQ(11, filePart);

  // A folder name written with its final backslash has no file part.
  platformFullPath("C:\\dir\\", full, sizeof full, &filePart);
  EXPECT_EQ(-1, filePart);

  // The 19-character path cannot fit in 8 bytes. The failure both empties the buffer and resets
  // filePart to -1, so a caller never keeps a stale offset from an earlier call.
  char small[8] = "keep";
  EXPECT_EQ(0u, platformFullPath("C:\\dir\\sub\\name.lst", small, sizeof small, &filePart));
  EXPECT_STREQ("", small);
  EXPECT_EQ(-1, filePart);
}

TEST(PlatformWin32Test, ModuleFileNameIsThisProgramOrNothing) {
  char path[MAX_PATH];
  size_t length = platformModuleFileName(path, sizeof path);
  // A length above 4 is needed before the last four characters can be read; _stricmp ignores the
  // case of the extension.
  ASSERT_GT(length, 4u);
  EXPECT_EQ(0, _stricmp(path + length - 4, ".exe"));

  // A cut path is worse than none.
  char small[5] = "keep";
  EXPECT_EQ(0u, platformModuleFileName(small, sizeof small));
  EXPECT_STREQ("", small);
}

TEST(PlatformWin32Test, ShortPathLeavesTheBufferAloneOnFailure) {
  // Unlike the full-path and temporary-path calls, a failed short-path call leaves the buffer as
  // it was. A folder that does not exist has no short form, so the call fails.
  char out[64] = "untouched";
  EXPECT_EQ(0u, platformShortPath("C:\\no\\such\\folder\\", out, sizeof out));
  EXPECT_STREQ("untouched", out);

  char folder[MAX_PATH];
  platformTempPath(folder, sizeof folder);
  char shortForm[MAX_PATH];
  // The temporary folder exists, so a short form is found, and it keeps the final backslash.
  size_t length = platformShortPath(folder, shortForm, sizeof shortForm);
  ASSERT_GT(length, 0u);
  EXPECT_EQ('\\', shortForm[length - 1]);
}

TEST(PlatformWin32Test, ExpandEnvironmentReportsTheSizeItNeeds) {
  ASSERT_TRUE(SetEnvironmentVariableA("ZELK_PLATFORM_TEST", "value"));
  char out[64];
  // This answer counts the terminator: "a value b" is 9 characters, so 10 comes back. That differs
  // from the path calls, which return the length without it.
  EXPECT_EQ(strlen("a value b") + 1, platformExpandEnvironment("a %ZELK_PLATFORM_TEST% b", out, sizeof out));
  EXPECT_STREQ("a value b", out);
  // An unknown name stays as written.
  platformExpandEnvironment("%ZELK_NO_SUCH_VARIABLE%", out, sizeof out);
  EXPECT_STREQ("%ZELK_NO_SUCH_VARIABLE%", out);

  char small[4];
  // When the buffer is too small the answer is the size needed (10 here, above 4), so a caller can
  // retry with a larger buffer; the contents of small are not checked.
  EXPECT_GT(platformExpandEnvironment("a %ZELK_PLATFORM_TEST% b", small, sizeof small), sizeof small);
}

// The calls write bytes as given: the program adds the CR itself.
TEST(PlatformWin32Test, NewFileIsWrittenAsGivenAndNeverOverwrites) {
  std::string name = scratchName(".cmd");
  // Deleting first removes a file left by an earlier run that stopped early, which would otherwise
  // make the create-new call fail.
  platformDeleteFile(name.c_str());

  PlatformFile file = platformCreateNewFile(name.c_str());
  ASSERT_NE(kNoPlatformFile, file);
  // "echo a\r\n" is 8 bytes and "echo b\n" is 7, giving 15. Write and close answer 0 on success.
  EXPECT_EQ(0, platformWriteFile(file, 0, "echo a\r\necho b\n", 15));
  EXPECT_EQ(0, platformCloseFile(file));
  EXPECT_EQ("echo a\r\necho b\n", readAll(name.c_str()));

  // Creating over an existing file fails, and the unchanged content shows the failed attempt did
  // not truncate it.
  EXPECT_EQ(kNoPlatformFile, platformCreateNewFile(name.c_str()));
  EXPECT_EQ("echo a\r\necho b\n", readAll(name.c_str()));

  EXPECT_TRUE(platformFileExists(name.c_str()));
  // Delete answers nonzero on success and 0 when the file is already gone, which is the opposite
  // of the write and close convention.
  EXPECT_NE(0, platformDeleteFile(name.c_str()));
  EXPECT_FALSE(platformFileExists(name.c_str()));
  EXPECT_EQ(0, platformDeleteFile(name.c_str()));
}

TEST(PlatformWin32Test, StatGivesTheRuntimeModeBitsAndSize) {
  std::string name = scratchName(".dat");
  // The file is written with stdio rather than through the layer, so stat is checked against an
  // independent writer.
  FILE* file = fopen(name.c_str(), "wb");
  ASSERT_TRUE(file);
  fwrite("0123456789", 1, 10, file);
  fclose(file);

  PlatformFileStatus status;
  ASSERT_EQ(0, platformStat(name.c_str(), &status));
  // In the runtime's mode bits, 0xF000 masks the type field, where 0x8000 marks a regular file;
  // 0x4000, further down, marks a folder.
  EXPECT_EQ(0x8000u, status.mode & 0xF000u);
  EXPECT_EQ(0x100u, status.mode & 0x100u);  // readable by its owner
  EXPECT_EQ(10, status.size);
  EXPECT_GT(status.modifyTime, 0);
  // The size found by seeking to the end agrees with the size from stat.
  EXPECT_EQ(10, platformSizeBySeek(name.c_str()));
  platformDeleteFile(name.c_str());

  char folder[MAX_PATH];
  platformTempPath(folder, sizeof folder);
  folder[strlen(folder) - 1] = 0;  // _stat refuses a final backslash
  ASSERT_EQ(0, platformStat(folder, &status));
  EXPECT_EQ(0x4000u, status.mode & 0xF000u);

  // The file was deleted above, so both calls report -1.
  EXPECT_EQ(-1, platformStat(name.c_str(), &status));
  EXPECT_EQ(-1, platformSizeBySeek(name.c_str()));
}

TEST(PlatformWin32Test, LocalTimeRefusesTimesBeforeTheEpoch) {
  struct tm local;
  EXPECT_EQ(-1, platformLocalTime(-1, &local));
  // 86400 * 365 seconds is one 365-day year past the epoch, which is the start of 1971 in UTC.
  // West of UTC the local time is still in December 1970 (tm_year 70, tm_mon 11), giving 70 + 1.
  // East of UTC it is January 1971 (tm_year 71), giving 71 + 0. The check therefore holds in any
  // time zone.
  ASSERT_EQ(0, platformLocalTime(86400 * 365, &local));
  EXPECT_EQ(71, local.tm_year + (local.tm_mon == 11 ? 1 : 0));
  EXPECT_GT(platformTime(), 1600000000);
}

TEST(PlatformWin32Test, ClipboardTextThatDoesNotFitIsDropped) {
  setClipboard("clip text");
  char out[16] = "old";
  platformClipboardText(out, sizeof out);
  EXPECT_STREQ("clip text", out);

  // "clip text" is 9 characters, so 10 bytes is an exact fit.
  char exact[10];  // nine characters and the terminator
  platformClipboardText(exact, sizeof exact);
  EXPECT_STREQ("clip text", exact);

  // One byte short, the text is dropped to an empty string rather than cut short.
  char small[9] = "old";
  platformClipboardText(small, sizeof small);
  EXPECT_STREQ("", small);

  setClipboard(nullptr);
  platformClipboardText(out, sizeof out);
  EXPECT_STREQ("", out);
}

TEST(PlatformWin32Test, SystemReturnsTheInterpretersExitStatus) {
  // "exit /b 7" ends the command interpreter with status 7, and platformSystem hands that status
  // back unchanged.
  EXPECT_EQ(7, platformSystem("exit /b 7"));
}

TEST(PlatformWin32Test, LibraryEntryPointsAreFoundByName) {
  void* kernel = platformLoadLibrary("kernel32.dll");
  ASSERT_TRUE(kernel);
  EXPECT_TRUE(platformGetProcAddress(kernel, "GetTempPathA"));
  // A name the library lacks gives null, and so does a library that cannot be loaded.
  EXPECT_EQ(nullptr, platformGetProcAddress(kernel, "NoSuchEntryPoint"));
  platformFreeLibrary(kernel);
  EXPECT_EQ(nullptr, platformLoadLibrary("no_such_library_zelk.dll"));
}

TEST(PlatformWin32Test, ReopeningStdinWithoutAConsoleKeepsItUsable) {
  // Under the test runner standard input is not a console; it must stay a
  // working stream rather than a closed one.
  platformReopenStdinOnConsole();
  // The stream is reopened and then its buffer is discarded. Afterwards it must still have a
  // descriptor and an operating-system handle other than -1.
  platformDiscardStdinBuffer();
  ASSERT_GE(_fileno(stdin), 0);
  EXPECT_NE(-1, _get_osfhandle(_fileno(stdin)));
}

// --- Unicode runs ------------------------------------------------------------

std::wstring wideOf(const std::string& utf8) {
  wchar_t wide[1024];
  // MB_ERR_INVALID_CHARS makes invalid UTF-8 fail instead of turning into replacement characters,
  // and the helper then returns a marker. A length of -1 converts the terminator too.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, wide, 1024);
  return n > 0 ? std::wstring(wide) : std::wstring(L"<not UTF-8>");
}

std::string utf8Of(const wchar_t* wide) {
  char text[4096];
  // This is the reverse conversion, with room for 4096 bytes; a failure gives a marker that no
  // real path matches.
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, NULL, NULL);
  return n > 0 ? std::string(text) : std::string("<no UTF-8>");
}

// The temporary folder as the wide calls give it, in UTF-8, with a name of
// this process and test in it.
std::string wideScratchName(const std::string& leaf) {
  wchar_t folder[MAX_PATH];
  wchar_t longFolder[MAX_PATH];
  EXPECT_NE(0u, GetTempPathW(MAX_PATH, folder));
  // The temporary folder can be reported in its short form. Expanding it makes the name use the
  // same spelling that the layer's full-path and folder answers use, so the later string
  // comparisons can match.
  EXPECT_NE(0u, GetLongPathNameW(folder, longFolder, MAX_PATH));
  return utf8Of(longFolder) + "zelk_unicode_" + std::to_string(GetCurrentProcessId()) + "_" + leaf;
}

void writeWide(const std::string& utf8Path, const char* bytes) {
  // CREATE_ALWAYS replaces any leftover file. The file is written through the wide call so that it
  // exists independently of the layer under test.
  HANDLE file = CreateFileW(wideOf(utf8Path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  WriteFile(file, bytes, (DWORD)strlen(bytes), &written, NULL);
  CloseHandle(file);
}

std::string readWide(const std::string& utf8Path) {
  // This is the wide counterpart of readAll, with the same marker when the file cannot be opened.
  FILE* file = _wfopen(wideOf(utf8Path).c_str(), L"rb");
  if (!file) return "<missing>";
  std::string bytes;
  char chunk[256];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  fclose(file);
  return bytes;
}

bool existsWide(const std::string& utf8Path) {
  // A file exists if its attributes can be read through the wide name.
  return GetFileAttributesW(wideOf(utf8Path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The label names each test case, and the leaf is appended to the scratch name in the temporary
// folder.
struct UnicodeName {
  const char* label;
  const char* leaf;  // UTF-8
};

// Characters outside every ANSI code page of a Western system.
const UnicodeName kUnicodeNames[] = {
    {"Greek", u8"\u03A9\u03BC\u03AD\u03B3\u03B1.txt"},
    {"Cyrillic", u8"\u0416\u0443\u043A \u0438 \u0440\u044B\u0431\u0430.txt"},
    {"Cjk", u8"\u6F22\u5B57\u30C6\u30B9\u30C8.txt"},
    {"Emoji", u8"smile \U0001F600.txt"},
};

// Lets gtest print a parameter by its label instead of by its raw bytes.
void PrintTo(const UnicodeName& name, std::ostream* out) { *out << name.label; }

class PlatformUnicodeNameTest : public ::testing::TestWithParam<UnicodeName> {
 protected:
  // Each test holds a guard for its whole run; the guard is built before the body calls
  // platformSetUnicode.
  PlatformCallsGuard guard;
};

TEST_P(PlatformUnicodeNameTest, FileCallsReachTheNamedFile) {
  std::string path = wideScratchName(GetParam().leaf);
  // The file is created with the wide call before the switch to the Unicode calls, so the layer
  // must translate the UTF-8 name to reach it.
  writeWide(path, "0123456789");
  platformSetUnicode(1);

  EXPECT_TRUE(platformFileExists(path.c_str()));
  PlatformFileStatus status;
  ASSERT_EQ(0, platformStat(path.c_str(), &status));
  EXPECT_EQ(0x8000u, status.mode & 0xF000u);
  EXPECT_EQ(10, status.size);
  EXPECT_EQ(10, platformSizeBySeek(path.c_str()));

  // The file part's offset counts bytes of the UTF-8 text.
  char full[MAX_PATH * 3];
  long filePart = -1;
  size_t length = platformFullPath(path.c_str(), full, sizeof full, &filePart);
  EXPECT_EQ(path, full);
  EXPECT_EQ(path.size(), length);
  EXPECT_EQ((long)path.rfind('\\') + 1, filePart);
  // The file part is longer than the leaf because the "zelk_unicode_<pid>_" prefix sits in it too.
  EXPECT_GT(path.size() - (size_t)filePart, strlen(GetParam().leaf));

  char shortForm[MAX_PATH * 3];
  // The short form is then given to stat, which must reach the same 10-byte file through it.
  ASSERT_NE(0u, platformShortPath(path.c_str(), shortForm, sizeof shortForm));
  ASSERT_EQ(0, platformStat(shortForm, &status));
  EXPECT_EQ(10, status.size);

  FILE* file = platformOpenFile(path.c_str(), "rb");
  ASSERT_TRUE(file);
  char content[16] = "";
  EXPECT_EQ(10u, fread(content, 1, sizeof content, file));
  fclose(file);
  EXPECT_STREQ("0123456789", content);

  void* hold = platformHoldAgainstWriters(path.c_str());
  ASSERT_TRUE(hold);
  // A writer that itself shares both reading and writing is still refused while the hold lasts.
  // Its handle is closed if it opens anyway, so the file stays deletable.
  HANDLE writer = CreateFileW(wideOf(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  EXPECT_EQ(INVALID_HANDLE_VALUE, writer);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  platformReleaseHold(hold);

  EXPECT_NE(0, platformDeleteFile(path.c_str()));
  EXPECT_FALSE(existsWide(path));
  EXPECT_FALSE(platformFileExists(path.c_str()));
  EXPECT_EQ(-1, platformStat(path.c_str(), &status));
}

TEST_P(PlatformUnicodeNameTest, OutputFilesAreCreatedUnderTheName) {
  // The "out_" prefix keeps this file apart from the one the previous test uses.
  std::string path = wideScratchName(std::string("out_") + GetParam().leaf);
  DeleteFileW(wideOf(path).c_str());
  platformSetUnicode(1);

  PlatformFile file = platformCreateNewFile(path.c_str());
  ASSERT_NE(kNoPlatformFile, file);
  EXPECT_EQ(0, platformWriteFile(file, 0, "one\r\n", 5));
  EXPECT_EQ(0, platformCloseFile(file));
  EXPECT_EQ(kNoPlatformFile, platformCreateNewFile(path.c_str()));

  // With 1, the open appends, so "two\r\n" follows "one\r\n". With 0, below, the file is cut to
  // empty.
  file = platformOpenOutputFile(path.c_str(), 1);
  ASSERT_NE(kNoPlatformFile, file);
  EXPECT_EQ(0, platformWriteFile(file, 1, "two\r\n", 5));
  EXPECT_EQ(0, platformCloseFile(file));
  EXPECT_EQ("one\r\ntwo\r\n", readWide(path));

  file = platformOpenOutputFile(path.c_str(), 0);
  ASSERT_NE(kNoPlatformFile, file);
  EXPECT_EQ(0, platformCloseFile(file));
  EXPECT_EQ("", readWide(path));
  DeleteFileW(wideOf(path).c_str());
}

// The folders the system reports (the temporary and the current one) come
// back in UTF-8, whatever their characters.
TEST_P(PlatformUnicodeNameTest, FoldersAreReportedInUtf8) {
  std::string folder = wideScratchName(std::string("dir_") + GetParam().leaf);
  ASSERT_TRUE(CreateDirectoryW(wideOf(folder).c_str(), NULL));
  wchar_t oldTmp[MAX_PATH];
  // A result of 0 means TMP was unset. In that case the restore below passes NULL, which removes
  // the variable again.
  DWORD hadTmp = GetEnvironmentVariableW(L"TMP", oldTmp, MAX_PATH);
  wchar_t oldFolder[MAX_PATH];
  ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, oldFolder));
  // GetTempPath consults TMP first, so pointing it at the new folder makes that folder the
  // reported temporary path.
  ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", wideOf(folder).c_str()));
  ASSERT_TRUE(SetCurrentDirectoryW(wideOf(folder).c_str()));
  platformSetUnicode(1);

  char temp[MAX_PATH * 3];
  size_t tempLength = platformTempPath(temp, sizeof temp);
  char current[MAX_PATH * 3];
  platformGetCwd(current, sizeof current);

  // The answers are captured first and the state is restored before any check. The current folder
  // must move out of the new folder before it can be removed.
  SetCurrentDirectoryW(oldFolder);
  SetEnvironmentVariableW(L"TMP", hadTmp ? oldTmp : NULL);
  RemoveDirectoryW(wideOf(folder).c_str());
  EXPECT_EQ(folder + "\\", temp);
  // The temporary path ends with a backslash, so its length is the folder's size plus 1.
  EXPECT_EQ(folder.size() + 1, tempLength);
  EXPECT_EQ(folder, current);
}

// Each case is named by its label, which gtest requires to contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Names, PlatformUnicodeNameTest, ::testing::ValuesIn(kUnicodeNames),
                         [](const ::testing::TestParamInfo<UnicodeName>& info) {
                           return std::string(info.param.label);
                         });

TEST(PlatformUnicodeTest, SwitchingChangesOnlyTheTextCallsAndKeepsStandIns) {
  PlatformCallsGuard guard;
  platformSetUnicode(1);
  EXPECT_EQ(1, platformUnicode());
  // Switching copies the whole Unicode table: stat and openFile differ from the defaults, while
  // writeFile is the same entry in both tables.
  EXPECT_EQ(0, memcmp(&platformCalls, &platformUnicodeCalls, sizeof platformCalls));
  EXPECT_NE(platformDefaultCalls.stat, platformCalls.stat);
  EXPECT_NE(platformDefaultCalls.openFile, platformCalls.openFile);
  EXPECT_EQ(platformDefaultCalls.writeFile, platformCalls.writeFile);

  platformSetUnicode(0);
  EXPECT_EQ(0, platformUnicode());
  EXPECT_EQ(0, memcmp(&platformCalls, &platformDefaultCalls, sizeof platformCalls));

  platformSetUnicode(1);
  // Restoring the defaults clears the flag as well as the table.
  platformRestoreDefaults();
  EXPECT_EQ(0, platformUnicode());
  EXPECT_EQ(0, memcmp(&platformCalls, &platformDefaultCalls, sizeof platformCalls));

  // A test's stand-in is not the default, so a switch leaves it alone.
  auto standIn = [](const char*) -> int64_t { return 42; };
  platformCalls.sizeBySeek = standIn;
  platformSetUnicode(1);
  EXPECT_EQ(42, platformSizeBySeek("x"));
  EXPECT_EQ(platformUnicodeCalls.stat, platformCalls.stat);
  platformSetUnicode(0);
  EXPECT_EQ(42, platformSizeBySeek("x"));
}

TEST(PlatformUnicodeTest, ANameThatIsNotUtf8FailsEveryCall) {
  PlatformCallsGuard guard;
  platformSetUnicode(1);
  // Each call fails in its own convention: -1, false, 0 or null. platformSystem gives -1 without
  // running anything, and full path empties its buffer and sets filePart to -1, while short path
  // leaves "keep" untouched.
  const char* bad = "C:\\x\\caf\xE9.txt";  // Latin-1, not UTF-8
  PlatformFileStatus status;
  EXPECT_EQ(-1, platformStat(bad, &status));
  EXPECT_EQ(-1, platformSizeBySeek(bad));
  EXPECT_FALSE(platformFileExists(bad));
  EXPECT_EQ(0, platformDeleteFile(bad));
  EXPECT_EQ(kNoPlatformFile, platformCreateNewFile(bad));
  EXPECT_EQ(kNoPlatformFile, platformOpenOutputFile(bad, 1));
  EXPECT_EQ(nullptr, platformHoldAgainstWriters(bad));
  EXPECT_EQ(nullptr, platformOpenFile(bad, "rb"));
  EXPECT_EQ(nullptr, platformLoadLibrary(bad));
  EXPECT_EQ(0, platformDeviceName(bad, nullptr, 0));
  EXPECT_EQ(-1, platformSystem(bad));
  char out[64] = "keep";
  long filePart = 5;
  EXPECT_EQ(0u, platformFullPath(bad, out, sizeof out, &filePart));
  EXPECT_STREQ("", out);
  EXPECT_EQ(-1, filePart);
  strcpy(out, "keep");
  EXPECT_EQ(0u, platformShortPath(bad, out, sizeof out));
  EXPECT_STREQ("keep", out);
  // Expand answers 0 here, unlike the too-small case, which answers the size it needs.
  EXPECT_EQ(0u, platformExpandEnvironment(bad, out, sizeof out));
}

// Capacities count bytes of UTF-8, up to three for one UTF-16 unit: an
// answer that fits as UTF-16 may not fit as UTF-8, and is then refused
// without a byte written past the buffer.
TEST(PlatformUnicodeTest, AnswersLongerInUtf8ThanInUtf16AreRefused) {
  PlatformCallsGuard guard;
  platformSetUnicode(1);
  // "C:\" and ten CJK characters: 13 UTF-16 units, 33 bytes of UTF-8.
  std::string name = u8"C:\\\u6F22\u6F22\u6F22\u6F22\u6F22\u6F22\u6F22\u6F22\u6F22\u6F22";
  ASSERT_EQ(33u, name.size());
  char buffer[40];
  // Capacity 14 holds the 13 UTF-16 units plus a terminator but not the 33 bytes. Capacity 33
  // holds the bytes but not the terminator. Each refusal leaves an empty string, and every byte
  // from the capacity onward still reads '#'.
  for (size_t capacity : {14u, 33u}) {
    memset(buffer, '#', sizeof buffer);
    long filePart = 0;
    EXPECT_EQ(0u, platformFullPath(name.c_str(), buffer, capacity, &filePart)) << capacity;
    EXPECT_EQ(0, buffer[0]);
    for (size_t i = capacity; i < sizeof buffer; ++i) ASSERT_EQ('#', buffer[i]) << capacity;
  }
  long filePart = 0;
  // Capacity 34 fits exactly. The file part starts after the 3 bytes of "C:\".
  EXPECT_EQ(33u, platformFullPath(name.c_str(), buffer, 34, &filePart));
  EXPECT_EQ(name, buffer);
  EXPECT_EQ(3, filePart);

  ASSERT_TRUE(SetEnvironmentVariableW(L"ZELK_UNICODE_TEST", L"\u6F22\u5B57"));
  memset(buffer, '#', sizeof buffer);
  // Two CJK characters take 6 bytes of UTF-8, and with the terminator that makes 7.
  EXPECT_EQ(7u, platformExpandEnvironment("%ZELK_UNICODE_TEST%", buffer, sizeof buffer));
  EXPECT_STREQ(u8"\u6F22\u5B57", buffer);
  memset(buffer, '#', sizeof buffer);
  // Six bytes are refused, yet the answer is still the 7 needed. Only the empty string is written,
  // and byte 6 is untouched.
  EXPECT_EQ(7u, platformExpandEnvironment("%ZELK_UNICODE_TEST%", buffer, 6));
  EXPECT_EQ(0, buffer[0]);
  EXPECT_EQ('#', buffer[6]);
}

TEST(PlatformUnicodeTest, ClipboardTextComesAsUtf8OrNotAtAll) {
  PlatformCallsGuard guard;
  ASSERT_TRUE(OpenClipboard(NULL));
  EmptyClipboard();
  // The three Cyrillic letters take 2 bytes each, the space takes 1 and the emoji takes 4, for 11.
  // sizeof text covers the surrogate pair and the terminator.
  const wchar_t text[] = L"\u0416\u0443\u043A \U0001F600";  // 11 bytes of UTF-8
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  memcpy(GlobalLock(block), text, sizeof text);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  platformSetUnicode(1);

  char out[32] = "old";
  platformClipboardText(out, sizeof out);
  EXPECT_STREQ(u8"\u0416\u0443\u043A \U0001F600", out);
  char exact[12];
  platformClipboardText(exact, sizeof exact);
  EXPECT_STREQ(u8"\u0416\u0443\u043A \U0001F600", exact);
  // Eleven bytes leave no room for the terminator, so the text is dropped.
  char small[11] = "old";
  platformClipboardText(small, sizeof small);
  EXPECT_STREQ("", small);
}

TEST(PlatformUnicodeTest, CommandLineIsTheWideOneInUtf8) {
  PlatformCallsGuard guard;
  platformSetUnicode(1);
  char line[32768];
  size_t length = platformCommandLineUtf8(line, sizeof line);
  EXPECT_EQ(utf8Of(GetCommandLineW()), line);
  EXPECT_EQ(strlen(line), length);
  EXPECT_NE(nullptr, strstr(line, "zelk_tests"));

  // There is a command line, but it cannot be given whole: that is not the
  // "none" of 0, which would let a run take argv's words instead.
  char small[4] = "old";
  // An answer equal to the capacity can come from no successful call, because a fitted length
  // always leaves room for the terminator.
  EXPECT_EQ(sizeof small, platformCommandLineUtf8(small, sizeof small));
  EXPECT_STREQ("", small);
}

TEST(PlatformUnicodeTest, ModuleFileNameAndLibrariesThroughTheWideCalls) {
  PlatformCallsGuard guard;
  platformSetUnicode(1);
  // The buffer is three times MAX_PATH because one UTF-16 unit can take up to three bytes of
  // UTF-8.
  char path[MAX_PATH * 3];
  size_t length = platformModuleFileName(path, sizeof path);
  wchar_t wide[MAX_PATH];
  GetModuleFileNameW(NULL, wide, MAX_PATH);
  EXPECT_EQ(utf8Of(wide), path);
  EXPECT_EQ(strlen(path), length);

  void* kernel = platformLoadLibrary("kernel32.dll");
  ASSERT_TRUE(kernel);
  EXPECT_TRUE(platformGetProcAddress(kernel, "GetTempPathW"));
  platformFreeLibrary(kernel);
  // A name that converts but names no library gives null, like any other failed load.
  EXPECT_EQ(nullptr, platformLoadLibrary(u8"no_such_\u6F22.dll"));
}

// The ANSI code page of the test prefix is 1252 (Western).
struct AnsiRow {
  const char* label;
  const char* utf8;
  size_t capacity;
  // The capacity is handed to the converter as the buffer size; ansi is the expected bytes.
  const char* ansi;  // null: refused
};

// ExactFit needs 4 ANSI bytes plus a terminator, so 5 is enough and 4 is refused.
// BestFitLookAlikeRefused shows that a missing character is never replaced by a similar letter.
const AnsiRow kAnsiRows[] = {
    {"Ascii", "copy a.txt", 16, "copy a.txt"},
    {"LatinSmallEAcute", u8"caf\u00E9", 16, "caf\xE9"},
    {"EuroSign", u8"\u20AC 5", 16, "\x80 5"},
    {"CyrillicRefused", u8"\u0436", 16, nullptr},
    {"BestFitLookAlikeRefused", u8"\u0100bc", 16, nullptr},
    {"CjkRefused", u8"a\u6F22", 16, nullptr},
    {"NotUtf8Refused", "caf\xE9", 16, nullptr},
    {"ExactFit", u8"caf\u00E9", 5, "caf\xE9"},
    {"DoesNotFit", u8"caf\u00E9", 4, nullptr},
};

void PrintTo(const AnsiRow& row, std::ostream* out) { *out << row.label; }

class PlatformAnsiConversionTest : public ::testing::TestWithParam<AnsiRow> {};

TEST_P(PlatformAnsiConversionTest, Utf8ToAnsiIsExactOrNothing) {
  // The expected bytes hold only for this code page, so the test stops at once with the cause when
  // another code page is active.
  ASSERT_EQ(1252u, GetACP());
  const AnsiRow& row = GetParam();
  char out[24];
  memset(out, '#', sizeof out);
  size_t length = platformUtf8ToAnsiExact(row.utf8, out, row.capacity);
  if (row.ansi) {
    EXPECT_EQ(strlen(row.ansi), length);
    EXPECT_STREQ(row.ansi, out);
  } else {
    EXPECT_EQ(0u, length);
    EXPECT_EQ(0, out[0]);
  }
  // The largest capacity is 16, well inside the 24-byte buffer, so out[capacity] lies past the
  // given space and must stay '#'.
  EXPECT_EQ('#', out[row.capacity]);
}

// Every row with an ANSI form converts back to its UTF-8 text.
TEST(PlatformAnsiConversionTest, AnsiFormsGoBackToUtf8) {
  ASSERT_EQ(1252u, GetACP());
  int rows = 0;
  for (const AnsiRow& row : kAnsiRows) {
    if (!row.ansi) continue;
    SCOPED_TRACE(row.label);
    ++rows;
    char out[24];
    size_t length = platformAnsiToUtf8(row.ansi, strlen(row.ansi), out, sizeof out);
    EXPECT_EQ(strlen(row.utf8), length);
    EXPECT_STREQ(row.utf8, out);
  }
  // Four rows have an ANSI form: Ascii, LatinSmallEAcute, EuroSign and ExactFit. The count catches
  // a loop that silently skips rows.
  EXPECT_EQ(4, rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlatformAnsiConversionTest, ::testing::ValuesIn(kAnsiRows),
                         [](const ::testing::TestParamInfo<AnsiRow>& info) {
                           return std::string(info.param.label);
                         });

TEST(PlatformAnsiConversionTest, AnsiToUtf8RefusesWhatDoesNotFit) {
  ASSERT_EQ(1252u, GetACP());
  char out[8];
  memset(out, '#', sizeof out);
  // The euro sign is one ANSI byte and three UTF-8 bytes.
  EXPECT_EQ(0u, platformAnsiToUtf8("\x80\x80", 2, out, 6));
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ('#', out[6]);
  EXPECT_EQ(6u, platformAnsiToUtf8("\x80\x80", 2, out, 7));
  EXPECT_STREQ(u8"\u20AC\u20AC", out);
  // Empty input also answers 0, with an empty string, so 0 alone does not tell an empty result
  // from a refusal.
  EXPECT_EQ(0u, platformAnsiToUtf8("", 0, out, sizeof out));
  EXPECT_STREQ("", out);
}

}  // namespace
