// The host build has no dialogs: every choice is answered "cancelled".
// The path comes back empty, as from a cancelled dialog.
#include "dialogs/file_chooser.h"

int chooseFile(char* buffer, const char*, char*, int) {
  buffer[0] = 0;
  return -1;
}
