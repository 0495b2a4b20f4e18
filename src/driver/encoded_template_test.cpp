/*
 * Checks buildEncodedTemplate on whole command-line templates: how words are expanded, quoted,
 * joined and cut into the pre, per-file and end parts, and when it refuses. build gives each call
 * writable copies of the words and fixed buffers of the sizes TemplateParts asks for, then returns
 * the code and the texts. SetUp resets the run and fixes the date that $d expands to.
 */
#include "driver/encoded_template.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/run_state.h"
#include "driver/run.h"

namespace {

struct Built {
  int result;
  std::string pre, perFile, end;
  int preIndicator, endIndicator;
};

Built build(std::vector<std::string> words) {
  // Static, so every call reuses the same buffers; Built keeps copies of their texts, which the
  // next call overwrites.
  static char pre[kPartCapacity], perFile[kCommandCapacity], end[kPartCapacity];
  static char assembled[kCommandCapacity], scratch[kScratchCapacity];
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(&w[0]);
  TemplateParts parts = {pre, perFile, end, assembled, scratch, 0, 0};
  int result = buildEncodedTemplate(pointers.data(), (int)pointers.size(), &parts);
  return {result, pre, perFile, end, parts.preIndicator, parts.endIndicator};
}

class EncodedTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRun();
    strcpy(startupValues.dateTime[kDateYmd], "20221207");
  }
};

TEST_F(EncodedTemplate, RoadOfOneRequest) {
  Built b = build({"copy", "$f", "$p\\$d_$c-$n"});
  EXPECT_EQ(0, b.result);
  EXPECT_EQ("copy \"$f\" \"$p\\20221207_$c-$n\"", b.perFile);
  EXPECT_EQ("", b.pre);
  EXPECT_EQ("", b.end);
}

// The blank after --START-- is the byte that "$(" turns into the separator, so the pre part ends
// without a blank.
TEST_F(EncodedTemplate, ThreeParts) {
  Built b = build({"echo", "--START--", "$(", "echo", "the", "file", "is", "$n", "in", "$p", ")$",
                   "echo", "--END--"});
  EXPECT_EQ("echo --START--", b.pre);
  EXPECT_EQ("echo the file is \"$n\" in \"$p\"", b.perFile);
  EXPECT_EQ("echo --END--", b.end);
  EXPECT_GT(b.preIndicator, 0);
  EXPECT_GT(b.endIndicator, 0);
}

TEST_F(EncodedTemplate, LineSeparator) {
  Built b = build({"copy", "$f", "$p\\S1", "$;", "copy", "$f", "$p\\S2"});
  // The blank after $p\S1 is added before "$;" is reached; after the line feed no blank is added.
  EXPECT_EQ("copy \"$f\" \"$p\\S1\" \ncopy \"$f\" \"$p\\S2\"", b.perFile);
}

TEST_F(EncodedTemplate, SeparatorEdges) {
  // A first "$(" finds nothing: that part is absent, later ones are words.
  Built first = build({"$(", "echo", "$("});
  EXPECT_LT(first.preIndicator, 0);
  EXPECT_EQ("echo \"$(\"", first.perFile);
  // Only an end part.
  Built endOnly = build({"echo", "a", ")$", "echo", "z"});
  EXPECT_EQ("echo a", endOnly.perFile);
  EXPECT_EQ("echo z", endOnly.end);
  EXPECT_EQ("", endOnly.pre);
  // Two separators in a row leave the missing piece empty.
  Built adjacent = build({"a", "$(", ")$", "b"});
  EXPECT_EQ("a", adjacent.pre);
  EXPECT_EQ("b", adjacent.perFile);
  EXPECT_EQ("", adjacent.end);
}

TEST_F(EncodedTemplate, Quoting) {
  Built b = build({"echo", "Parameter 1", "abc", "$1", "$$$$f"});
  // "$$$$f" comes out of the global expansion as "$$f" and is then quoted like any word holding a
  // token.
  EXPECT_EQ("echo \"Parameter 1\" abc \"$1\" \"$$f\"", b.perFile);
  settings.noQuote = 'q';
  EXPECT_EQ("echo $f", build({"echo", "$f"}).perFile);
  EXPECT_EQ("", build({}).perFile);
}

// Signs glued to a token are the user's redirection and stay outside the
// quotes; a sign escaped with "^" is text and stays inside them.
TEST_F(EncodedTemplate, GluedSigns) {
  // In $n^^&x the two carets escape each other, so & is a bare sign: $n^^ is quoted on its own,
  // and & and x are copied after it.
  struct Case {
    const char* word;
    const char* written;
  } cases[] = {
      {"$n>>names.txt", "\"$n\">>names.txt"},
      {"$f|sort", "\"$f\"|sort"},
      {"$n^&more", "\"$n^&more\""},
      {"$n^>x", "\"$n^>x\""},
      {"$n^^&x", "\"$n^^\"&x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.written, build({c.word}).perFile) << c.word;
}

TEST_F(EncodedTemplate, TooLongIsRefused) {
  std::vector<std::string> words(10, std::string(8000, 'w'));
  EXPECT_EQ(-1, build(words).result);
  // A pre part over its own 8192 bytes, in a template that fits.
  std::vector<std::string> pre = {std::string(8000, 'p'), std::string(300, 'q'), "$(", "echo"};
  // 8000 bytes, a blank and 300 bytes make a pre part of 8301 bytes.
  EXPECT_EQ(-2, build(pre).result);
}

}  // namespace
