// The input box on the Windows user-interface services: ANSI functions, or
// in a Unicode run the wide ones, with zelk's UTF-8 converted at the window.
// One box is created per run and only hidden between questions, so the
// same window and controls serve every question of a definition. Each
// question runs its own message loop, which ends when the box is hidden
// again, so every way of closing it (OK, Cancel, Enter, Escape, Alt+F4)
// ends the loop through one path; only OK and Enter copy the text out.
#include "dialogs/input_box.h"

#include "platform/platform.h"

#include <string.h>
#include <windows.h>

InputBoxState inputBoxState;

namespace {

const char kClassName[] = "CInputBox558";
// Sizes and positions are 96-DPI pixels, scaled by the system DPI.
const int kBoxWidth = 300;
const int kBoxHeight = 130;
const int kDesignDpi = 96;

// The system DPI, read once: the program is system-DPI aware (its manifest
// says so), so this is the scale Windows expects it to draw at.
int boxDpi;

HWND hwnd(void* handle) { return (HWND)handle; }

int systemDpi() {
  if (boxDpi) return boxDpi;
  HDC screen = GetDC(0);
  boxDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(0, screen);
  if (boxDpi <= 0) boxDpi = kDesignDpi;
  return boxDpi;
}

// A 96-DPI length at the system DPI; at 96 DPI every value stays as it is.
int scaled(int length) { return MulDiv(length, systemDpi(), kDesignDpi); }

InputBoxState* stateOf(HWND window) {
  return (InputBoxState*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

// A wide control keeps every character of its text; an ANSI one only what
// the ANSI code page can spell.
HWND createControl(InputBoxState* state, HWND window, const char* className, const char* text,
                   DWORD style, int x, int y, int width, int height, int id) {
  if (IsWindowUnicode(window)) {
    wchar_t wideClass[16];
    wchar_t wideText[16];
    size_t i = 0;
    for (; className[i] && i + 1 < 16; ++i) wideClass[i] = className[i];
    wideClass[i] = 0;
    for (i = 0; text[i] && i + 1 < 16; ++i) wideText[i] = text[i];
    wideText[i] = 0;
    return CreateWindowExW(0, wideClass, wideText, style, scaled(x), scaled(y), scaled(width),
                           scaled(height), window, (HMENU)(INT_PTR)id,
                           (HINSTANCE)state->instance, 0);
  }
  return CreateWindowExA(0, className, text, style, scaled(x), scaled(y), scaled(width),
                         scaled(height), window,
                         (HMENU)(INT_PTR)id, (HINSTANCE)state->instance, 0);
}

void createInputBoxControls(InputBoxState* state, HWND window) {
  state->window = window;
  // The system makes DEFAULT_GUI_FONT for the system DPI already (8 points,
  // 11 pixels high at 96 DPI, 17 at 144): scaling it again would draw the
  // text half as large again as the controls around it.
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  state->promptLabel =
      createControl(state, window, "Static", "", WS_CHILD | WS_VISIBLE, 6, 4, 288, 40, 0);
  state->editField = createControl(state, window, "Edit", "",
                                   WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 6, 44,
                                   282, 20, 0);
  state->okButton = createControl(state, window, "Button", "OK",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP, 70, 74, 60, 20, IDOK);
  state->cancelButton = createControl(state, window, "Button", "Cancel",
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP, 160, 74, 60, 20,
                                      IDCANCEL);
  void* controls[] = {state->promptLabel, state->editField, state->okButton,
                      state->cancelButton};
  for (void* control : controls) SendMessageA(hwnd(control), WM_SETFONT, (WPARAM)font, FALSE);
}

// The wide edit field's line as UTF-8 in the caller's buffer, which holds
// maxLength bytes and the terminator. An answer that is longer in UTF-8
// than that (up to three bytes a character) is not cut: the box beeps and
// stays open for the user to shorten it.
int readWideInputBoxText(InputBoxState* state) {
  static wchar_t line[0x10000];
  HWND edit = hwnd(state->editField);
  int units = (int)SendMessageW(edit, EM_LINELENGTH, 0, 0);
  if (units > 0) {
    line[0] = (wchar_t)state->maxLength;  // EM_GETLINE's size word
    units = (int)SendMessageW(edit, EM_GETLINE, 0, (LPARAM)line);
  }
  int bytes = 0;
  if (units > 0) {
    bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, line, units, NULL, 0, NULL, NULL);
    if (bytes <= 0 || bytes > state->maxLength) {
      MessageBeep(MB_ICONWARNING);
      return 0;
    }
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, line, units, state->buffer, bytes, NULL,
                        NULL);
  }
  state->textLength = (uint16_t)bytes;
  state->buffer[bytes] = 0;
  state->accepted = 1;
  return 1;
}

// Copies the edit field's line into the caller's buffer and marks the
// question accepted; 0 when the answer was not taken and the box stays.
int readInputBoxText(InputBoxState* state) {
  if (IsWindowUnicode(hwnd(state->window))) return readWideInputBoxText(state);
  HWND edit = hwnd(state->editField);
  state->textLength = (uint16_t)SendMessageA(edit, EM_LINELENGTH, 0, 0);
  if (state->textLength != 0) {
    // EM_GETLINE reads the buffer's size from its first word.
    memcpy(state->buffer, &state->maxLength, sizeof state->maxLength);
    state->textLength = (uint16_t)SendMessageA(edit, EM_GETLINE, 0, (LPARAM)state->buffer);
  }
  state->buffer[state->textLength] = 0;
  state->accepted = 1;
  return 1;
}

// The box's messages for its ANSI procedure and, after makeBoxWide, its
// wide one.
LRESULT handleBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool wide) {
  InputBoxState* state = stateOf(window);
  switch (message) {
    case WM_CREATE: {
      state = (InputBoxState*)((CREATESTRUCTA*)lParam)->lpCreateParams;
      SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)state);
      createInputBoxControls(state, window);
      break;
    }
    case WM_CLOSE:
      // Only hidden: the same box asks every later question. The question's
      // loop ends when it finds the box hidden. A close command (Alt+F4, the
      // caption) sends WM_CLOSE rather than posting it, possibly from inside
      // GetMessageA; the posted WM_NULL wakes the loop to notice.
      ShowWindow(window, SW_HIDE);
      PostMessageA(window, WM_NULL, 0, 0);
      return 0;
    case WM_COMMAND:
      if (!state) break;
      if (LOWORD(wParam) == IDOK) {
        if (readInputBoxText(state)) PostMessageA(window, WM_CLOSE, 0, 0);
      } else if (LOWORD(wParam) == IDCANCEL) {
        PostMessageA(window, WM_CLOSE, 0, 0);
      }
      break;
  }
  return wide ? DefWindowProcW(window, message, wParam, lParam)
              : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK inputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return handleBoxMessage(window, message, wParam, lParam, false);
}

