// The per-entry expansion pass over the text built for one list entry.
#ifndef ZELK_EXPAND_ENTRY_PASS_H_
#define ZELK_EXPAND_ENTRY_PASS_H_

#include "expand/substitute.h"

// Adds to set the byte after the "$" of every token this pass replaces
// besides the counters and parameters (path, file information, plug-in).
void addEntryTokenStarts(ByteSet* set);

// text: a kCommandCapacity buffer; entryLine: the trimmed list line, the
// path that file information and the plug-in are asked about. The entry's
// name parts must have been computed. Returns the text's length (known
// without a walk in the common case, which the writer can use).
size_t expandForEntry(char* text, const char* entryLine);

#endif  // ZELK_EXPAND_ENTRY_PASS_H_
