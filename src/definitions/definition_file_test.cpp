#include "definitions/definition_file.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "common/run_state.h"
#include "expand/token_warnings.h"

namespace {

// A definition file held in a temporary stream, and the parts read from it.
class DefinitionFileTest : public testing::Test {
 protected:
  void SetUp() override {
    resetDefinitionsState();
    stopTokenWarnings();
    settings.iniMode = 'i';
    strcpy(startupValues.dateTime[kDay], "07");
  }
  void TearDown() override {
    releaseCommandLines();
    if (file_) fclose(file_);
  }

  FILE* open(const std::string& text) {
    if (file_) fclose(file_);
    file_ = tmpfile();
    fwrite(text.data(), 1, text.size(), file_);
    rewind(file_);
    return file_;
  }

  int read(const std::string& text, const char* name = "Cmd") {
    releaseCommandLines();
    return readCommand(open(text), name, prePart_, perFilePart_, endPart_);
  }

  std::string slot(int index) { return commandLineTable[index].text; }

  FILE* file_ = nullptr;
  char prePart_[kPartCapacity];
  char perFilePart_[kCommandCapacity];
  char endPart_[kPartCapacity];
};

TEST_F(DefinitionFileTest, FindsHeaderWithoutRegardToCase) {
  struct Case {
    const char* file;
    const char* name;
    int found;
  } cases[] = {
      {"[MyCmd]\n", "mycmd", 1},
      {"[MyCmd]\n", "MYCMD", 1},
      {"[MyCmd] ; the copy command\n", "MyCmd", 1},
      {"[MyCmd]", "MyCmd", 1},  // no line break at the end of the file
      {"[MyCmd2]\n", "MyCmd", 0},
      {"[MyCm]\n", "MyCmd", 0},
      {"[MyCmd\n", "MyCmd", 0},
      {" [MyCmd]\n", "MyCmd", 0},
      {"MyCmd]\n", "MyCmd", 0},
      {"[]\n", "", 1},
      {"[\xC1\xDA]\n", "\xE1\xFA", 1},  // the upper Latin-1 letters fold too
      {"[\xC0]\n", "\xE0", 0},          // 0xC0 is not folded
      {"[\xDB]\n", "\xFB", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.found, findSection(open(c.file), c.name)) << c.file << " / " << c.name;
  }
}

TEST_F(DefinitionFileTest, SearchStartsAtTheTopAndStopsAfterHeader) {
  FILE* f = open("[B]\nend=b\n[A]\nend=a\n");
  ASSERT_EQ(1, findSection(f, "A"));
  ASSERT_EQ(1, findSection(f, "B"));
  char line[64];
  ASSERT_TRUE(fgets(line, sizeof line, f));
  EXPECT_STREQ("end=b\n", line);
}

TEST_F(DefinitionFileTest, MissingFileNameOrSectionFails) {
  strcpy(prePart_, "old");
  strcpy(endPart_, "old");
  strcpy(perFilePart_, "old");
  EXPECT_EQ(-1, readCommand(nullptr, "Cmd", prePart_, perFilePart_, endPart_));
  EXPECT_STREQ("", prePart_);
  EXPECT_STREQ("", perFilePart_);
  EXPECT_STREQ("", endPart_);
  EXPECT_EQ(-1, readCommand(open("[Cmd]\n"), nullptr, prePart_, perFilePart_, endPart_));
  EXPECT_EQ(-1, read("[Other]\ncmd=x\n"));
}

TEST_F(DefinitionFileTest, ReadsPartsOfTheSection) {
  ASSERT_EQ(1, read("[Before]\ncmd=no\n"
                    "[cmd] comment\n"
                    "pre=a\n"
                    "PRE=b\n"
                    "Cmd=first\n"
                    "cmd=\n"
                    "cMD=third\n"
                    "end=x\n"
                    "end=y\n"
                    "[After]\ncmd=no\n"));
  EXPECT_STREQ("a\nb", prePart_);
  EXPECT_STREQ("x\ny", endPart_);
  EXPECT_STREQ("", perFilePart_);
  ASSERT_EQ(2, lineCount);
  EXPECT_EQ("first", slot(0));
  EXPECT_EQ("", slot(1));  // "cmd=" and a line break: an empty command line
  EXPECT_EQ("third", slot(2));
}

TEST_F(DefinitionFileTest, SkipsCommentsAndShortLines) {
  ASSERT_EQ(1, read("[Cmd]\n"
                    ";cmd=comment\n"
                    ";foo=bar\n"
                    "\n"
                    " cmd=leading blank\n"
                    "command=echo\n"
                    "cmd=kept\n"
                    "cmd="));  // four characters at the end of the file
  ASSERT_EQ(0, lineCount);
  EXPECT_EQ("kept", slot(0));
}

TEST_F(DefinitionFileTest, LastLineWithoutLineBreakKeepsItsLastCharacter) {
  ASSERT_EQ(1, read("[Cmd]\nend=xyz"));
  EXPECT_STREQ("xyz", endPart_);
}

TEST_F(DefinitionFileTest, SectionEndsAtAnyBracketLine) {
  ASSERT_EQ(1, read("[Cmd]\ncmd=a\n[not a header\ncmd=b\n"));
  EXPECT_EQ(0, lineCount);
}

TEST_F(DefinitionFileTest, OnlyTheFirstOfTwoSameNamedSectionsIsRead) {
  ASSERT_EQ(1, read("[Cmd]\ncmd=one\n[Cmd]\ncmd=two\n"));
  ASSERT_EQ(0, lineCount);
  EXPECT_EQ("one", slot(0));
}

TEST_F(DefinitionFileTest, LineOrderAndKeys) {
  struct Case {
    const char* body;
    int result;
  } cases[] = {
      {"cmd=a\npre=b\n", -1},
      {"cmd=a\nini=q\n", -1},
      {"end=a\ncmd=b\n", -1},
      {"end=a\npre=b\n", -1},
      {"end=a\nini=q\n", -1},
      {"foo=bar\n", -1},
      {"cmd=a\nfoo=bar\n", -1},
      {"ini=k\npre=a\ncmd=b\ncmd=c\nend=d\nend=e\n", 1},
      {"end=a\n", 1},
      {"pre=a\nend=b\n", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, read(std::string("[Cmd]\n") + c.body)) << c.body;
  }
}

// Mistakes are told on standard error, once per line with its number and
// text; what each line selects, skips or refuses stays as it was.
TEST_F(DefinitionFileTest, MistakesAreToldWithTheirLine) {
  struct Case {
    const char* name;
    const char* body;  // after the header, so its first line is line 2
    int result;
    int lastSlot;
    const char* told;
  } cases[] = {
      {"unknown_topic", "cmd=<x:abc>del $f\n", 1, 0,
       "Line 2 of the definition file has the unknown filter topic \"x\" and selects no file: "
       "cmd=<x:abc>del $f\n"},
      {"unknown_topic_negated", "cmd=a\ncmd=<!x:abc>del $f\n", 1, 1,
       "Line 3 of the definition file has the unknown filter topic \"x\" and selects no file: "
       "cmd=<!x:abc>del $f\n"},
      {"no_closing_bracket", "cmd=<txt del $f\n", 1, 0,
       "Line 2 of the definition file has a filter without its closing \">\": cmd=<txt del $f\n"},
      {"no_closing_bracket_unknown_topic_told_once", "cmd=<x:abc del $f\n", 1, 0,
       "Line 2 of the definition file has a filter without its closing \">\": cmd=<x:abc del $f\n"},
      {"blank_before_equals", "cmd =del $f\ncmd=ok\n", 1, 0,
       "Line 2 of the definition file is no comment and no ini=, pre=, cmd= or end= line; it "
       "was skipped: cmd =del $f\n"},
      {"leading_blank", " cmd=x\n", 1, -1,
       "Line 2 of the definition file is no comment and no ini=, pre=, cmd= or end= line; it "
       "was skipped:  cmd=x\n"},
      {"long_key", "command=echo\n", 1, -1,
       "Line 2 of the definition file is no comment and no ini=, pre=, cmd= or end= line; it "
       "was skipped: command=echo\n"},
      {"pre_after_cmd", "cmd=a\npre=b\n", -1, 0,
       "Line 3 of the definition file is a pre= line after a cmd= line: pre=b\n"},
      {"ini_after_cmd", "cmd=a\nINI=q\n", -1, 0,
       "Line 3 of the definition file is an ini= line after a cmd= line: INI=q\n"},
      {"cmd_after_end", "end=a\ncmd=b\n", -1, -1,
       "Line 3 of the definition file is a cmd= line after an end= line: cmd=b\n"},
      {"unknown_key", "foo=bar\n", -1, -1,
       "Line 2 of the definition file has no key ini=, pre=, cmd= or end=: foo=bar\n"},
      {"carriage_return_not_shown", "foo=bar\r\n", -1, -1,
       "Line 2 of the definition file has no key ini=, pre=, cmd= or end=: foo=bar\n"},
      // What is written on purpose is never told.
      {"quiet_lines", ";comment\n\n   \n  ; indented\n\t\ncmd=<txt>a\ncmd=<!s:10>b\n"
                      "cmd=<G:>c\ncmd=<i:1 - 2>d\ncmd=", 1, 3, ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.result, read(std::string("[Cmd]\n") + c.body)) << c.name;
    EXPECT_EQ(c.told, testing::internal::GetCapturedStderr()) << c.name;
    EXPECT_EQ(c.lastSlot, lineCount) << c.name;
  }
}

// The line keeps what it did: an unknown topic selects no entry, a filter
// without ">" keeps its text whole.
TEST_F(DefinitionFileTest, ToldFiltersKeepTheirSlots) {
  testing::internal::CaptureStderr();
  ASSERT_EQ(1, read("[Cmd]\ncmd=<x:abc>del $f\ncmd=<txt del\n"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ('x', commandLineTable[0].topic);
  EXPECT_EQ("del \"$f\"", slot(0));
  EXPECT_EQ('e', commandLineTable[1].topic);
  EXPECT_EQ("<txt del", slot(1));
}

// Token slips are told from the lines as written, before "$$" is undone;
// ini= values have their own rules and are not looked at.
TEST_F(DefinitionFileTest, UnknownTokensAreToldOnce) {
  ByteSet starts;
  starts.clear();
  for (const char* c = "fn$_1"; *c; ++c) starts.add(*c);
  startTokenWarnings(starts);
  testing::internal::CaptureStderr();
  ASSERT_EQ(1, read("[Cmd]\nini=o $Q.cmd\npre=echo $N $$N\ncmd=ren $f $N_$n\nend=echo $Y\n"));
  EXPECT_EQ("\"$N\" is no token and is written as it stands (\"$$\" writes a \"$\")\n"
            "\"$Y\" is no token and is written as it stands (\"$$\" writes a \"$\")\n",
            testing::internal::GetCapturedStderr());

  // A refused line is told once, as refused.
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read("[Cmd]\ncmd=a\npre=echo $Q\n"));
  EXPECT_EQ("Line 3 of the definition file is a pre= line after a cmd= line: pre=echo $Q\n",
            testing::internal::GetCapturedStderr());
  stopTokenWarnings();
}

// A filter's expression is the matcher's: there "\$" is a literal dollar
// and a "$" before "|", ")" or the closing ">" ends the name. Neither is a
// token slip; any other "$" in it, and the command text after it, are looked
// at as usual.
TEST_F(DefinitionFileTest, FilterExpressionsKeepTheirDollars) {
  ByteSet starts;
  starts.clear();
  for (const char* c = "fn$"; *c; ++c) starts.add(*c);
  startTokenWarnings(starts);
  testing::internal::CaptureStderr();
  ASSERT_EQ(1, read("[Cmd]\ncmd=<n:.*\\$.*>echo $f\ncmd=<n:.*txt$>echo $n\n"
                    "cmd=<n:(a$|b$)>echo $n\ncmd=<n:a$Qb>echo $R\ncmd=<txt>echo $.\n"));
  EXPECT_EQ("\"$Q\" is no token and is written as it stands (\"$$\" writes a \"$\")\n"
            "\"$R\" is no token and is written as it stands (\"$$\" writes a \"$\")\n"
            "\"$.\" is no token and is written as it stands (\"$$\" writes a \"$\")\n",
            testing::internal::GetCapturedStderr());
  stopTokenWarnings();
}

TEST_F(DefinitionFileTest, EndDirectlyAfterHeaderLeavesNoCommandLines) {
  ASSERT_EQ(1, read("[Cmd]\nend=x\n"));
  EXPECT_EQ(-1, lineCount);
  EXPECT_STREQ("x", endPart_);
}

TEST_F(DefinitionFileTest, DirectivesBeforeAFailingLineHaveTakenEffect) {
  EXPECT_EQ(-1, read("[Cmd]\nini=k\ncmd=a\nini=p\n"));
  EXPECT_EQ('k', settings.keepOutput);
  EXPECT_EQ(0, settings.pauseAtEnd);
}

TEST_F(DefinitionFileTest, DirectiveAffectsOnlyLaterLines) {
  ASSERT_EQ(1, read("[Cmd]\npre=echo $f\nini=q\npre=echo $f\n"));
  EXPECT_STREQ("echo \"$f\"\necho $f", prePart_);
}

// The brackets around a per-entry value left outside quotes.
#define GO "\x02"
#define GC "\x04"

TEST_F(DefinitionFileTest, WordRuleEffects) {
  struct Case {
    const char* value;
    const char* stored;
  } cases[] = {
      {"copy   $f    C:\\target", "copy \"$f\" C:\\target"},
      {"  \tlead", "lead"},
      {"trail  ", "trail "},
      {"a\t\t b", "a\tb"},
      {"echo \"\" x", "echo x"},
      {"\"\"abc", "abc"},
      {"''abc", "abc"},
      // Words with quotes of their own keep them as they are, so quotes
      // written across words still group.
      {"'a' \"$p\\x y\"", "'a' \"$p\\x y\""},
      {"echo a$;echo b", "echo a echo b"},  // "$;" does not split a line here
      {"$e $v $#A $#S", GO "$e" GC " " GO "$v" GC " $#A $#S"},
      {"md sorted\\$e", "md sorted\\" GO "$e" GC},
      {"ren $f \"$z\"_old.$e", "ren \"$f\" \"$z\"_old." GO "$e" GC},
      // Signs written outside quotes stay outside: only the pieces between
      // them are quoted.
      {"echo $f>>\"C:\\l.txt\"", "echo \"$f\">>\"C:\\l.txt\""},
      {"type $f|sort>$n.s 2>&1", "type \"$f\"|sort>\"$n.s\" 2>&1"},
      {"echo \"a>$f\" x<$x", "echo \"a>$f\" x<\"$x\""},
      // Two build-time passes: "$$e" is the extension again.
      {"echo ^$e $$e", "echo " GO "^$e" GC " " GO "$e" GC},
      {"$p\\sub name.txt", "\"$p\\sub\" name.txt"},
      {"x $#T $0-", "x \"$#T\" \"$0-\""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, read(std::string("[Cmd]\ncmd=") + c.value + "\n")) << c.value;
    EXPECT_EQ(c.stored, slot(0)) << c.value;
  }
}

TEST_F(DefinitionFileTest, WithoutQuotingTheValueIsKeptAsItStands) {
  ASSERT_EQ(1, read("[Cmd]\nini=q\ncmd=  copy   $f $!a b$!$;x\n"));
  EXPECT_EQ("  copy   $f $!a b$! \nx", slot(0));
}

TEST_F(DefinitionFileTest, PluginExpressionsStayWhole) {
  struct Case {
    const char* value;
    const char* stored;
  } cases[] = {
      {"echo $!%size@x.wdx% [C:\\a b.txt]$!  end", "echo $!%size@x.wdx% [C:\\a b.txt]$! end"},
      {"echo $!12$!", "echo $!12$!"},
      {"copy $f $!a b$!.txt", "copy \"$f\" \"$!a b$!.txt\""},
      {"copy x$!a  b$!", "copy \"x$!a  b$!\""},
      {"\"$!a b$!\"", "\"$!a b$!\""},
      {"echo $!a $!b c$!", "echo \"$!a $!b\" \"c$!\""},  // the last "$!" is unclosed
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, read(std::string("[Cmd]\ncmd=") + c.value + "\n")) << c.value;
    EXPECT_EQ(c.stored, slot(0)) << c.value;
  }
}

TEST_F(DefinitionFileTest, DoubleDollarThroughTheBuildPasses) {
  ASSERT_EQ(1, read("[Cmd]\npre=$$D $D\ncmd=$$D $$$$D $D\nend=$$D\n"));
  EXPECT_STREQ("$D 07", prePart_);      // one pass
  EXPECT_EQ("07 $D 07", slot(0));      // two passes
  EXPECT_STREQ("$D", endPart_);        // the end part gets its second pass later
}

TEST_F(DefinitionFileTest, ParametersAreReplacedAtReadTime) {
  runParams.commandParams[1] = "one";
  runParams.commandParams[2] = "two words";
  strcpy(runParams.internalParams[0], "inner");
  ASSERT_EQ(1, read("[Cmd]\ncmd=echo $1 $2 $_1 $$1\n"));
  EXPECT_EQ("echo one two words inner one", slot(0));
}

TEST_F(DefinitionFileTest, FilterPrefixIsParsedOffTheCommandText) {
  ASSERT_EQ(1, read("[Cmd]\ncmd=<txt|doc>copy $f x\ncmd=plain\n"));
  EXPECT_EQ('e', commandLineTable[0].topic);
  EXPECT_STREQ("^(txt|doc)$", commandLineTable[0].pattern);
  EXPECT_EQ("copy \"$f\" x", slot(0));
  EXPECT_EQ('*', commandLineTable[1].topic);
  EXPECT_EQ("plain", slot(1));
}

TEST_F(DefinitionFileTest, DebugLines) {
  settings.debugMode = 'd';
  testing::internal::CaptureStdout();
  ASSERT_EQ(1, read("[Cmd]\n;note\ncmd=x\n"));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("[DEBUG-INI] found nore Cmd\n")) << out;
  EXPECT_NE(std::string::npos, out.find("[DEBUG-INI] mode : -1 readline ;note\n ")) << out;
  EXPECT_NE(std::string::npos, out.find("[DEBUG-INI] skip comment ;note\n ")) << out;
  EXPECT_NE(std::string::npos, out.find("[DEBUG-INI] command Mode  x ")) << out;
  EXPECT_NE(std::string::npos, out.find("[DEBUG-INI_P] Topic * Filter (null)\n\t\n")) << out;
}