LRESULT CALLBACK wideInputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return handleBoxMessage(window, message, wParam, lParam, true);
}

// The box is made before the run knows its list is Unicode. For such a run
// it becomes a wide window (a wide procedure makes it one) with wide
// controls, once, before its first question.
void makeBoxWide(InputBoxState* state) {
  HWND box = hwnd(state->window);
  if (IsWindowUnicode(box)) return;
  SetWindowLongPtrW(box, GWLP_WNDPROC, (LONG_PTR)wideInputBoxProc);
  void* controls[] = {state->promptLabel, state->editField, state->okButton,
                      state->cancelButton};
  for (void* control : controls) DestroyWindow(hwnd(control));
  createInputBoxControls(state, box);
}

// text (UTF-8) as the window's text; what does not convert shows as empty.
void setWideText(HWND window, const char* text) {
  static wchar_t wide[0x10000];
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, 0x10000) <= 0)
    wide[0] = 0;
  SetWindowTextW(window, wide);
}

void setBoxTexts(InputBoxState* state, HWND box, const char* title, const char* prompt) {
  HWND edit = hwnd(state->editField);
  if (IsWindowUnicode(box)) {
    setWideText(box, title);
    setWideText(hwnd(state->promptLabel), prompt);
    setWideText(edit, state->buffer);
    return;
  }
  SetWindowTextA(box, title);
  SetWindowTextA(hwnd(state->promptLabel), prompt);
  SetWindowTextA(edit, state->buffer);
}

