// The filter prefix of a cmd= line and the choice of lines per entry. All
// knowledge of a topic (how it is written, its internal letter, the text it
// reads, its test and its debug number) is one row of kTopicRows; a
// 256-byte index made at compile time finds a row in one step, since the
// lookup runs for every line and every entry. Parsing does the work once
// per line (the pattern wrapped as "^(...)$", size bounds read into
// numbers) so that selecting does no parsing per entry. File information is
// fetched only when a kind or size test asks for it.
#include "filters/line_filters.h"

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/messages.h"
#include "common/run_state.h"
#include "expand/file_info.h"
#include "filters/pattern.h"

namespace {

// "^(" + expression + ")$" and the terminator must fit the pattern buffer.
const size_t kExpressionLimit = kSlotPatternCapacity - 5;

enum PatternAnswer { kPatternMiss, kPatternMatch, kPatternNoAnswer };

// Names the line in a message: by its number in the definition file, or by
// its text when the number is not known.
template <typename... Args>
void reportLine(const CommandSlot& slot, const char* lineText, MessageId message, Args... args) {
  if (slot.lineNumber > 0)
    tell(kMsgFilterLineNumbered, slot.lineNumber);
  else
    tell(kMsgFilterLineText, lineText);
  tell(message, args...);
}

const char* orEmpty(const char* text) { return text ? text : ""; }

// The text matches when the whole of it does; an empty text never matches.
// A match given up for its steps is no answer: the line is then left out,
// negated or not, and that is said once for the line. In a Unicode run the
// names and the pattern are UTF-8 and are matched by characters.
PatternAnswer patternMatches(CommandSlot* slot, const char* text) {
  int length = (int)strlen(text);
  int flags = kIgnoreCase | (settings.listEncoding != kEncodingAnsi ? kUtf8Text : 0);
  int result = matchPattern(slot->pattern, text, length, nullptr, 0, flags);
  if (result == kMatchBudgetExhausted) {
    if (!(slot->noticed & kNoticedBudget)) {
      slot->noticed |= kNoticedBudget;
      reportLine(*slot, orEmpty(slot->text), kMsgFilterBudget, kMatchStepBudget, text);
    }
    return kPatternNoAnswer;
  }
  return result > 0 && result == length ? kPatternMatch : kPatternMiss;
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

// The tests a topic can make. Each takes the slot (for its pattern or
// argument) and the row (for the text a pattern topic reads).
struct TopicRow;
typedef bool (*TopicTest)(CommandSlot& slot, const FilterTexts& texts, const TopicRow& row);

// How the text behind the topic is kept when the line is parsed.
enum TopicArgument {
  kArgumentText,     // a malloc'ed copy (filterArgument)
  kArgumentPattern,  // wrapped as "^(...)$" in the slot's pattern buffer
  kArgumentSize,     // a copy, also read into the slot's size bounds
};

// One row per internal topic: how it is written, what it reads and how it
// tests, and the number debug output gives its test. Adding a topic is
// adding a row.
struct TopicRow {
  char topic;                      // internal topic, kept in the slot
  char written;                    // the letter after the operator, or 0
  const char* operators;           // operators that turn written into topic
  const char* FilterTexts::*text;  // the pattern topics' text, else null
  TopicArgument argument;
  TopicTest test;
  int testNumber;                  // shown by "[DEBUG-Prepare]"
};

bool always(CommandSlot&, const FilterTexts&, const TopicRow&) { return true; }

bool patternMatch(CommandSlot& slot, const FilterTexts& texts, const TopicRow& row) {
  return patternMatches(&slot, orEmpty(texts.*row.text)) == kPatternMatch;
}
// A negated pattern selects on a clear miss only: a match given up for its
// steps selects the line neither way.
bool patternMiss(CommandSlot& slot, const FilterTexts& texts, const TopicRow& row) {
  return patternMatches(&slot, orEmpty(texts.*row.text)) == kPatternMiss;
}

bool isFolder(CommandSlot&, const FilterTexts& texts, const TopicRow&) {
  return entryKind(texts) == 'F';
}
bool isNoFolder(CommandSlot&, const FilterTexts& texts, const TopicRow&) {
  return entryKind(texts) != 'F';
}
bool isFile(CommandSlot&, const FilterTexts& texts, const TopicRow&) {
  return entryKind(texts) == 'R';
}
bool isNoFile(CommandSlot&, const FilterTexts& texts, const TopicRow&) {
  return entryKind(texts) != 'R';
}
bool isOther(CommandSlot&, const FilterTexts& texts, const TopicRow&) {
  char kind = entryKind(texts);
  return kind != 'F' && kind != 'R';
}
bool isNoOther(CommandSlot&, const FilterTexts& texts, const TopicRow&) {
  char kind = entryKind(texts);
  return kind == 'F' || kind == 'R';
}

bool evenIndex(CommandSlot&, const FilterTexts&, const TopicRow&) {
  return counters.entryIndex % 2 == 0;
}
bool oddIndex(CommandSlot&, const FilterTexts&, const TopicRow&) {
  return counters.entryIndex % 2 != 0;
}
bool moduloEqual(CommandSlot& slot, const FilterTexts&, const TopicRow&) {
  return moduloTest(slot, true);
}
bool moduloUnequal(CommandSlot& slot, const FilterTexts&, const TopicRow&) {
  return moduloTest(slot, false);
}
bool indexInside(CommandSlot& slot, const FilterTexts&, const TopicRow&) {
  return rangeTest(slot, counters.entryIndex, true);
}
bool indexOutside(CommandSlot& slot, const FilterTexts&, const TopicRow&) {
  return rangeTest(slot, counters.entryIndex, false);
}

bool sizeInside(CommandSlot& slot, const FilterTexts& texts, const TopicRow&) {
  return sizeRangeTest(slot, entrySize(texts), true);
}
bool sizeOutside(CommandSlot& slot, const FilterTexts& texts, const TopicRow&) {
  return sizeRangeTest(slot, entrySize(texts), false);
}
bool sizeEqual(CommandSlot& slot, const FilterTexts& texts, const TopicRow&) {
  return entrySize(texts) == firstSizeBound(slot);
}
bool sizeBelow(CommandSlot& slot, const FilterTexts& texts, const TopicRow&) {
  return entrySize(texts) < firstSizeBound(slot);
}

// "<x:" writes the internal topic x itself (any byte; one that is no row
// selects nothing). "<!x:" and "<#x:" negate where a row says so, and
// "<=x:" is the plain form except for "=s", the exact size. "#i" is "i".
constexpr TopicRow kTopicRows[] = {
    {'*', 0, "", nullptr, kArgumentText, always, 0},
    {'f', 0, "", &FilterTexts::entry, kArgumentPattern, patternMatch, 1},
    {'p', 0, "", &FilterTexts::folder, kArgumentPattern, patternMatch, 1},
    {'e', 0, "", &FilterTexts::extension, kArgumentPattern, patternMatch, 1},
    {'n', 0, "", &FilterTexts::name, kArgumentPattern, patternMatch, 1},
    {'z', 0, "", &FilterTexts::nameNoExt, kArgumentPattern, patternMatch, 1},
    {'v', 0, "", &FilterTexts::drive, kArgumentPattern, patternMatch, 1},
    {'1', 'f', "!#", &FilterTexts::entry, kArgumentPattern, patternMiss, 11},
    {'2', 'p', "!#", &FilterTexts::folder, kArgumentPattern, patternMiss, 11},
    {'3', 'e', "!#", &FilterTexts::extension, kArgumentPattern, patternMiss, 11},
    {'4', 'n', "!#", &FilterTexts::name, kArgumentPattern, patternMiss, 11},
    {'5', 'z', "!#", &FilterTexts::nameNoExt, kArgumentPattern, patternMiss, 11},
    {'6', 'v', "!#", &FilterTexts::drive, kArgumentPattern, patternMiss, 11},
    {'D', 0, "", nullptr, kArgumentText, isFolder, 2},
    {'G', 'D', "!#", nullptr, kArgumentText, isNoFolder, 12},
    {'F', 0, "", nullptr, kArgumentText, isFile, 3},
    {'I', 'F', "!#", nullptr, kArgumentText, isNoFile, 13},
    {'E', 0, "", nullptr, kArgumentText, isOther, 4},
    {'H', 'E', "!#", nullptr, kArgumentText, isNoOther, 14},
    {'O', 'P', "!#", nullptr, kArgumentText, evenIndex, 5},
    {'P', 'O', "!#", nullptr, kArgumentText, oddIndex, 6},
    {'o', 0, "", nullptr, kArgumentText, moduloEqual, 7},
    {'X', 'o', "!#", nullptr, kArgumentText, moduloUnequal, 8},
    {'i', 0, "", nullptr, kArgumentText, indexInside, 31},
    {'j', 'i', "!", nullptr, kArgumentText, indexOutside, 30},
    {'s', 0, "", nullptr, kArgumentSize, sizeInside, 23},
    {'#', 's', "#", nullptr, kArgumentSize, sizeOutside, 22},
    {'=', 's', "=", nullptr, kArgumentSize, sizeEqual, 21},
    {'<', 's', "!", nullptr, kArgumentSize, sizeBelow, 20},
};
constexpr int kTopicRowCount = (int)(sizeof kTopicRows / sizeof kTopicRows[0]);

// The row of each topic byte (its index plus one, 0 for none), worked out
// at compile time: the lookup runs for every line and every entry.
struct TopicIndex {
  unsigned char row[256];
};
constexpr TopicIndex makeTopicIndex() {
  TopicIndex index{};
  for (int k = 0; k < kTopicRowCount; ++k)
    index.row[(unsigned char)kTopicRows[k].topic] = (unsigned char)(k + 1);
  return index;
}
constexpr TopicIndex kTopicIndex = makeTopicIndex();

const TopicRow* findTopic(char topic) {
  int k = kTopicIndex.row[(unsigned char)topic];
  return k ? &kTopicRows[k - 1] : nullptr;
}

// The internal topic for a written topic behind the operator "!", "#" or "=".
char mapTopic(char op, char written) {
  for (const TopicRow& row : kTopicRows)
    if (row.written == written && strchr(row.operators, op)) return row.topic;
  return written;  // the plain form, or an internal topic written directly
}

bool isPatternTopic(char topic) {
  const TopicRow* row = findTopic(topic);
  return row && row->argument == kArgumentPattern;
}

bool isSizeTopic(char topic) {
  const TopicRow* row = findTopic(topic);
  return row && row->argument == kArgumentSize;
}

// An unknown topic (kRefusedTopic among them) selects no entry.
bool selects(CommandSlot& slot, const FilterTexts& texts) {
  const TopicRow* row = findTopic(slot.topic);
  return row && row->test(slot, texts, *row);
}

int testNumber(char topic) {
  const TopicRow* row = findTopic(topic);
  return row ? row->testNumber : -1;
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
    reportLine(*slot, lineText, kMsgFilterSizeEmpty);
    return;
  }
  slot->topic = kRefusedTopic;
  slot->sizeCount = 0;
  reportLine(*slot, lineText, kMsgFilterNotSize, argument);
}

void storeExpression(CommandSlot* slot, const char* expression, size_t length,
                     const char* lineText) {
  if (isPatternTopic(slot->topic)) {
    if (length > kExpressionLimit) {
      // Cutting the expression would change what it matches, so the whole
      // filter is refused and the line selects no entry, negated or not.
      slot->topic = kRefusedTopic;
      reportLine(*slot, lineText, kMsgFilterExpressionTooLong, (int)kExpressionLimit);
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

bool isKnownTopic(char topic) { return findTopic(topic) != nullptr; }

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
        reportLine(slot, text, kMsgFilterOverflow, orEmpty(texts.entry), (int)capacity - 1);
      }
      continue;
    }
    memcpy(out + used, text, length);
    used += length;
    out[used++] = '\n';
    out[used] = 0;
  }
}
