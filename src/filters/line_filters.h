// The filter prefix of a cmd= line, and the per-entry choice of lines.
#ifndef ZELK_FILTERS_LINE_FILTERS_H_
#define ZELK_FILTERS_LINE_FILTERS_H_

#include <stddef.h>

const int kCommandSlots = 4096;
const size_t kSlotTextCapacity = 8192;
const size_t kSlotPatternCapacity = 512;

struct CommandSlot {
  char topic;
  char* filterArgument;  // allocated copy of the expression, or null
  char pattern[kSlotPatternCapacity];
  char* text;            // allocated kSlotTextCapacity bytes
};

// The name parts of the current entry as the filters test them.
struct FilterTexts {
  const char* extension;   // $e
  const char* nameNoExt;   // $z
  const char* name;        // $n
  const char* folder;      // $p
  const char* drive;       // $v
  const char* entry;       // $f, also the path for file information
};

// Parses the filter prefix of lineText into slot (topic, pattern or filter
// argument) and returns the command text that follows it.
char* parseFilter(CommandSlot* slot, char* lineText);

// Clears out, then appends the text and a line feed of every slot from 0 to
// lastSlot that selects the current entry. Never writes past capacity.
void buildPerFilePart(const FilterTexts& texts, char* out, size_t capacity,
                      const CommandSlot* table, int lastSlot);

#endif  // ZELK_FILTERS_LINE_FILTERS_H_