// The message functions of the box's kind: a wide window's typed characters
// reach it whole only through the wide ones.
BOOL getMessage(MSG* message, bool wide) {
  return wide ? GetMessageW(message, 0, 0, 0) : GetMessageA(message, 0, 0, 0);
}

void dispatchMessage(const MSG* message, bool wide) {
  if (wide) {
    DispatchMessageW(message);
  } else {
    DispatchMessageA(message);
  }
}

}  // namespace

void* createInputBox(InputBoxState* state, void* instance) {
  memset(state, 0, sizeof *state);
  state->instance = instance;

  WNDCLASSEXA windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = inputBoxProc;
  windowClass.hInstance = (HINSTANCE)instance;
  windowClass.hIcon = LoadIconA(0, (LPCSTR)IDI_WINLOGO);
  windowClass.hCursor = LoadCursorA(0, (LPCSTR)IDC_ARROW);
  windowClass.hbrBackground = (HBRUSH)(INT_PTR)(COLOR_MENU + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExA(&windowClass);

  HWND parent = GetDesktopWindow();
  state->parent = parent;
  RECT area;
  GetWindowRect(parent, &area);
  int width = scaled(kBoxWidth);
  int height = scaled(kBoxHeight);
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  state->window = CreateWindowExA(0, kClassName, "", WS_CAPTION, x, y, width, height, parent, 0,
                                  (HINSTANCE)instance, state);
  return state->window;
}

int runInputBox(InputBoxState* state, const char* title, const char* prompt, char* buffer,
                size_t capacity) {
  // Without a window nothing would ever end the loop below; the size word
  // of EM_GETLINE needs two bytes.
  if (!state->window || capacity < 2) return 0;
  if (capacity > 0xFFFF) capacity = 0xFFFF;
  if (platformUnicode()) makeBoxWide(state);
  HWND box = hwnd(state->window);
  HWND edit = hwnd(state->editField);
  bool wide = IsWindowUnicode(box) != 0;
  state->buffer = buffer;
  state->accepted = 0;
  state->maxLength = (uint16_t)(capacity - 1);

  setBoxTexts(state, box, title, prompt);
  SendMessageA(edit, EM_LIMITTEXT, state->maxLength, 0);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  ShowWindow(box, SW_RESTORE);
  // Hiding the box after an earlier question gave the foreground away;
  // without it back, the keys would not reach the edit field.
  SetForegroundWindow(box);
  SetFocus(edit);
  BringWindowToTop(box);

  MSG message;
  while (getMessage(&message, wide) > 0) {
    // Enter and Escape answer the box wherever the focus is.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
      if (readInputBoxText(state)) PostMessageA(box, WM_CLOSE, 0, 0);
      dispatchMessage(&message, wide);
    } else if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
      PostMessageA(box, WM_CLOSE, 0, 0);
      dispatchMessage(&message, wide);
    } else {
      TranslateMessage(&message);
      dispatchMessage(&message, wide);
    }
    // However it was closed (OK, Cancel, Enter, Escape, Alt+F4, the
    // caption), a closed box is a hidden one; only OK and Enter accept.
    if (message.message == WM_CLOSE || !IsWindowVisible(box)) break;
  }
  return state->accepted;
}

void unregisterInputBox(InputBoxState* state) {
  if (state && state->instance) UnregisterClassA(kClassName, (HINSTANCE)state->instance);
}
