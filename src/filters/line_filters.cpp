// Placeholder until the filters land.
#include "filters/line_filters.h"

char* parseFilter(CommandSlot* slot, char* lineText) {
  slot->topic = '*';
  return lineText;
}

void buildPerFilePart(const FilterTexts&, char* out, size_t, const CommandSlot*, int) {
  out[0] = 0;
}
