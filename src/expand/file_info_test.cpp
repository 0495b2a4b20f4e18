/*
 * Tests replaceFileInfoTokens against real files in the current folder, whose times and
 * permissions are set first, comparing the "$#" texts with ones strftime formats in local time.
 * Each test starts from resetExpandState with computed cleared, so the first group expanded
 * fetches the file's status. pretendSize instead marks a record as fetched with a chosen size, so
 * size scaling is tested without a file. The group divides the size in place, so a test that
 * expands size units a second time clears computed first.
 */
#include "expand/file_info.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#ifdef _WIN32
#include <io.h>
#include <sys/utime.h>
#else
#include <utime.h>
#endif

#include "common/run_state.h"
#include "expand/expand_state.h"

namespace {

// The same capacity as the per-entry text, so replacements run to their usual limit.
char text[kCommandCapacity];

// One group pass over a copy of tokens; whether it fetches depends on fileInfo.computed as left by
// the caller.
std::string expand(const char* tokens, const char* path) {
  strcpy(text, tokens);
  replaceFileInfoTokens(text, path);
  return text;
}

// A file of the given size in the current folder, removed again by the test.
void writeFile(const char* path, size_t size) {
  FILE* f = fopen(path, "wb");
  ASSERT_TRUE(f != nullptr) << path;
  for (size_t i = 0; i < size; ++i) fputc('x', f);
  fclose(f);
}

void setTimes(const char* path, time_t access, time_t modify) {
  struct utimbuf times;
  times.actime = access;
  times.modtime = modify;
  ASSERT_EQ(0, utime(path, &times));
}

void makeReadOnly(const char* path) {
#ifdef _WIN32
  _chmod(path, _S_IREAD);
#else
  chmod(path, S_IRUSR);
#endif
}

void makeWritable(const char* path) {
#ifdef _WIN32
  _chmod(path, _S_IREAD | _S_IWRITE);
#else
  chmod(path, S_IRUSR | S_IWUSR);
#endif
}

// Expected texts are formatted in local time, so they hold in any host time zone.
std::string localText(time_t t, const char* format) {
  char out[100];
  strftime(out, sizeof out, format, localtime(&t));
  return out;
}

class FileInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetExpandState();
    fileInfo.computed = 0;
  }
  // Stands for a fetched entry of the given size, without a file.
  void pretendSize(double size, const char* exact) {
    // Only the size and exact slot are set; other slots keep what they held, so only size tokens
    // are meaningful after this.
    fileInfo.computed = 1;
    fileInfo.size = size;
    strcpy(fileInfo.slots[kExactSize], exact);
  }
};

TEST_F(FileInfoTest, RegularFileOfKnownSizeAndTimes) {
  const char* path = "file_info_test_sized.bin";
  writeFile(path, 1536);
  // Mid-year noon, ten years apart, so each time is told apart by its year.
  const time_t access = 994161600;   // 2001-07-03 12:00 UTC
  const time_t modify = 1309694400;  // 2011-07-03 12:00 UTC
  setTimes(path, access, modify);
  strcpy(settings.timeFormat, "%d.%m.%Y");

  EXPECT_EQ(localText(access, "%d.%m.%Y") + "|" + localText(modify, "%d.%m.%Y"),
            expand("$#a|$#m", path));
  EXPECT_NE(std::string::npos, expand("$#a", path).find(".2001"));
  EXPECT_NE(std::string::npos, expand("$#m", path).find(".2011"));
  // utime cannot set the creation slot's time, so only its shape under "%d.%m.%Y" is checked: ten
  // characters, a dot at index 2.
  std::string created = expand("$#c", path);
  EXPECT_EQ(10u, created.size()) << created;
  EXPECT_EQ('.', created[2]) << created;
  EXPECT_EQ("Regular File|RW-|1536", expand("$#T|$#A|$#S", path));
  // The group divides the size in place, so a second group over the same
  // entry needs a fresh fetch, as the next list entry gets.
  fileInfo.computed = 0;
  // With the default format and divisor: 1536 prints as is, then 1536/1024 = 1.5, /1024 =
  // 0.00146484, /1024 = 1.43051e-06.
  EXPECT_EQ("1536|1.5|0.00146484|1.43051e-06", expand("$#Sb|$#SK|$#SM|$#SG", path));
  remove(path);
}

