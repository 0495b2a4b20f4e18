// Bounded copies for fixed buffers: each takes the buffer's capacity and
// says whether the text fit, so a caller never guesses a size. They differ
// in what a text that does not fit leaves behind (nothing, the empty text,
// or the cut text), because callers need each of those.
#include "common/text.h"

#include <string.h>

#include "common/byte_runs.h"
#include "platform/platform.h"

bool copyBounded(char* out, size_t capacity, const char* text) {
  size_t length = strlen(text);
  if (length + 1 > capacity) return false;
  memcpy(out, text, length + 1);
  return true;
}

bool copyBytes(char* out, size_t capacity, const char* from, size_t length) {
  if (capacity == 0) return false;
  if (length >= capacity) {
    out[0] = 0;
    return false;
  }
  copyByteRun(out, from, length);
  out[length] = 0;
  return true;
}

void copyTruncated(char* out, size_t capacity, const char* text) {
  if (capacity == 0) return;
  size_t length = strlen(text);
  if (length >= capacity) length = capacity - 1;
  memcpy(out, text, length);
  out[length] = 0;
}

bool appendBounded(char* out, size_t capacity, size_t* length, const char* text) {
  size_t add = strlen(text);
  if (*length + add + 1 > capacity) return false;
  memcpy(out + *length, text, add + 1);
  *length += add;
  return true;
}

bool isTrailByte(const char* begin, const char* at, unsigned codePage) {
  const char* p = begin;
  while (p < at) {
    bool lead = platformIsLeadByte(codePage, (unsigned char)*p) != 0;
    if (lead && p + 1 == at) return true;
    p += lead ? 2 : 1;
  }
  return false;
}
