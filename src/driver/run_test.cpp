#include "driver/run.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "platform/platform.h"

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

void writeText(const std::string& path, const char* text) {
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_TRUE(file != 0) << path;
  fputs(text, file);
  fclose(file);
}

// Two runs in the same second once shared the default script name: the
// second overwrote the first's script and then deleted it.
TEST(Run, SameSecondRunsGetTheirOwnBatchFile) {
  char temp[1024];
  ASSERT_GT(platformTempPath(temp, sizeof temp), 0u);
  long now = (long)(int32_t)platformTime();
  std::vector<std::string> taken;
  for (long t = now; t <= now + 3; ++t) {
    std::string name = std::string(temp) + "zelk_" + std::to_string(t) + ".cmd";
    if (platformFileExists(name.c_str())) continue;
    writeText(name, "another run's script\n");
    taken.push_back(name);
  }
  std::string list = std::string(temp) + "zelk_run_test.lst";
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
  EXPECT_EQ(1, ownScripts);
}

}  // namespace
