// Finding a named command in the definition file and reading its lines.
#ifndef ZELK_DEFINITIONS_DEFINITION_FILE_H_
#define ZELK_DEFINITIONS_DEFINITION_FILE_H_

#include <stdio.h>

#include "filters/line_filters.h"

extern CommandSlot commandLineTable[kCommandSlots];
extern int lineCount;  // index of the last slot in use, -1 when none

// Characters of one definition line, line break not counted.
const int kDefinitionLineLimit = 1023;

// Reads the section of commandName into the three parts (the per-file part is
// only cleared). Returns 1, or -1 when the file or name is missing, the
// section is not found, or a line is not allowed or over a limit; a line or
// limit failure is explained on standard error.
int readCommand(FILE* file, const char* commandName, char* prePart,
                char* perFilePart, char* endPart);

// Rewinds the file (past a UTF-8 mark) and looks for the header "[name]"
// (case-insensitive, anything after "]" ignored; by characters in a Unicode
// run). 1 with the file at the line after the header,
// 0 when there is none.
int findSection(FILE* file, const char* name);

// Frees every stored cmd= line.
void releaseCommandLines();

// The definitions room's part of the one reset between runs: frees the
// stored cmd= lines (a run that ends early never reaches the end sequence
// that frees them) and resets every room below (resetExpandState()). The
// filters room keeps nothing between entries of its own: its per-line state
// lives in the slots freed here.
void resetDefinitionsState();

#endif  // ZELK_DEFINITIONS_DEFINITION_FILE_H_
