#include "filters/line_filters.h"

#include <ctype.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/run_state.h"
#include "expand/file_info.h"
#include "filters/pattern.h"

namespace {

const char kPatternTopics[] = "fpeznv123456";

// "^(" + expression + ")$" and the terminator must fit the pattern buffer.
const size_t kExpressionLimit = kSlotPatternCapacity - 5;

bool isPatternTopic(char topic) {
  return topic != 0 && strchr(kPatternTopics, topic) != nullptr;
}

// The internal topic for a written topic behind the operator "!", "#" or "=".
char mapTopic(char op, char written) {
  // "=s" is the exact-size test; for every other topic "=" is the plain form.
  if (op == '=') return written == 's' ? '=' : written;
  switch (written) {
    case 'f': return '1';
    case 'p': return '2';
    case 'e': return '3';
    case 'n': return '4';
    case 'z': return '5';
    case 'v': return '6';
    case 'D': return 'G';
    case 'E': return 'H';
    case 'F': return 'I';
    case 'O': return 'P';
    case 'P': return 'O';
    case 'o': return 'X';
    case 'i': return op == '!' ? 'j' : 'i';
    case 's': return op == '!' ? '<' : '#';
    default: return written;  // internal topics written directly
  }
}

// Names the line in a message: by its number in the definition file, or by
// its text when the number is not known.
void reportLine(const CommandSlot& slot, const char* lineText,
                const char* format, ...) {
  if (slot.lineNumber > 0)
    fprintf(stderr, "Line %ld of the definition file: ", slot.lineNumber);
  else
    fprintf(stderr, "The cmd= line \"%.60s\": ", lineText);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
}

bool isSizeTopic(char topic) {
  return topic == 's' || topic == '#' || topic == '=' || topic == '<';
}

const char* skipBlanks(const char* text) {
  while (isspace((unsigned char)*text)) ++text;
  return text;
}

// One number with an optional unit at text: sets bound and returns the text
// after it, or null when there is no number. A decimal comma reads as a
// point; "1,000" (a comma and three digits) could mean a thousand or one,
// so it is no number either.
const char* scanSizeBound(const char* text, SizeBound* bound) {
  char number[64];
  size_t length = 0;
  const char* start = skipBlanks(text);
  // Only up to the next blank: the rest is read after the number.
  while (start[length] && !isspace((unsigned char)start[length]) &&
         length < sizeof number - 1) {
    char c = start[length];
    if (c == ',') {
      const char* d = start + length + 1;
      if (isdigit((unsigned char)d[0]) && isdigit((unsigned char)d[1]) &&
          isdigit((unsigned char)d[2]) && !isdigit((unsigned char)d[3]))
        return nullptr;
      c = '.';
    }
    number[length++] = c;
  }
  number[length] = 0;
  char* end = nullptr;
  bound->number = strtod(number, &end);
  if (end == number) return nullptr;
  const char* rest = skipBlanks(start + (end - number));
  bound->scale = 0;
  switch (toupper((unsigned char)*rest)) {
    case 'K': bound->scale = 1; break;
    case 'M': bound->scale = 2; break;
    case 'G': bound->scale = 3; break;
    default: return rest;
  }
  return rest + 1;
}

// The argument of a size topic: one bound or "a - b". Refuses the filter
// when text is left that is no number, unit or range dash.
void storeSizeBounds(CommandSlot* slot, const char* argument,
                     const char* lineText) {
  const char* rest = scanSizeBound(argument, &slot->sizeBounds[0]);
  if (rest) {
    slot->sizeCount = 1;
    rest = skipBlanks(rest);
    if (*rest == '-') {
      rest = scanSizeBound(rest + 1, &slot->sizeBounds[1]);
      if (rest) slot->sizeCount = 2;
    }
  }
  if (rest && *skipBlanks(rest) == 0) return;
  if (!rest && slot->sizeCount == 0 && *skipBlanks(argument) == 0) {
    // Nothing at all: the line keeps the meaning an empty argument has
    // always had (no file for "s" and "#s", empty files for "=s").
    reportLine(*slot, lineText, "the size filter has no number");
    return;
  }
  slot->topic = kRefusedTopic;
  slot->sizeCount = 0;
  reportLine(*slot, lineText,
             "\"%.40s\" is not a size (a number, then K, M or G); the line "
             "selects no file",
             argument);
}

void storeExpression(CommandSlot* slot, const char* expression, size_t length,
                     const char* lineText) {
  if (isPatternTopic(slot->topic)) {
    if (length > kExpressionLimit) {
      // Cutting the expression would change what it matches, so the whole
      // filter is refused and the line selects no entry, negated or not.
      slot->topic = kRefusedTopic;
      reportLine(*slot, lineText,
                 "the filter expression is longer than %d characters; the "
                 "line selects no file",
                 (int)kExpressionLimit);
      return;
    }
    memcpy(slot->pattern, "^(", 2);
    memcpy(slot->pattern + 2, expression, length);
    memcpy(slot->pattern + 2 + length, ")$", 3);
    return;
  }
  char* argument = (char*)malloc(length + 1);
  if (!argument) return;  // read as a filter without argument
  memcpy(argument, expression, length);
  argument[length] = 0;
  slot->filterArgument = argument;
  if (isSizeTopic(slot->topic)) storeSizeBounds(slot, argument, lineText);
}

}  // namespace

