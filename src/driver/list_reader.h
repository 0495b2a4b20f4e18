// Reading and trimming the lines of the list file.
#ifndef ZELK_DRIVER_LIST_READER_H_
#define ZELK_DRIVER_LIST_READER_H_

#include <stddef.h>
#include <stdio.h>

enum ListLineResult {
  kListEnd = 0,
  kListLine = 1,
  kListLineTooLong = 2,   // over kListLineLimit characters, consumed whole
  kListLineControl = 3,   // holds a NUL byte or a control character
};

// The list is read in binary blocks and split here, so that a NUL byte or a
// Ctrl-Z (which ends a text-mode read) cannot hide or cut a line: a CR LF or
// LF ends a line, as the text mode of the C runtime would read it.
struct ListReader {
  FILE* file;
  int lineNumber;  // every line read, from 1
  size_t start;
  size_t end;
  char block[1 << 16];
};

void openListReader(ListReader* reader, FILE* file);

// Reads the next line into line (kListLineCapacity bytes): its text, a line
// feed when it had one, and a terminator.
ListLineResult readListLine(ListReader* reader, char* line);

// Trims a line in place: surrounding double quotes, leading white space, and
// the trailing run of white space, "\" and "/". Returns the result's length;
// the result starts at *start.
size_t trimListLine(char* line, char** start);

// True when the trimmed entry holds a byte below 0x20: no file name does, and
// a carriage return written into the script would end the command early.
bool holdsControlCharacter(const char* entry, size_t length);

#endif  // ZELK_DRIVER_LIST_READER_H_
