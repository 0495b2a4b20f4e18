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

// A size bound as written: number times the run's size divisor to the
// power scale (0 for bytes, 1 for K, 2 for M, 3 for G).
struct SizeBound {
  double number;
  int scale;
};

struct CommandSlot {
  char topic;
  char* filterArgument;  // malloc'ed copy of the expression, or null
  char pattern[kSlotPatternCapacity];
  char* text;            // allocated kSlotTextCapacity bytes
  long lineNumber;       // in the definition file; 0 when not known
  // The size topics' argument, read once when the line is parsed.
  SizeBound sizeBounds[2];
  int sizeCount;         // numbers read: 0, 1 or 2
  // Problems met while selecting that were already reported for this line
  // (kNoticed* bits): each is said once per line, not once per entry.
  unsigned noticed;
};

const unsigned kNoticedBudget = 1;
const unsigned kNoticedOverflow = 2;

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
// when there is no complete prefix). Sets pattern, filterArgument, the size
// bounds and lineNumber afresh; the argument is released with free().
// A filter it refuses (an expression over 507 characters, a size argument
// with text that is not a number and unit) gets kRefusedTopic and a message
// on standard error naming the line; so does a size argument with no number.
char* parseFilter(CommandSlot* slot, char* lineText, long lineNumber = 0);

// Whether topic is one the line filters test (kRefusedTopic is not: it
// selects no entry by design). Any other topic selects no entry.
bool isKnownTopic(char topic);

// Clears out, then appends the text and a line feed of every slot from 0 to
// lastSlot that selects the current entry (counters.entryIndex; fileInfo,
// fetched for texts.path when a size or kind test needs it). Never writes
// past capacity: from the first selected line that does not fit, the rest
// is left out. A pattern that runs out of matching steps selects the line
// neither plain nor negated. Lines left out for either reason are reported
// on standard error, once per line (the slot's noticed bits). Prints the
// "[DEBUG-Prepare]" lines in debug mode.
void buildPerFilePart(const FilterTexts& texts, char* out, size_t capacity,
                      CommandSlot* table, int lastSlot);

#endif  // ZELK_FILTERS_LINE_FILTERS_H_