char* parseFilter(CommandSlot* slot, char* lineText, long lineNumber) {
  slot->pattern[0] = 0;
  slot->filterArgument = nullptr;
  slot->lineNumber = lineNumber;
  slot->sizeCount = 0;
  slot->noticed = 0;
  const char* t = lineText;
  if (t[0] != '<') {
    slot->topic = '*';
    return lineText;
  }
  // Each test reads a character only after the ones before it proved
  // non-zero, so a short line is never read past its end.
  const char* expression;
  if ((t[1] == '!' || t[1] == '#' || t[1] == '=') && t[2] != 0 && t[3] == ':') {
    slot->topic = mapTopic(t[1], t[2]);
    expression = t + 4;
  } else if (t[1] != 0 && t[2] == ':') {
    slot->topic = t[1];
    expression = t + 3;
  } else {
    slot->topic = 'e';
    expression = t + 1;
  }
  char* close = strchr(lineText, '>');
  if (!close) return lineText;
  // A ">" written as the topic itself comes before the expression; the
  // expression is then empty.
  size_t length = close > expression ? (size_t)(close - expression) : 0;
  storeExpression(slot, expression, length, lineText);
  return close + 1;
}

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

enum PatternAnswer { kPatternMiss, kPatternMatch, kPatternNoAnswer };

// The text matches when the whole of it does; an empty text never matches.
// A match given up for its steps is no answer: the line is then left out,
// negated or not, and that is said once for the line.
PatternAnswer patternMatches(CommandSlot* slot, const char* text) {
  int length = (int)strlen(text);
  int result = matchPattern(slot->pattern, text, length, nullptr, 0, kIgnoreCase);
  if (result == kMatchBudgetExhausted) {
    if (!(slot->noticed & kNoticedBudget)) {
      slot->noticed |= kNoticedBudget;
      reportLine(*slot, orEmpty(slot->text),
                 "the filter took more than %ld matching steps on \"%.80s\" "
                 "and the line was left out (said once for this line)",
                 kMatchStepBudget, text);
    }
    return kPatternNoAnswer;
  }
  return result > 0 && result == length ? kPatternMatch : kPatternMiss;
}

const char* topicText(char topic, const FilterTexts& texts) {
  switch (topic) {
    case 'f': case '1': return orEmpty(texts.entry);
    case 'p': case '2': return orEmpty(texts.folder);
    case 'e': case '3': return orEmpty(texts.extension);
    case 'n': case '4': return orEmpty(texts.name);
    case 'z': case '5': return orEmpty(texts.nameNoExt);
    default: return orEmpty(texts.drive);
  }
}

void ensureFileInfo(const FilterTexts& texts) {
  if (!fileInfo.computed) fetchFileInfo(orEmpty(texts.path));
}

// "F" for a folder, "R" for a regular file, anything else otherwise.
char entryKind(const FilterTexts& texts) {
  ensureFileInfo(texts);
  return fileInfo.slots[kTypeText][0];
}

double entrySize(const FilterTexts& texts) {
  ensureFileInfo(texts);
  return fileInfo.size;
}

// A line of an argument-taking topic without ">" has no argument; it reads
// as an empty one: the range topics then select nothing, and the modulo and
// single-number topics take their numbers as 0 (see below).
const char* argumentOf(const CommandSlot& slot) {
  return orEmpty(slot.filterArgument);
}

// "o" and "X" on the 1-based entry number. A divisor of 0 gives no
// remainder to compare, so "o" selects no entry and "X" every entry.
bool moduloTest(const CommandSlot& slot, bool wantEqual) {
  int divisor = 0, remainder = 0;
  sscanf(argumentOf(slot), "%i %i", &divisor, &remainder);
  if (divisor == 0) return !wantEqual;
  int64_t number = (int64_t)counters.entryIndex + 1;
  bool equal = number % divisor == remainder;
  return equal == wantEqual;
}

// "i" and "j": one number or an inclusive range; inside means "equal to the
// number" or "within the range". No number selects nothing.
bool rangeTest(const CommandSlot& slot, double value, bool wantInside) {
  double low = 0, high = 0;
  int count = sscanf(argumentOf(slot), "%lf - %lf", &low, &high);
  if (count < 1) return false;
  bool inside = count == 1 ? value == low : value >= low && value <= high;
  return inside == wantInside;
}

