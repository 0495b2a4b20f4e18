// Placeholder until the usage text lands.
#include "driver/usage.h"

#include <stdio.h>

void printUsage(const char* programPath) {
  fprintf(stderr, "usage: %s [Option] [cmd file] InputFile 'command name or command line'\n", programPath);
}
