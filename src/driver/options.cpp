// The option word and the parameters after the command name. Only the
// first argument can be an option word, and only when it begins with "-";
// its letters are read one by one, and a letter that means nothing sets
// nothing rather than stopping the run. Parameters point into argv rather
// than being copied: argv lives as long as the run.
#include "driver/options.h"

#include <string.h>

#include "common/run_state.h"

namespace {

void readOptionLetter(char letter) {
  switch (letter) {
    case 'p': case 'P': settings.pauseAtEnd = 'p'; break;
    case 'd': case 'D': settings.debugMode = 'd'; break;
    case 'e': if (settings.editMode != 'E') settings.editMode = 'e'; break;
    case 'E': settings.editMode = 'E'; break;
    case 'k': settings.keepOutput = 'E'; break;
    case 'x': settings.launchMode = kLaunchNone; break;
    case 'q': settings.noQuote = 'q'; break;
    case 'Q': settings.noQuote = 'q'; settings.keepPercent = '%'; break;
    case 'i': case 'I': settings.iniMode = 'i'; break;
    case 'u': settings.utf8Declared = 'u'; break;
    default: break;  // 'n' and anything else set nothing
  }
}

// The trailing run of digits is a code page; the leading "-" is never
// looked at, so "-1252" sets 1252 and "-1252d" sets none.
void readCodePage(const char* word) {
  size_t length = strlen(word);
  if (length <= 1) return;
  size_t start = length;
  while (start > 1 && word[start - 1] >= '0' && word[start - 1] <= '9') --start;
  if (start == length) return;
  unsigned value = 0;
  for (size_t i = start; i < length; ++i) value = value * 10u + (unsigned)(word[i] - '0');
  settings.codePage = value;
  settings.codePageChosen = 'c';
}

// Appends text to allParams; false when it does not fit.
bool appendParameter(const char* text, size_t* used) {
  size_t length = strlen(text);
  if (*used + length + 1 > sizeof runParams.allParams) return false;
  memcpy(runParams.allParams + *used, text, length + 1);
  *used += length;
  return true;
}

}  // namespace

bool wantsUsage(int argc, char** argv) {
  // No list file can be named "/?" on Windows; it is where users look for help.
  return argc <= 1 || (argc == 2 && argv[1][0] == '-') || strcmp(argv[1], "/?") == 0;
}

bool optionWordHas(int argc, char** argv, char letter) {
  return argc >= 2 && argv[1][0] == '-' && strchr(argv[1] + 1, letter) != nullptr;
}

int readOptions(int argc, char** argv) {
  if (argc < 2 || argv[1][0] != '-') return 1;
  const char* word = argv[1];
  for (const char* p = word + 1; *p; ++p) readOptionLetter(*p);
  readCodePage(word);
  if (!strchr(word, 'I')) return 2;
  if (argc > 2) {
    size_t length = strlen(argv[2]);
    if (length + 1 > sizeof settings.definitionFileName) return -1;
    memcpy(settings.definitionFileName, argv[2], length + 1);
  }
  return 3;
}

int collectParameters(int argc, char** argv, int listIndex) {
  size_t used = 0;
  runParams.allParams[0] = 0;
  for (int slot = 1; slot <= 10; ++slot) {
    int position = listIndex + 1 + slot;
    if (position >= argc) {
      runParams.commandParams[slot] = "";
      continue;
    }
    char* argument = argv[position];
    if (slot > 1 && !appendParameter(" ", &used)) return -1;
    // A quoted C:\dir\ reaches us as C:\dir" : the quote goes.
    size_t length = strlen(argument);
    if (length > 0 && argument[length - 1] == '"') argument[length - 1] = 0;
    runParams.commandParams[slot] = argument;
    if (!appendParameter(argument, &used)) return -1;
  }
  for (int position = listIndex + 12; position < argc; ++position) {
    if (!appendParameter(" ", &used) || !appendParameter(argv[position], &used)) return -1;
  }
  return 0;
}