double boundBytes(const SizeBound& bound) {
  return bound.number * pow(settings.sizeDivisor, bound.scale);
}

// "s" and "#" on the size: one bound (at least it for "s", anything but it
// for "#") or an inclusive range. No number selects nothing.
bool sizeRangeTest(const CommandSlot& slot, double size, bool wantInside) {
  if (slot.sizeCount < 1) return false;
  double low = boundBytes(slot.sizeBounds[0]);
  bool inside;
  if (slot.sizeCount == 1)
    inside = wantInside ? size >= low : size == low;
  else
    inside = size >= low && size <= boundBytes(slot.sizeBounds[1]);
  return inside == wantInside;
}

// "=s" and "!s" read the first bound only; with none it counts as 0.
double firstSizeBound(const CommandSlot& slot) {
  return slot.sizeCount < 1 ? 0 : boundBytes(slot.sizeBounds[0]);
}

bool selects(CommandSlot& slot, const FilterTexts& texts) {
  char topic = slot.topic;
  double index = counters.entryIndex;
  switch (topic) {
    case '*': return true;
    case 'f': case 'p': case 'e': case 'n': case 'z': case 'v':
      return patternMatches(&slot, topicText(topic, texts)) == kPatternMatch;
    case '1': case '2': case '3': case '4': case '5': case '6':
      return patternMatches(&slot, topicText(topic, texts)) == kPatternMiss;
    case 'D': return entryKind(texts) == 'F';
    case 'G': return entryKind(texts) != 'F';
    case 'F': return entryKind(texts) == 'R';
    case 'I': return entryKind(texts) != 'R';
    case 'E': {
      char kind = entryKind(texts);
      return kind != 'F' && kind != 'R';
    }
    case 'H': {
      char kind = entryKind(texts);
      return kind == 'F' || kind == 'R';
    }
    case 'O': return counters.entryIndex % 2 == 0;
    case 'P': return counters.entryIndex % 2 != 0;
    case 'o': return moduloTest(slot, true);
    case 'X': return moduloTest(slot, false);
    case 'i': return rangeTest(slot, index, true);
    case 'j': return rangeTest(slot, index, false);
    case 's': return sizeRangeTest(slot, entrySize(texts), true);
    case '#': return sizeRangeTest(slot, entrySize(texts), false);
    case '=': return entrySize(texts) == firstSizeBound(slot);
    case '<': return entrySize(texts) < firstSizeBound(slot);
    default: return false;
  }
}

int testNumber(char topic) {
  switch (topic) {
    case '*': return 0;
    case 'f': case 'p': case 'e': case 'n': case 'z': case 'v': return 1;
    case '1': case '2': case '3': case '4': case '5': case '6': return 11;
    case 'D': return 2;
    case 'F': return 3;
    case 'E': return 4;
    case 'O': return 5;
    case 'P': return 6;
    case 'o': return 7;
    case 'X': return 8;
    case 'G': return 12;
    case 'I': return 13;
    case 'H': return 14;
    case '<': return 20;
    case '=': return 21;
    case '#': return 22;
    case 's': return 23;
    case 'j': return 30;
    case 'i': return 31;
    default: return -1;
  }
}

void printSlotDebug(int k, const CommandSlot& slot) {
  printf("[DEBUG-Prepare] Line %i Topic %c Test %i\n", k, slot.topic,
         testNumber(slot.topic));
  // Spelled out: not every C runtime prints "(null)" for a null "%s".
  printf("[DEBUG-Prepare] Filter %s\n",
         slot.filterArgument ? slot.filterArgument : "(null)");
}

}  // namespace

void buildPerFilePart(const FilterTexts& texts, char* out, size_t capacity,
                      CommandSlot* table, int lastSlot) {
  if (capacity == 0) return;
  out[0] = 0;
  size_t used = 0;
  // Once a selected line does not fit, it and every later line are left
  // out, so the part never runs a line without the ones written before it.
  bool full = false;
  for (int k = 0; k <= lastSlot; ++k) {
    CommandSlot& slot = table[k];
    if (settings.debugMode) printSlotDebug(k, slot);
    if (!selects(slot, texts)) continue;
    const char* text = orEmpty(slot.text);
    size_t length = strlen(text);
    if (full || used + length + 2 > capacity) {  // the line feed, terminator
      full = true;
      if (!(slot.noticed & kNoticedOverflow)) {
        slot.noticed |= kNoticedOverflow;
        reportLine(slot, text,
                   "left out for \"%.80s\": the lines selected for it pass "
                   "%d bytes (said once for this line)",
                   orEmpty(texts.entry), (int)capacity - 1);
      }
      continue;
    }
    memcpy(out + used, text, length);
    used += length;
    out[used++] = '\n';
    out[used] = 0;
  }
}