TEST_F(DefinitionFileTest, LineOfTheLimitIsReadWhole) {
  std::string value(kDefinitionLineLimit - 4, 'v');
  ASSERT_EQ(1, read("[Cmd]\ncmd=" + value + "\ncmd=" + value));
  ASSERT_EQ(1, lineCount);
  EXPECT_EQ(value, slot(0));
  EXPECT_EQ(value, slot(1));
}

TEST_F(DefinitionFileTest, OverLongLineRefusesTheCommand) {
  // The tail would have been read as a line of its own: "cmd=" at its start.
  std::string line = "cmd=" + std::string(kDefinitionLineLimit - 4, 'v') + "cmd=tail";
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read("[Cmd]\ncmd=a\n" + line + "\n"));
  EXPECT_EQ("Line 3 of the definition file is longer than 1023 characters\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(0, lineCount);

  // The same at the end of the file, without a line break.
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read("[Cmd]\n" + std::string(kDefinitionLineLimit + 1, 'x')));
  EXPECT_EQ("Line 2 of the definition file is longer than 1023 characters\n",
            testing::internal::GetCapturedStderr());
}

TEST_F(DefinitionFileTest, NulByteInALineRefusesTheCommand) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read(std::string("[Cmd]\ncmd=echo a\ncmd=del $f\0.bak\n", 33)));
  EXPECT_EQ("Line 3 of the definition file holds a NUL byte\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(0, lineCount);
}

