// Placeholder until named commands land.
#include "definitions/definition_file.h"

CommandSlot commandLineTable[kCommandSlots];
int lineCount = -1;

int readCommand(FILE*, const char*, char*, char*, char*) { return -1; }
void releaseCommandLines() {}
