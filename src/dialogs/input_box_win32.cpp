// The input box on the Windows user-interface services, ANSI functions only.
// One box is created per run and only hidden between questions, so the
// same window and controls serve every question of a definition. Each
// question runs its own message loop, which ends when the box is hidden
// again, so every way of closing it (OK, Cancel, Enter, Escape, Alt+F4)
// ends the loop through one path; only OK and Enter copy the text out.
#include "dialogs/input_box.h"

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

HWND createControl(InputBoxState* state, HWND window, const char* className, const char* text,
                   DWORD style, int x, int y, int width, int height, int id) {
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

// Copies the edit field's line into the caller's buffer and marks the
// question accepted.
void readInputBoxText(InputBoxState* state) {
  HWND edit = hwnd(state->editField);
  state->textLength = (uint16_t)SendMessageA(edit, EM_LINELENGTH, 0, 0);
  if (state->textLength != 0) {
    // EM_GETLINE reads the buffer's size from its first word.
    memcpy(state->buffer, &state->maxLength, sizeof state->maxLength);
    state->textLength = (uint16_t)SendMessageA(edit, EM_GETLINE, 0, (LPARAM)state->buffer);
  }
  state->buffer[state->textLength] = 0;
  state->accepted = 1;
}

LRESULT CALLBACK inputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
        readInputBoxText(state);
        PostMessageA(window, WM_CLOSE, 0, 0);
      } else if (LOWORD(wParam) == IDCANCEL) {
        PostMessageA(window, WM_CLOSE, 0, 0);
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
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
  HWND box = hwnd(state->window);
  HWND edit = hwnd(state->editField);
  state->buffer = buffer;
  state->accepted = 0;
  state->maxLength = (uint16_t)(capacity - 1);

  SetWindowTextA(box, title);
  SetWindowTextA(hwnd(state->promptLabel), prompt);
  SetWindowTextA(edit, buffer);
  SendMessageA(edit, EM_LIMITTEXT, state->maxLength, 0);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  ShowWindow(box, SW_RESTORE);
  // Hiding the box after an earlier question gave the foreground away;
  // without it back, the keys would not reach the edit field.
  SetForegroundWindow(box);
  SetFocus(edit);
  BringWindowToTop(box);

  MSG message;
  while (GetMessageA(&message, 0, 0, 0) > 0) {
    // Enter and Escape answer the box wherever the focus is.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
      readInputBoxText(state);
      PostMessageA(box, WM_CLOSE, 0, 0);
      DispatchMessageA(&message);
    } else if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
      PostMessageA(box, WM_CLOSE, 0, 0);
      DispatchMessageA(&message);
    } else {
      TranslateMessage(&message);
      DispatchMessageA(&message);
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