TEST_F(DefinitionFileTest, CommentsAreSkippedBeforeTheLineRefusals) {
  struct Case {
    const char* name;
    std::string comment;
  };
  const Case cases[] = {
      {"long comment", ";" + std::string(kDefinitionLineLimit + 500, '-')},
      {"long comment holding cmd=", ";" + std::string(kDefinitionLineLimit, ' ') + "cmd=del $f"},
      {"comment with a NUL byte", std::string(";note\0cmd=del $f", 17)},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, read("[Cmd]\ncmd=a\n" + c.comment + "\ncmd=b\n")) << c.name;
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << c.name;
    ASSERT_EQ(1, lineCount) << c.name;
    EXPECT_EQ("a", slot(0)) << c.name;
    EXPECT_EQ("b", slot(1)) << c.name;
  }
}

TEST_F(DefinitionFileTest, OverLongLinesOutsideTheSectionAreSkippedWhole) {
  std::string longLine = std::string(kDefinitionLineLimit, 'x') + "[Cmd]\n";
  ASSERT_EQ(1, read(longLine + "[Other]" + std::string(2000, ' ') + "\ncmd=o\n"
                    "[Cmd]\ncmd=c\n"
                    "[Next]" + std::string(2000, ' ') + "\n"));
  ASSERT_EQ(0, lineCount);
  EXPECT_EQ("c", slot(0));
}