TEST_F(FileInfoTest, DefaultTimeFormat) {
  const char* path = "file_info_test_time.bin";
  writeFile(path, 1);
  setTimes(path, 994161600, 994161600);
  // The default time format gives year, month, day, a dash, then hour, minute, second.
  EXPECT_EQ(localText(994161600, "%Y%m%d-%H%M%S"), expand("$#m", path));
  remove(path);
}

TEST_F(FileInfoTest, ReadOnlyFile) {
  const char* path = "file_info_test_readonly.txt";
  writeFile(path, 3);
  makeReadOnly(path);
  std::string letters = expand("$#A", path);
  // The execute letter follows the platform's mode bits, so both forms pass.
  EXPECT_TRUE(letters == "R--" || letters == "R-X") << letters;
  // Writable again before removal, since a read-only file may refuse deletion.
  makeWritable(path);
  remove(path);
}

TEST_F(FileInfoTest, Folder) {
  std::string values = expand("$#T|$#S", ".");
  EXPECT_EQ(0u, values.find("Folder|")) << values;
  // "Folder|" is seven bytes, so the rest is the exact size alone.
  std::string size = values.substr(7);
  EXPECT_FALSE(size.empty());
  EXPECT_EQ(std::string::npos, size.find_first_not_of("0123456789")) << size;
}

TEST_F(FileInfoTest, MissingEntryIsNotAnError) {
  // The status fails, so only the type slot is filled; each scaled unit formats size 0 as "0", and
  // the exact slot stays empty.
  EXPECT_EQ("Not in file system|||||0|0|0|0|",
            expand("$#T|$#a|$#m|$#c|$#A|$#Sb|$#SK|$#SM|$#SG|$#S", "no such file.txt"));
  EXPECT_EQ(1, fileInfo.computed);
}

TEST_F(FileInfoTest, FetchesOnlyWhenNotComputed) {
  fileInfo.computed = 1;
  strcpy(fileInfo.slots[kTypeText], "kept");
  EXPECT_EQ("kept", expand("$#T", "no such file.txt"));
  fileInfo.computed = 0;
  EXPECT_EQ("Not in file system", expand("$#T", "no such file.txt"));
}

// In "other letter", "$#Sx" is no unit token, so the final "$#S" pass replaces its first three
// bytes and leaves "x".
TEST_F(FileInfoTest, ScaledSizes) {
  struct Case {
    const char* name;
    double size;
    const char* exact;
    const char* format;
    double divisor;
    char comma;
    const char* tokens;
    const char* expected;
  } cases[] = {
      {"defaults", 1536, "1536", "%.6g", 1024, 0, "$#Sb $#SK $#SM $#SG",
       "1536 1.5 0.00146484 1.43051e-06"},
      {"exponent", 1234567, "1234567", "%.6g", 1024, 0, "$#Sb $#SK $#S",
       "1.23457e+06 1205.63 1234567"},
      {"decimal", 1000000, "1000000", "%.6g", 1000, 0, "$#SK $#SM", "1000 1"},
      {"comma", 1536, "1536", "%.6g", 1024, ',', "$#SK $#S", "1,5 1536"},
      {"digits", 1234567, "1234567", "%.3g", 1024, 0, "$#Sb", "1.23e+06"},
      {"exact twice", 1536, "1536", "%.6g", 1024, 0, "$#S $#SK $#S", "1536 1.5 1536"},
      {"other letter", 1536, "1536", "%.6g", 1024, 0, "$#Sx $#Sb", "1536x 1536"},
      {"large", 5e12, "5000000000000", "%.6g", 1024, 0, "$#S $#SG", "5000000000000 4656.61"},
  };
  for (const Case& c : cases) {
    strcpy(settings.sizeFormat, c.format);
    settings.sizeDivisor = c.divisor;
    settings.decimalComma = c.comma;
    pretendSize(c.size, c.exact);
    EXPECT_EQ(c.expected, expand(c.tokens, "unused")) << c.name;
  }
}

TEST_F(FileInfoTest, SizeIsDividedInPlaceOncePerUnit) {
  pretendSize(1099511627776.0, "1099511627776");  // 1024^4
  expand("$#S", "unused");
  // Four unit tokens, each dividing once even when absent: 1024^4 / 1024^4 = 1.
  EXPECT_EQ(1.0, fileInfo.size);
}

}  // namespace
