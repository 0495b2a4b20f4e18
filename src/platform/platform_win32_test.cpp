// The Win32 layer against the real system (under Wine in the Windows
// builds): the size rules and failure answers that callers rely on.
#include "platform/platform.h"

#include <windows.h>

#include <io.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace {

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

void setClipboard(const char* text) {
  ASSERT_TRUE(OpenClipboard(NULL));
  EmptyClipboard();
  if (text) {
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
  EXPECT_NE(0u, platformTempPath(folder, sizeof folder));
  return std::string(folder) + "zelk_platform_test_" + std::to_string(GetCurrentProcessId()) + leaf;
}

TEST(PlatformWin32Test, TempPathEndsWithBackslashAndRefusesSmallBuffers) {
  char folder[MAX_PATH];
  size_t length = platformTempPath(folder, sizeof folder);
  ASSERT_GT(length, 1u);
  EXPECT_EQ(strlen(folder), length);
  EXPECT_EQ('\\', folder[length - 1]);

  char small[4] = "xyz";
  EXPECT_EQ(0u, platformTempPath(small, sizeof small));
  EXPECT_STREQ("", small);
}

TEST(PlatformWin32Test, FullPathGivesTheFilePartOffset) {
  char full[MAX_PATH];
  long filePart = 0;
  size_t length = platformFullPath("C:\\dir\\sub\\name.lst", full, sizeof full, &filePart);
  EXPECT_STREQ("C:\\dir\\sub\\name.lst", full);
  EXPECT_EQ(strlen(full), length);
  EXPECT_EQ(11, filePart);

  // A folder name written with its final backslash has no file part.
  platformFullPath("C:\\dir\\", full, sizeof full, &filePart);
  EXPECT_EQ(-1, filePart);

  char small[8] = "keep";
  EXPECT_EQ(0u, platformFullPath("C:\\dir\\sub\\name.lst", small, sizeof small, &filePart));
  EXPECT_STREQ("", small);
  EXPECT_EQ(-1, filePart);
}

TEST(PlatformWin32Test, ModuleFileNameIsThisProgramOrNothing) {
  char path[MAX_PATH];
  size_t length = platformModuleFileName(path, sizeof path);
  ASSERT_GT(length, 4u);
  EXPECT_EQ(0, _stricmp(path + length - 4, ".exe"));

  // A cut path is worse than none.
  char small[5] = "keep";
  EXPECT_EQ(0u, platformModuleFileName(small, sizeof small));
  EXPECT_STREQ("", small);
}

TEST(PlatformWin32Test, ShortPathLeavesTheBufferAloneOnFailure) {
  char out[64] = "untouched";
  EXPECT_EQ(0u, platformShortPath("C:\\no\\such\\folder\\", out, sizeof out));
  EXPECT_STREQ("untouched", out);

  char folder[MAX_PATH];
  platformTempPath(folder, sizeof folder);
  char shortForm[MAX_PATH];
  size_t length = platformShortPath(folder, shortForm, sizeof shortForm);
  ASSERT_GT(length, 0u);
  EXPECT_EQ('\\', shortForm[length - 1]);
}

TEST(PlatformWin32Test, ExpandEnvironmentReportsTheSizeItNeeds) {
  ASSERT_TRUE(SetEnvironmentVariableA("ZELK_PLATFORM_TEST", "value"));
  char out[64];
  EXPECT_EQ(strlen("a value b") + 1, platformExpandEnvironment("a %ZELK_PLATFORM_TEST% b", out, sizeof out));
  EXPECT_STREQ("a value b", out);
  // An unknown name stays as written.
  platformExpandEnvironment("%ZELK_NO_SUCH_VARIABLE%", out, sizeof out);
  EXPECT_STREQ("%ZELK_NO_SUCH_VARIABLE%", out);

  char small[4];
  EXPECT_GT(platformExpandEnvironment("a %ZELK_PLATFORM_TEST% b", small, sizeof small), sizeof small);
}

// The calls write bytes as given: the program adds the CR itself.
TEST(PlatformWin32Test, NewFileIsWrittenAsGivenAndNeverOverwrites) {
  std::string name = scratchName(".cmd");
  platformDeleteFile(name.c_str());

  PlatformFile file = platformCreateNewFile(name.c_str());
  ASSERT_NE(kNoPlatformFile, file);
  EXPECT_EQ(0, platformWriteFile(file, 0, "echo a\r\necho b\n", 15));
  EXPECT_EQ(0, platformCloseFile(file));
  EXPECT_EQ("echo a\r\necho b\n", readAll(name.c_str()));

  EXPECT_EQ(kNoPlatformFile, platformCreateNewFile(name.c_str()));
  EXPECT_EQ("echo a\r\necho b\n", readAll(name.c_str()));

  EXPECT_TRUE(platformFileExists(name.c_str()));
  EXPECT_NE(0, platformDeleteFile(name.c_str()));
  EXPECT_FALSE(platformFileExists(name.c_str()));
  EXPECT_EQ(0, platformDeleteFile(name.c_str()));
}

TEST(PlatformWin32Test, StatGivesTheRuntimeModeBitsAndSize) {
  std::string name = scratchName(".dat");
  FILE* file = fopen(name.c_str(), "wb");
  ASSERT_TRUE(file);
  fwrite("0123456789", 1, 10, file);
  fclose(file);

  PlatformFileStatus status;
  ASSERT_EQ(0, platformStat(name.c_str(), &status));
  EXPECT_EQ(0x8000u, status.mode & 0xF000u);
  EXPECT_EQ(0x100u, status.mode & 0x100u);  // readable by its owner
  EXPECT_EQ(10, status.size);
  EXPECT_GT(status.modifyTime, 0);
  EXPECT_EQ(10, platformSizeBySeek(name.c_str()));
  platformDeleteFile(name.c_str());

  char folder[MAX_PATH];
  platformTempPath(folder, sizeof folder);
  folder[strlen(folder) - 1] = 0;  // _stat refuses a final backslash
  ASSERT_EQ(0, platformStat(folder, &status));
  EXPECT_EQ(0x4000u, status.mode & 0xF000u);

  EXPECT_EQ(-1, platformStat(name.c_str(), &status));
  EXPECT_EQ(-1, platformSizeBySeek(name.c_str()));
}

TEST(PlatformWin32Test, LocalTimeRefusesTimesBeforeTheEpoch) {
  struct tm local;
  EXPECT_EQ(-1, platformLocalTime(-1, &local));
  ASSERT_EQ(0, platformLocalTime(86400 * 365, &local));
  EXPECT_EQ(71, local.tm_year + (local.tm_mon == 11 ? 1 : 0));
  EXPECT_GT(platformTime(), 1600000000);
}

TEST(PlatformWin32Test, ClipboardTextThatDoesNotFitIsDropped) {
  setClipboard("clip text");
  char out[16] = "old";
  platformClipboardText(out, sizeof out);
  EXPECT_STREQ("clip text", out);

  char exact[10];  // nine characters and the terminator
  platformClipboardText(exact, sizeof exact);
  EXPECT_STREQ("clip text", exact);

  char small[9] = "old";
  platformClipboardText(small, sizeof small);
  EXPECT_STREQ("", small);

  setClipboard(nullptr);
  platformClipboardText(out, sizeof out);
  EXPECT_STREQ("", out);
}

TEST(PlatformWin32Test, SystemReturnsTheInterpretersExitStatus) {
  EXPECT_EQ(7, platformSystem("exit /b 7"));
}

TEST(PlatformWin32Test, LibraryEntryPointsAreFoundByName) {
  void* kernel = platformLoadLibrary("kernel32.dll");
  ASSERT_TRUE(kernel);
  EXPECT_TRUE(platformGetProcAddress(kernel, "GetTempPathA"));
  EXPECT_EQ(nullptr, platformGetProcAddress(kernel, "NoSuchEntryPoint"));
  platformFreeLibrary(kernel);
  EXPECT_EQ(nullptr, platformLoadLibrary("no_such_library_zelk.dll"));
}

TEST(PlatformWin32Test, ReopeningStdinWithoutAConsoleKeepsItUsable) {
  // Under the test runner standard input is not a console; it must stay a
  // working stream rather than a closed one.
  platformReopenStdinOnConsole();
  platformDiscardStdinBuffer();
  ASSERT_GE(_fileno(stdin), 0);
  EXPECT_NE(-1, _get_osfhandle(_fileno(stdin)));
}

}  // namespace