TEST_F(DefinitionFileTest, MoreCommandLinesThanSlotsRefusesTheCommand) {
  std::string body = "[Cmd]\n";
  for (int i = 0; i < kCommandSlots; ++i) body += "cmd=x\n";
  ASSERT_EQ(1, read(body));
  EXPECT_EQ(kCommandSlots - 1, lineCount);

  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read(body + "cmd=one too many\n"));
  EXPECT_EQ("More than 4096 cmd= lines in the definition file\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(kCommandSlots - 1, lineCount);
}

TEST_F(DefinitionFileTest, PartsOverTheirCapacityRefuseTheCommand) {
  std::string thousand(1000, 'p');
  std::string pre = "[Cmd]\n", end = "[Cmd]\n";
  for (int i = 0; i < 8; ++i) pre += "pre=" + thousand + "\n";
  for (int i = 0; i < 8; ++i) end += "end=" + thousand + "\n";
  ASSERT_EQ(1, read(pre));
  EXPECT_EQ(8 * 1000 + 7, (int)strlen(prePart_));
  ASSERT_EQ(1, read(end));

  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read(pre + "pre=" + thousand + "\n"));
  EXPECT_EQ("The pre= lines are longer than 8191 characters\n",
            testing::internal::GetCapturedStderr());
  EXPECT_LT(strlen(prePart_), kPartCapacity);

  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read(end + "end=" + thousand + "\n"));
  EXPECT_EQ("The end= lines are longer than 8191 characters\n",
            testing::internal::GetCapturedStderr());
}

