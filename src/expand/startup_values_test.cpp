/*
 * Tests the startup values and the environment expansion: each case calls setProgramPath,
 * setStartTime, captureStartupValues or expandEnvironment, then compares fields of startupValues
 * or the expanded buffer with expected text. The fixture resets the expand state before every
 * test, and loops that check the path reset it again per case.
 */
#include "expand/startup_values.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "common/run_state.h"
#include "expand/expand_state.h"

namespace {

// Sets or overwrites a process environment variable, through _putenv on Windows and setenv with
// overwrite elsewhere.
void setVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv((std::string(name) + "=" + value).c_str());
#else
  setenv(name, value, 1);
#endif
}

struct tm localDate(int year, int month, int day, int hour, int minute, int second) {
  struct tm t;
  memset(&t, 0, sizeof t);
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // With -1, mktime works out daylight saving itself instead of being told.
  t.tm_isdst = -1;
  mktime(&t);  // fills the weekday and the day of the year
  return t;
}

class StartupValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { resetExpandState(); }
};

// The folder is the path up to and including its last backslash, and a bare file name has an empty
// folder.
TEST_F(StartupValuesTest, ProgramFolderKeepsItsBackslash) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\tools\\zelk.exe", "C:\\tools\\"},
      {"Z:\\a b\\c$\\zelk32.exe", "Z:\\a b\\c$\\"},
      {"zelk.exe", ""},
  };
  for (const Case& c : cases) {
    resetExpandState();
    setProgramPath(c.path);
    EXPECT_STREQ(c.path, startupValues.programPath);
    EXPECT_STREQ(c.folder, startupValues.programFolder);
  }
  resetExpandState();
  // An empty path is rejected by setProgramPath, so both fields keep the empty text the reset
  // left.
  setProgramPath("");
  EXPECT_STREQ("", startupValues.programPath);
  EXPECT_STREQ("", startupValues.programFolder);
}

// Slots follow kDateTimeFormats: day, month, year, Monday-based week, weekday with Sunday as 0,
// then HHMMSS, YYYYMMDD and HHMM.
TEST_F(StartupValuesTest, DateAndTimeSlots) {
  struct Case {
    struct tm local;
    const char* expected[kDateTimeSlots];
  } cases[] = {
      {localDate(2022, 12, 7, 9, 5, 3),
       {"07", "12", "2022", "49", "3", "090503", "20221207", "0905"}},
      // A Sunday before the year's first Monday is in week 00.
      {localDate(2023, 1, 1, 23, 59, 59),
       {"01", "01", "2023", "00", "0", "235959", "20230101", "2359"}},
      {localDate(2024, 2, 29, 0, 0, 0),
       {"29", "02", "2024", "09", "4", "000000", "20240229", "0000"}},
  };
  for (const Case& c : cases) {
    setStartTime(0, &c.local);
    for (int i = 0; i < kDateTimeSlots; ++i)
      EXPECT_STREQ(c.expected[i], startupValues.dateTime[i]) << c.expected[kDateYmd] << " " << i;
  }
}

TEST_F(StartupValuesTest, StartTimeIsUnsigned32Bit) {
  struct tm local = localDate(2022, 12, 7, 0, 0, 0);
  setStartTime(1670371200, &local);
  EXPECT_STREQ("1670371200", startupValues.startTime);
  // Only the low 32 bits are kept: 4294967301 prints as 5, and 3000000000 stays positive because
  // it is printed unsigned.
  setStartTime(4294967296LL + 5, &local);
  EXPECT_STREQ("5", startupValues.startTime);
  setStartTime(3000000000LL, &local);
  EXPECT_STREQ("3000000000", startupValues.startTime);
}

// startSeconds must lie between two clock readings, and the date slots and $T text must all agree
// with that single value.
TEST_F(StartupValuesTest, CaptureReadsTheClockOnce) {
  time_t before = time(nullptr);
  captureStartupValues();
  time_t after = time(nullptr);
  ASSERT_GE(startupValues.startSeconds, (int64_t)before);
  ASSERT_LE(startupValues.startSeconds, (int64_t)after);
  time_t start = (time_t)startupValues.startSeconds;
  char expected[64];
  strftime(expected, sizeof expected, "%Y%m%d", localtime(&start));
  EXPECT_STREQ(expected, startupValues.dateTime[kDateYmd]);
  strftime(expected, sizeof expected, "%H%M%S", localtime(&start));
  EXPECT_STREQ(expected, startupValues.dateTime[kTimeHms]);
  EXPECT_EQ(std::to_string((unsigned long)(uint32_t)start), startupValues.startTime);

  std::string path = startupValues.programPath, folder = startupValues.programFolder;
  EXPECT_FALSE(path.empty());
  EXPECT_EQ(0u, path.find(folder));
#ifdef _WIN32
  EXPECT_FALSE(folder.empty());
#endif
  // The folder must be a prefix of the path and, when present, end at a backslash.
  if (!folder.empty()) {
    EXPECT_EQ('\\', folder.back());
  }
  EXPECT_LT(strlen(startupValues.clipboard), kClipboardCapacity);
}

// "%ZELK_TEST_VALUE%xy" would become "valuexy", eight bytes with the terminator against a capacity
// of seven, so it stays as written; the 9000-byte value overflows the 8192-byte work buffer.
TEST_F(StartupValuesTest, ExpandEnvironment) {
  setVariable("ZELK_TEST_VALUE", "value");
  setVariable("ZELK_TEST_LONG", std::string(9000, 'v').c_str());
  struct Case {
    const char* text;
    size_t capacity;
    const char* expected;
  } cases[] = {
      {"%ZELK_TEST_VALUE%\\out.txt", 64, "value\\out.txt"},
      {"a %ZELK_TEST_VALUE% %ZELK_TEST_UNSET% b", 64, "a value %ZELK_TEST_UNSET% b"},
      {"no reference", 64, "no reference"},
      {"%ZELK_TEST_VALUE%", 6, "value"},              // just fits
      {"%ZELK_TEST_VALUE%xy", 7, "%ZELK_TEST_VALUE%xy"},  // would not fit: unchanged
      {"%ZELK_TEST_LONG%", 64, "%ZELK_TEST_LONG%"},   // beyond the work buffer
      {"", 64, ""},
  };
  for (const Case& c : cases) {
    char text[64];
    strcpy(text, c.text);
    expandEnvironment(text, c.capacity);
    EXPECT_STREQ(c.expected, text) << c.text;
  }
}

}  // namespace
