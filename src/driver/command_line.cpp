#include "driver/command_line.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program's path: no backslash rules, one optional pair of quotes.
// Returns where the rest of the line starts.
char* splitProgramPath(char* text, char** word) {
  char* from = text;
  *word = text;
  if (*from == '"') {
    ++from;
    *word = from;
    while (*from && *from != '"') ++from;
  } else {
    while (*from && !isBlank(*from)) ++from;
  }
  if (!*from) return from;
  *from = 0;
  return from + 1;
}

}  // namespace

int splitCommandLine(char* text, char** argv, int capacity) {
  int count = 0;
  char* from = text;
  if (capacity <= 0) return 0;
  // Words shrink as they are split (quotes and escaping backslashes go), so
  // the one written never overtakes the text still to read.
  static char noPath[] = "";
  if (*from && !isBlank(*from)) from = splitProgramPath(from, &argv[count++]);
  else argv[count++] = noPath;  // a line that starts with a blank names no program
  for (;;) {
    while (isBlank(*from)) ++from;
    if (!*from || count == capacity) break;
    char* to = from;
    argv[count++] = to;
    bool quoted = false;
    while (*from && (quoted || !isBlank(*from))) {
      if (*from == '\\') {
        int slashes = 0;
        while (*from == '\\') ++slashes, ++from;
        if (*from != '"') {
          while (slashes--) *to++ = '\\';
          continue;
        }
        for (int i = 0; i < slashes / 2; ++i) *to++ = '\\';
        if (slashes % 2) {
          *to++ = '"';
          ++from;
          continue;
        }
      }
      if (*from == '"') {
        if (quoted && from[1] == '"') {
          *to++ = '"';
          from += 2;
        } else {
          quoted = !quoted;
          ++from;
        }
        continue;
      }
      *to++ = *from++;
    }
    bool more = *from != 0;
    *to = 0;
    if (more) ++from;  // to may stand on it: the blank was read first
  }
  if (count < capacity) argv[count] = 0;
  return count;
}