TEST_F(DefinitionFileTest, ReleaseFreesEverySlot) {
  ASSERT_EQ(1, read("[Cmd]\ncmd=<*.txt>a\ncmd=<i:1>b\n"));
  releaseCommandLines();
  EXPECT_EQ(-1, lineCount);
  ASSERT_EQ(1, read("[Cmd]\ncmd=again\n"));
  EXPECT_EQ("again", slot(0));
}

}  // namespace

// Unicode runs and the UTF-8 mark. In the ANSI code pages these tests meet
// (Latin-1 on the host, 1252 under Wine) the byte 0xE9 is U+00E9, "\xC3\xA9"
// in UTF-8, and 0xC9 is U+00C9.
class DefinitionEncodingTest : public DefinitionFileTest {
 protected:
  void TearDown() override {
    settings.listEncoding = kEncodingAnsi;
    DefinitionFileTest::TearDown();
  }
};

const char kMark[] = "\xEF\xBB\xBF";

TEST_F(DefinitionEncodingTest, MarkIsNotPartOfTheFirstLine) {
  for (char encoding : {kEncodingAnsi, kEncodingUtf8, kEncodingUtf16}) {
    settings.listEncoding = encoding;
    ASSERT_EQ(1, read(std::string(kMark) + "[Cmd]\ncmd=x\n")) << (int)encoding;
    EXPECT_EQ("x", slot(0));
  }
}

