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
