// The template written on the command line: its words expanded, quoted and
// joined, then split into the pre, per-file and end parts.
#ifndef ZELK_DRIVER_ENCODED_TEMPLATE_H_
#define ZELK_DRIVER_ENCODED_TEMPLATE_H_

#include <stddef.h>

struct TemplateParts {
  char* prePart;        // kPartCapacity bytes
  char* perFilePart;    // kCommandCapacity bytes
  char* endPart;        // kPartCapacity bytes
  char* assembled;      // kCommandCapacity bytes of work space
  char* wordBuffer;     // kScratchCapacity bytes of work space
  int preIndicator;     // > 0 when the pre part is present
  int endIndicator;     // > 0 when the end part is present
};

// Builds the parts from words[0..count). Returns 0; -1 when the template
// does not fit its buffer, -2 when the pre or end part does not fit its own
// (nothing is cut).
int buildEncodedTemplate(char** words, int count, TemplateParts* parts);

#endif  // ZELK_DRIVER_ENCODED_TEMPLATE_H_
