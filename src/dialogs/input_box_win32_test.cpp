// The input box's texts in a Unicode run, answered by messages posted to the
// box before its question starts: the question's own loop then takes them
// as if the user had typed and clicked.
#include "dialogs/input_box.h"

#include <string.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/platform_testing.h"

namespace {

class InputBoxWin32Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(createInputBox(&state, 0)); }
  void TearDown() override { DestroyWindow(box()); }

  HWND box() { return (HWND)state.window; }
  HWND edit() { return (HWND)state.editField; }

  // Cancels one question, after which the box has taken its run's kind.
  void askOnceAndCancel() {
    char scratch[8] = "";
    PostMessageA(box(), WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(0, runInputBox(&state, "", "", scratch, sizeof scratch));
  }

  void type(const wchar_t* text) {
    for (; *text; ++text) PostMessageW(edit(), WM_CHAR, *text, 0);
  }

  InputBoxState state;
  PlatformCallsGuard guard;
};

TEST_F(InputBoxWin32Test, UnicodeRunKeepsEveryCharacterOfTextsAndAnswer) {
  platformSetUnicode(1);
  char buffer[32];
  strcpy(buffer, u8"\u03A9\u0416\u6F22 \U0001F600");
  PostMessageA(box(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(1, runInputBox(&state, u8"Title \u0416", u8"Prompt \u6F22", buffer, sizeof buffer));
  EXPECT_STREQ(u8"\u03A9\u0416\u6F22 \U0001F600", buffer);

  wchar_t text[64];
  GetWindowTextW(box(), text, 64);
  EXPECT_STREQ(L"Title \u0416", text);
  GetWindowTextW((HWND)state.promptLabel, text, 64);
  EXPECT_STREQ(L"Prompt \u6F22", text);

  type(L"\u6F22\u5B57!");
  PostMessageA(box(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(1, runInputBox(&state, "", "", buffer, sizeof buffer));
  EXPECT_STREQ(u8"\u6F22\u5B57!", buffer);
}

// The edit field counts characters, the buffer bytes: an answer that does
// not fit as UTF-8 is not taken, and the box stays open.
TEST_F(InputBoxWin32Test, UnicodeAnswerTooLongInUtf8IsNotCut) {
  platformSetUnicode(1);
  askOnceAndCancel();
  char buffer[8] = "ab";  // seven bytes and the terminator
  type(L"\u03A9\u03A9\u03A9\u03A9");  // eight bytes of UTF-8
  PostMessageA(box(), WM_COMMAND, IDOK, 0);
  PostMessageA(box(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(0, runInputBox(&state, "", "", buffer, sizeof buffer));
  EXPECT_STREQ("ab", buffer);

  type(L"\u03A9\u03A9\u03A9");
  PostMessageA(box(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(1, runInputBox(&state, "", "", buffer, sizeof buffer));
  EXPECT_STREQ(u8"\u03A9\u03A9\u03A9", buffer);
}

// The limits of the answer: exactly the buffer's bytes less the terminator
// are taken; half of a surrogate pair is no UTF-8 text and is not taken,
// the default stays.
TEST_F(InputBoxWin32Test, UnicodeAnswerAtTheByteLimitAndHalfPairs) {
  platformSetUnicode(1);
  askOnceAndCancel();
  struct Case {
    const wchar_t* typed;
    int accepted;
    const char* result;
  };
  const Case cases[] = {
      {L"\u03A9\u03A9\u03A9x", 1, u8"\u03A9\u03A9\u03A9x"},  // seven bytes
      {L"\u03A9\u03A9\u03A9\u00E9", 0, "ab"},                // eight bytes
      {L"x\U0001F600", 1, u8"x\U0001F600"},                    // five bytes, a whole pair
      {L"x\xD83D", 0, "ab"},                                   // first half alone
      {L"x\xDE00", 0, "ab"},                                   // second half alone
      {L"\xDE00\xD83D", 0, "ab"},                              // halves the wrong way round
  };
  for (const Case& c : cases) {
    char buffer[8] = "ab";  // seven bytes and the terminator
    type(c.typed);
    PostMessageA(box(), WM_COMMAND, IDOK, 0);
    // Only an answer not taken leaves the box open for the Cancel; one more
    // close would end the next question before its keys.
    if (!c.accepted) PostMessageA(box(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(c.accepted, runInputBox(&state, "", "", buffer, sizeof buffer)) << c.result;
    EXPECT_STREQ(c.result, buffer);
  }
}

TEST_F(InputBoxWin32Test, AnsiRunKeepsTheAnsiBox) {
  askOnceAndCancel();
  EXPECT_FALSE(IsWindowUnicode(box()));
  EXPECT_FALSE(IsWindowUnicode(edit()));
  char buffer[16] = "caf\xE9";
  PostMessageA(box(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(1, runInputBox(&state, "", "", buffer, sizeof buffer));
  EXPECT_STREQ("caf\xE9", buffer);
}

}  // namespace
