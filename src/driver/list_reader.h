// Reading and trimming the lines of the list file.
#ifndef ZELK_DRIVER_LIST_READER_H_
#define ZELK_DRIVER_LIST_READER_H_

#include <stddef.h>
#include <stdio.h>

enum ListLineResult { kListEnd = 0, kListLine = 1, kListLineTooLong = 2 };

// Reads the next line into line (at least kListLineLimit + 1 bytes), line
// feed included when there was one. A line longer than kListLineLimit
// characters is consumed whole and reported as kListLineTooLong.
// *lineNumber counts every line read, from 1.
ListLineResult readListLine(FILE* list, char* line, int* lineNumber);

// Trims a line in place: surrounding double quotes, leading white space, and
// the trailing run of white space, "\" and "/". Returns the result's length;
// the result starts at *start.
size_t trimListLine(char* line, char** start);

#endif  // ZELK_DRIVER_LIST_READER_H_
