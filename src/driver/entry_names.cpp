// Placeholder until the name parts land: only "$f" and "$n".
#include "driver/entry_names.h"

#include <string.h>

#include "expand/substitute.h"

EntryNames entryNames;

void computeEntryNames(const char* entryPlain, const char* entryMarked, char driveLetter) {
  entryNames.entryPlain = entryPlain;
  entryNames.entryMarked = entryMarked;
  entryNames.driveText[0] = driveLetter;
  entryNames.driveText[1] = 0;
  // The name is what follows the last backslash, so C:\a\b.txt gives b.txt; an entry without a
  // backslash is its own name.
  const char* slash = strrchr(entryMarked, '\\');
  entryNames.nameMarked = slash ? slash + 1 : entryMarked;
}

void replacePathTokens(char* text) {
  replaceAllLimited(text, "$f", entryNames.entryMarked, 65535);
  replaceAllLimited(text, "$n", entryNames.nameMarked, 65535);
}