TEST_F(DefinitionEncodingTest, MarkedFileIsReadAsItStands) {
  std::string file = std::string(kMark) + "[Caf\xC3\xA9]\ncmd=echo \xC3\xA9\xE6\x97\xA5\n";
  settings.listEncoding = kEncodingUtf8;
  ASSERT_EQ(1, read(file, "CAF\xC3\x89"));
  EXPECT_EQ("echo \xC3\xA9\xE6\x97\xA5", slot(0));
}

// An ANSI run's texts are in the ANSI code page: a marked file's lines are
// converted to it, and a line that names a character the code page lacks is
// refused, not written with a "?" or a look-alike (or as UTF-8 bytes, which
// the command interpreter would read as other letters: "B\xC3\xBCro" as
// "B\xC3\x83\xC2\xBCro"). Comments and other sections may hold anything.
TEST_F(DefinitionEncodingTest, MarkedFileIsConvertedInAnAnsiRun) {
  settings.listEncoding = kEncodingAnsi;
  std::string file = std::string(kMark) + "[\xE6\x97\xA5]\ncmd=x\n; \xE6\x97\xA5\n[Caf\xC3\xA9]\n" +
                     "; \xE6\x97\xA5\npre=p\xC3\xA9\ncmd=copy $f D:\\B\xC3\xBCro\\\nend=\xC3\x89";
  ASSERT_EQ(1, read(file, "CAF\xC9"));
  EXPECT_EQ("copy \"$f\" D:\\B\xFCro\\", slot(0));
  EXPECT_STREQ("p\xE9", prePart_);
  EXPECT_STREQ("\xC9", endPart_);
  // The UTF-8 bytes of the name no longer name the section.
  EXPECT_EQ(-1, read(file, "Caf\xC3\xA9"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read(std::string(kMark) + "[Cmd]\ncmd=echo a\ncmd=copy $f D:\\\xE6\x97\xA5\n"));
  EXPECT_EQ("Line 3 of the definition file holds a character the ANSI code page does not have\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(0, lineCount);
}

TEST_F(DefinitionEncodingTest, UnmarkedFileIsConvertedInAUnicodeRun) {
  std::string file = "[Caf\xE9]\npre=p\xE9\ncmd=echo \xE9\nend=\xC9\n";
  settings.listEncoding = kEncodingUtf8;
  ASSERT_EQ(1, read(file, "caf\xC3\xA9"));
  EXPECT_EQ("echo \xC3\xA9", slot(0));
  EXPECT_STREQ("p\xC3\xA9", prePart_);
  EXPECT_STREQ("\xC3\x89", endPart_);
  // The ANSI name does not name it any more: names are UTF-8 in this run.
  EXPECT_EQ(-1, read(file, "Caf\xE9"));
  // An ANSI run reads the same file byte for byte.
  settings.listEncoding = kEncodingAnsi;
  ASSERT_EQ(1, read(file, "Caf\xE9"));
  EXPECT_EQ("echo \xE9", slot(0));
  EXPECT_STREQ("p\xE9", prePart_);
}

TEST_F(DefinitionEncodingTest, SectionNamesCompareByCharacters) {
  struct Case {
    const char* file;
    const char* name;
    int found;
  } cases[] = {
      {"[\xC3\x89t\xC3\xA9]\n", "\xC3\xA9T\xC3\x89", 1},  // E acute folds
      {"[\xC3\x81\xC3\x9A]\n", "\xC3\xA1\xC3\xBA", 1},    // U+00C1..U+00DA fold
      {"[\xC3\x80]\n", "\xC3\xA0", 0},                    // U+00C0 does not
      {"[\xC3\x9B]\n", "\xC3\xBB", 0},                    // nor U+00DB
      {"[\xD0\x94]\n", "\xD0\xB4", 0},                    // nor Cyrillic
      {"[\xE6\x97\xA5\xE6\x9C\xAC]\n", "\xE6\x97\xA5\xE6\x9C\xAC", 1},
      {"[\xE6\x97\xA5\xE6\x9C\xAC]\n", "\xE6\x97\xA5", 0},
      {"[\xF0\x9F\x98\x80 x]\n", "\xF0\x9F\x98\x80 X", 1},
      {"[MyCmd]\n", "mycmd", 1},
      {"[MyCmd2]\n", "MyCmd", 0},
      // A lead byte is never folded on its own: 0xC3 (in the ANSI fold's
      // range) against 0xE3 would make these equal byte by byte.
      {"[\xE3\x82\x89]\n", "\xC3\x82\x89", 0},
      // Invalid bytes are characters of their own and compare as bytes.
      {"[\xFF]\n", "\xFF", 1},
      {"[\xC3]\n", "\xC3\x89", 0},
  };
  std::string marked(kMark);
  for (const Case& c : cases) {
    settings.listEncoding = kEncodingUtf8;
    EXPECT_EQ(c.found, findSection(open(marked + c.file), c.name)) << c.file << " / " << c.name;
  }
  // The same bytes in an ANSI run fold byte by byte, as they always have.
  settings.listEncoding = kEncodingAnsi;
  EXPECT_EQ(1, findSection(open("[\xE3\x82\x89]\n"), "\xC3\x82\x89"));
}

TEST_F(DefinitionEncodingTest, ConvertedLineOverTheLimitIsRefused) {
  // 1019 characters after "cmd=" fill the limit once 0xE9 takes two bytes;
  // one more character does not fit.
  std::string fits = "cmd=" + std::string(1017, 'a') + "\xE9";
  std::string over = "cmd=" + std::string(1018, 'a') + "\xE9";
  settings.listEncoding = kEncodingUtf8;
  ASSERT_EQ(1, read("[Cmd]\n" + fits + "\n"));
  EXPECT_EQ(std::string(1017, 'a') + "\xC3\xA9", slot(0));
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, read("[Cmd]\n" + over + "\n"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("1023")) << err;
  // A comment that grows past the limit is still a comment.
  ASSERT_EQ(1, read("[Cmd]\n;" + std::string(1000, '\xE9') + "\ncmd=x\n"));
  EXPECT_EQ("x", slot(0));
  // The ANSI run reads the longer line as it stands.
  settings.listEncoding = kEncodingAnsi;
  ASSERT_EQ(1, read("[Cmd]\n" + over + "\n"));
}
