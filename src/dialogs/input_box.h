// The input box that asks for an internal parameter.
#ifndef ZELK_DIALOGS_INPUT_BOX_H_
#define ZELK_DIALOGS_INPUT_BOX_H_

#include <stddef.h>
#include <stdint.h>

// Window handles are kept as void* so that this header needs no <windows.h>.
struct InputBoxState {
  void* parent;
  void* window;
  void* promptLabel;
  void* okButton;
  void* cancelButton;
  void* editField;
  char* buffer;
  uint16_t maxLength;
  uint16_t textLength;
  int32_t accepted;
  void* instance;
};

extern InputBoxState inputBoxState;

// Registers the window class "CInputBox558" and creates the hidden box.
void* createInputBox(InputBoxState* state, void* instance);
// Shows the box with buffer's text as default; 1 when accepted, 0 otherwise.
int runInputBox(InputBoxState* state, const char* title, const char* prompt,
                char* buffer, size_t capacity);
void unregisterInputBox(InputBoxState* state);

#endif  // ZELK_DIALOGS_INPUT_BOX_H_
