// libFuzzer target for matchPattern. The input is a pattern and a subject
// separated by the first NUL byte; each is copied into a buffer of exactly
// its own size plus a terminator, so AddressSanitizer reports any read past
// the terminator (the matcher may read the subject's terminator, no more).
// It also checks that the states the matcher remembers (without a capture
// table) never change an answer: the same match with a capture table, where
// nothing is remembered, must give the same result. The same checks run in
// UTF-8 mode, where a match must also end on a character boundary, and on
// inputs that are all ASCII UTF-8 mode must answer as byte mode does.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "filters/pattern.h"
#include "filters/utf8_chars.h"

namespace {

const size_t kPatternLimit = 507;   // what a filter's pattern buffer holds
const size_t kSubjectLimit = 1023;  // a list line
const int kCaptureSlots = 100;      // more than the 99 groups a pattern may have

char* copyTerminated(const uint8_t* data, size_t size) {
  char* text = (char*)malloc(size + 1);
  memcpy(text, data, size);
  text[size] = 0;
  return text;
}

bool allAscii(const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if ((unsigned char)text[i] >= 0x80) return false;
  return true;
}

// Whether offset is where a character of the subject starts (or its end),
// walking the subject the way the matcher decodes it.
bool onCharacterBoundary(const char* subject, size_t size, int offset) {
  const char* end = subject + size;
  const char* p = subject;
  unsigned value;
  while (p < subject + offset) p += decodeUtf8Char(p, end, &value);
  return p == subject + offset;
}

// Two answers that must agree unless either ran out of steps.
bool disagree(int a, int b) {
  return a != b && a != kMatchBudgetExhausted && b != kMatchBudgetExhausted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = (const uint8_t*)memchr(data, 0, size);
  size_t patternSize = split ? (size_t)(split - data) : size;
  const uint8_t* subjectData = split ? split + 1 : data + size;
  size_t subjectSize = (size_t)(data + size - subjectData);
  if (patternSize > kPatternLimit) patternSize = kPatternLimit;
  if (subjectSize > kSubjectLimit) subjectSize = kSubjectLimit;

  char* pattern = copyTerminated(data, patternSize);
  char* subject = copyTerminated(subjectData, subjectSize);
  static PatternCapture captures[kCaptureSlots];
  int flags = patternSize > 0 && (data[0] & 1) ? kIgnoreCase : 0;

  int result = matchPattern(pattern, subject, (int)subjectSize, nullptr, 0, flags);
  // A set tested at the end may reach one past the subject, never further.
  if (result > (int)subjectSize + 1 || result < kMatchBudgetExhausted) abort();
  // With a capture table no state is remembered: the answer computed in
  // full must be the one that the remembered states gave, unless either
  // ran out of steps. (100 slots hold every group, so the table is never
  // too small.)
  int full = matchPattern(pattern, subject, (int)subjectSize, captures,
                          kCaptureSlots, flags);
  if (full != result && full != kMatchBudgetExhausted &&
      result != kMatchBudgetExhausted)
    abort();
  // UTF-8 mode: the same bounds and agreement, whole characters only.
  int utf8Flags = flags | kUtf8Text;
  int utf8 = matchPattern(pattern, subject, (int)subjectSize, nullptr, 0, utf8Flags);
  if (utf8 > (int)subjectSize + 1 || utf8 < kMatchBudgetExhausted) abort();
  if (utf8 >= 0 && utf8 <= (int)subjectSize &&
      !onCharacterBoundary(subject, subjectSize, utf8))
    abort();
  int utf8Full = matchPattern(pattern, subject, (int)subjectSize, captures,
                              kCaptureSlots, utf8Flags);
  if (disagree(utf8, utf8Full)) abort();
  if (allAscii(pattern, patternSize) && allAscii(subject, subjectSize) &&
      disagree(utf8, result))
    abort();
  // The shape the line filters use: "^(" expression ")$".
  char* wrapped = (char*)malloc(patternSize + 5);
  memcpy(wrapped, "^(", 2);
  memcpy(wrapped + 2, pattern, patternSize);
  memcpy(wrapped + 2 + patternSize, ")$", 3);
  matchPattern(wrapped, subject, (int)subjectSize, nullptr, 0, kIgnoreCase);
  matchPattern(wrapped, subject, (int)subjectSize, nullptr, 0, kIgnoreCase | kUtf8Text);

  free(wrapped);
  free(pattern);
  free(subject);
  return 0;
}
