/*
 * Tests printUsage by putting a temporary file under standard input and capturing both output
 * streams with gtest's capture helpers. printWithInput does the redirection and restores
 * descriptor 0 afterwards, so each test can call it in turn. The tests compare standard error with
 * a fixture whose {programPath} is filled in, check that one character is consumed, and check the
 * layout of headings, samples and option lines.
 */
#include "driver/usage.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A Windows-style path passed as programPath; every expected text embeds it verbatim.
const char kProgram[] = "C:\\tools\\zelk.exe";

// Runs printUsage with standard input fed from a file that holds input.
// Returns what it printed on standard error; *stdoutText gets standard
// output and *nextChar the first character left unread on standard input.
std::string printWithInput(const char* input, std::string* stdoutText, int* nextChar) {
  FILE* feed = tmpfile();
  fputs(input, feed);
  fflush(feed);
  rewind(feed);
  // Buffered input is dropped and descriptor 0 saved before the file takes its place, so the read
  // inside printUsage comes from the file.
  fflush(stdin);
  int savedStdin = dup(0);
  dup2(fileno(feed), 0);
  // An empty feed sets end-of-file; clearing the flags here and after restoring keeps one test's
  // state out of the next.
  clearerr(stdin);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  printUsage(kProgram);
  std::string err = testing::internal::GetCapturedStderr();
  *stdoutText = testing::internal::GetCapturedStdout();
  *nextChar = getchar();

  // Putting the saved descriptor back and closing the copy leaves standard input as it was before
  // the call.
  dup2(savedStdin, 0);
  close(savedStdin);
  clearerr(stdin);
  fclose(feed);
  return err;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Lines are cut at each newline without it; a final newline adds no empty line, so "a\nb\n"
  // gives {"a", "b"}.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The reviewed text lives with the end-to-end fixtures, next to this tree.
std::string readFixture() {
  std::string path = __FILE__;
  // The fixture sits beside the src tree: everything before "src/driver/" in this file's path plus
  // the fixture's relative path.
  size_t cut = path.rfind("src/driver/");
  path = path.substr(0, cut) + "tests/e2e/fixtures/usage.txt";
  FILE* f = fopen(path.c_str(), "rb");
  // An empty result means the fixture could not be opened; the first test fails on it with a
  // message.
  if (!f) return "";
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  fclose(f);
  return text;
}

TEST(UsageTest, PrintsTheReviewedTextOnStandardErrorOnly) {
  std::string fixture = readFixture();
  ASSERT_FALSE(fixture.empty()) << "tests/e2e/fixtures/usage.txt not found";
  const std::string placeholder = "{programPath}";
  for (size_t at; (at = fixture.find(placeholder)) != std::string::npos;)
    fixture.replace(at, placeholder.size(), kProgram);

  std::string out;
  int next;
  std::string err = printWithInput("", &out, &next);
  EXPECT_EQ(fixture, err);
  EXPECT_EQ("", out);
}

TEST(UsageTest, ReadsAtMostOneCharacter) {
  std::string out;
  int next;
  // Enter is not needed: one character ends the wait, and the rest of the
  // line stays unread.
  printWithInput("ab\n", &out, &next);
  // After "a" is read, "b" must still be waiting, so printUsage reads exactly one character and
  // does not wait for Enter.
  EXPECT_EQ('b', next);
}

TEST(UsageTest, HeadingsItemsAndSamplesFollowTheLayout) {
  std::string out;
  int next;
  std::vector<std::string> lines = splitLines(printWithInput("", &out, &next));
  std::vector<std::string> headings;
  std::vector<std::string> samples;
  for (const std::string& line : lines) {
    // A line with exactly one leading tab must end in "\t:", and the reverse; "\tFile Section\t:"
    // yields the heading "File Section".
    bool oneTab = line.size() > 1 && line[0] == '\t' && line[1] != '\t';
    bool endsAsHeading = line.size() > 2 && line.compare(line.size() - 2, 2, "\t:") == 0;
    EXPECT_EQ(oneTab, endsAsHeading) << "[" << line << "]";
    if (oneTab) headings.push_back(line.substr(1, line.size() - 3));
    if (line.compare(0, 8, "Sample (") == 0) samples.push_back(line);
  }
  const std::vector<std::string> expectedHeadings = {
      "Structure Section", "File Section", "Clipboard Section", "Counter Section",
      "Date Time Section", "Redirection Section", "Use WDX Section"};
  EXPECT_EQ(expectedHeadings, headings);

  // Samples are numbered from 1, each line beginning "Sample (n): ", the program path and a space.
  ASSERT_EQ(10u, samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    std::string head = "Sample (" + std::to_string(i + 1) + "): " + kProgram + " ";
    EXPECT_EQ(head, samples[i].substr(0, head.size()));
  }
  const std::string synopsis =
      std::string(kProgram) + " [Option] [cmd file] InputFile 'command name or command line'";
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), synopsis));
}

TEST(UsageTest, OptionLettersInTheirOrder) {
  std::string out;
  int next;
  std::string err = printWithInput("", &out, &next);
  const char* const options[] = {
      "\t\t'q' do NOT quote $expression\n",
      "\t\t'Q' do NOT quote $expressiont and do note replace % by %%\n",
      "\t\t'd' debug only !\n",
      "\t\t'e' edit\n",
      "\t\t'E' edit using the zelkEdit.bat file.\n",
      "\t\t'p' pause before execution !\n",
      "\t\t'x' no execution, should be used with e or E option !\n",
      "\t\t'i' signal usage of ZELK.INI file.\n",
      "\t\t'I' signal usage of aternate ini file.\n",
      "\t\t'n' null option for filename starting with \"-\"))\n",
      "\t\t'k' Keep output file !\n",
  };
  // Each option is searched from the end of the previous match, so the expected order is enforced,
  // not just presence.
  size_t from = err.find("[Option] (d)?(e|E)?(x)?(q)?(Q)?(k)?(i|I)? (codepage number)? (to force CP):\n");
  ASSERT_NE(std::string::npos, from);
  for (const char* option : options) {
    size_t at = err.find(option, from);
    ASSERT_NE(std::string::npos, at) << option;
    from = at + strlen(option);
  }
}

}  // namespace
