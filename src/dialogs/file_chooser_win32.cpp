// Placeholder until the dialog lands.
#include "dialogs/file_chooser.h"

int chooseFile(char* buffer, const char*, char*, int) {
  buffer[0] = 0;
  return -1;
}
