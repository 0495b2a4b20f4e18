#include "driver/list_reader.h"

#include <ctype.h>
#include <string.h>

#include "driver/run_state.h"

ListLineResult readListLine(FILE* list, char* line, int* lineNumber) {
  // fgets writes a terminator at line[kListLineLimit] only when it filled
  // the whole window; a non-zero byte there is the sentinel for "not full".
  // (strlen cannot tell: a NUL byte in the list would hide the line feed.)
  line[kListLineLimit] = 1;
  if (!fgets(line, kListLineLimit + 1, list)) return kListEnd;
  ++*lineNumber;
  if (line[kListLineLimit] != 0 || line[kListLineLimit - 1] == '\n') return kListLine;
  int next = getc(list);
  if (next == '\n' || next == EOF) return kListLine;  // exactly the limit
  while (next != '\n' && next != EOF) next = getc(list);
  return kListLineTooLong;
}

size_t trimListLine(char* line, char** start) {
  size_t length = strlen(line);
  if (length > 0 && line[length - 1] == '\n') --length;
  if (length > 0 && line[length - 1] == '\r') --length;
  char* begin = line;
  char* end = line + length;
  // The quotes must enclose the whole line: a quoted last line without a
  // line feed is unquoted like any other.
  if (length > 0 && line[0] == '"' && line[length - 1] == '"') {
    begin = line + 1;
    end = length > 1 ? line + length - 1 : begin;
  }
  while (begin < end && isspace((unsigned char)*begin)) ++begin;
  while (end > begin && (isspace((unsigned char)end[-1]) || end[-1] == '\\' || end[-1] == '/'))
    --end;
  *end = 0;
  *start = begin;
  return (size_t)(end - begin);
}
