#include "filters/line_filters.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "driver/run_state.h"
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

void storeExpression(CommandSlot* slot, const char* expression, size_t length) {
  if (isPatternTopic(slot->topic)) {
    if (length > kExpressionLimit) {
      // Cutting the expression would change what it matches, so the whole
      // filter is refused and the line selects no entry, negated or not.
      slot->topic = kRefusedTopic;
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
}

}  // namespace

char* parseFilter(CommandSlot* slot, char* lineText) {
  slot->pattern[0] = 0;
  slot->filterArgument = nullptr;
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
  storeExpression(slot, expression, length);
  return close + 1;
}

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

// The text matches when the whole of it does; an empty text never matches.
bool patternMatches(const char* pattern, const char* text) {
  int length = (int)strlen(text);
  int result = matchPattern(pattern, text, length, nullptr, 0, kIgnoreCase);
  return result > 0 && result == length;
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

// "i", "j", "s" and "#": one number or an inclusive range; inside means
// "equal to the number" or "within the range". No number selects nothing.
bool rangeTest(const CommandSlot& slot, double value, bool singleMeansAtLeast,
               bool wantInside) {
  double low = 0, high = 0;
  int count = sscanf(argumentOf(slot), "%lf - %lf", &low, &high);
  if (count < 1) return false;
  bool inside;
  if (count == 1)
    inside = singleMeansAtLeast ? value >= low : value == low;
  else
    inside = value >= low && value <= high;
  return inside == wantInside;
}

double singleNumber(const CommandSlot& slot) {
  double number = 0;
  sscanf(argumentOf(slot), "%lf", &number);
  return number;
}

bool selects(const CommandSlot& slot, const FilterTexts& texts) {
  char topic = slot.topic;
  double index = counters.entryIndex;
  switch (topic) {
    case '*': return true;
    case 'f': case 'p': case 'e': case 'n': case 'z': case 'v':
      return patternMatches(slot.pattern, topicText(topic, texts));
    case '1': case '2': case '3': case '4': case '5': case '6':
      return !patternMatches(slot.pattern, topicText(topic, texts));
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
    case 'i': return rangeTest(slot, index, false, true);
    case 'j': return rangeTest(slot, index, false, false);
    case 's': return rangeTest(slot, entrySize(texts), true, true);
    case '#': return rangeTest(slot, entrySize(texts), false, false);
    case '=': return entrySize(texts) == singleNumber(slot);
    case '<': return entrySize(texts) < singleNumber(slot);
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
                      const CommandSlot* table, int lastSlot) {
  if (capacity == 0) return;
  out[0] = 0;
  size_t used = 0;
  // Once a selected line does not fit, it and every later line are left
  // out, so the part never runs a line without the ones written before it.
  bool full = false;
  for (int k = 0; k <= lastSlot; ++k) {
    const CommandSlot& slot = table[k];
    if (settings.debugMode) printSlotDebug(k, slot);
    if (full || !selects(slot, texts)) continue;
    const char* text = orEmpty(slot.text);
    size_t length = strlen(text);
    if (used + length + 2 > capacity) {  // the line feed and the terminator
      full = true;
      continue;
    }
    memcpy(out + used, text, length);
    used += length;
    out[used++] = '\n';
    out[used] = 0;
  }
}
