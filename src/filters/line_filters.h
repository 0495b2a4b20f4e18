// The filter prefix of a cmd= line, and the per-entry choice of lines.
#ifndef ZELK_FILTERS_LINE_FILTERS_H_
#define ZELK_FILTERS_LINE_FILTERS_H_

#include <stddef.h>

const int kCommandSlots = 4096;
const size_t kSlotTextCapacity = 8192;
const size_t kSlotPatternCapacity = 512;

// The topic of a pattern filter whose expression does not fit the pattern
// buffer (over 507 characters): the line then selects no entry.
const char kRefusedTopic = '~';

struct CommandSlot {
  char topic;
  char* filterArgument;  // malloc'ed copy of the expression, or null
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
  const char* entry;       // $f
  // The trimmed list line, as the file system knows it: the texts above
  // have their "%" doubled for the interpreter.
  const char* path;
};

// Parses the filter prefix of lineText into slot (topic, pattern or filter
// argument) and returns the command text that follows it (all of lineText
// when there is no complete prefix). Sets pattern and filterArgument afresh;
// the argument is released with free().
char* parseFilter(CommandSlot* slot, char* lineText);

// Clears out, then appends the text and a line feed of every slot from 0 to
// lastSlot that selects the current entry (counters.entryIndex; fileInfo,
// fetched for texts.path when a size or kind test needs it). Never writes
// past capacity: from the first selected line that does not fit, the rest
// is left out. Prints the "[DEBUG-Prepare]" lines in debug mode.
void buildPerFilePart(const FilterTexts& texts, char* out, size_t capacity,
                      const CommandSlot* table, int lastSlot);

#endif  // ZELK_FILTERS_LINE_FILTERS_H_
