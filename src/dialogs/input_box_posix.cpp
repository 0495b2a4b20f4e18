// The host build has no windows: every question is answered "cancelled".
// The state record exists all the same, so that the run sequence does not
// depend on the build.
#include "dialogs/input_box.h"

#include <string.h>

InputBoxState inputBoxState;

void* createInputBox(InputBoxState* state, void* instance) {
  memset(state, 0, sizeof *state);
  state->instance = instance;
  return 0;
}

int runInputBox(InputBoxState* state, const char*, const char*, char* buffer, size_t) {
  state->buffer = buffer;
  state->accepted = 0;
  return 0;
}

void unregisterInputBox(InputBoxState*) {}
