// The substitution engine: every pass replaces a fixed list of tokens, one
// row at a time in a fixed order, each row a replace-all over the text in
// place. The order is the meaning ("$i-" before "$i", "$$" first), so the
// token tables below are the one place that states it; other code that
// finds tokens itself (the prepared templates of the per-entry pass) reads
// the rows through counterRowToken and formatCounterRow, never a copy.
//
// Why it is fast enough without a tokenizer:
// - Scan set: a row's search hops from one "$" to the next with findByte
//   (SSE2, or eight bytes per step), never through the C runtime, whose
//   strchr/strstr walk a byte per step on some systems.
// - Skip set: DollarFollowers holds every byte that follows a "$" in the
//   text. A row whose second byte is not in it cannot match and is skipped
//   without a walk. The set only needs a fresh walk when a replacement can
//   make a new "$" pair: a value with a "$" in it, or a "$" already right
//   before a token ("$$" in the set). Stale bits cost a walk, never a
//   missed token.
// - Counters are formatted by hand: printf cost more per entry than all
//   path rows together.
#include "expand/substitute.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/run_state.h"

namespace {

const char kMarkerText[] = {kEscapeMarker, 0};

// The rows of expandGlobals in the order they are replaced; the date and
// time rows follow the slots of startupValues.dateTime.
const int kGlobalRows = 19;
const char* const kGlobalTokens[kGlobalRows] = {
    "$$", "$I", "$O", "$A", "$P", "$;", "$D", "$M", "$Y", "$W",
    "$w", "$t", "$d", "$H", "$T", "$L", "$l", "$-", "$K"};
static_assert(kDateTimeSlots == 8, "one global row per date and time slot");

// The "-" forms come first, so that "$i-" is never read as "$i" and "-".
const int kCounterRows = kCounterRowCount;
const char* const kCounterTokens[kCounterRows] = {"$i-", "$c-", "$C-", "$i", "$c", "$C"};

// "$0-" and "$0" (program folder and path), "$1".."$9", "$*"; then the
// internal parameters.
const char* const kParameterTokens[12] = {"$0-", "$0", "$1", "$2", "$3", "$4",
                                          "$5",  "$6", "$7", "$8", "$9", "$*"};
const char* const kInternalTokens[9] = {"$_1", "$_2", "$_3", "$_4", "$_5",
                                        "$_6", "$_7", "$_8", "$_9"};

void addStarts(ByteSet* set, const char* const* tokens, int count) {
  for (int row = 0; row < count; ++row) set->add(tokens[row][1]);
}

#if defined(__GNUC__)
#define ZELK_WHOLE_WORD_READS __attribute__((no_sanitize_address))
#else
#define ZELK_WHOLE_WORD_READS
#endif

// strchr without the C runtime: some runtimes (msvcrt among them) scan a
// byte per step, and one entry's pass makes dozens of scans of its text.
// Whole aligned blocks are tested at once; an aligned block never crosses a
// page, so the bytes read past the terminator inside the last one are
// harmless (the sanitizer is told so).
#if defined(__SSE2__)
ZELK_WHOLE_WORD_READS char* findByte(const char* text, char wanted) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i spread = _mm_set1_epi8(wanted);
  uintptr_t skew = (uintptr_t)text & 15;
  const __m128i* block = (const __m128i*)(text - skew);
  __m128i bytes = _mm_load_si128(block);
  unsigned mask = (unsigned)_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, spread)));
  mask &= ~0u << skew;  // bytes in front of text
  while (mask == 0) {
    bytes = _mm_load_si128(++block);
    mask = (unsigned)_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, spread)));
  }
  const char* at = (const char*)block + __builtin_ctz(mask);
  return *at == wanted ? (char*)at : 0;
}
#else
ZELK_WHOLE_WORD_READS char* findByte(const char* text, char wanted) {
  const uint64_t ones = 0x0101010101010101ull;
  const uint64_t highs = 0x8080808080808080ull;
  while (((uintptr_t)text & 7) != 0) {
    if (*text == wanted) return (char*)text;
    if (*text == 0) return 0;
    ++text;
  }
  const uint64_t spread = ones * (unsigned char)wanted;
  for (;;) {
    uint64_t word;
    memcpy(&word, text, sizeof word);
    uint64_t same = word ^ spread;
    // A high bit survives for each zero byte of word or of same (and maybe
    // for bytes after one); the bytes themselves decide below.
    if ((((word - ones) & ~word) | ((same - ones) & ~same)) & highs) break;
    text += sizeof word;
  }
  for (;; ++text) {
    if (*text == wanted) return (char*)text;
    if (*text == 0) return 0;
  }
}
#endif

// Which bytes follow a "$" somewhere in a text. Stale bits only cost a
// scan; see replaceRow for when the set must be rebuilt.
struct DollarFollowers {
  ByteSet set;

  void scan(char* text) {
    set.clear();
    for (const char* p = findByte(text, '$'); p; p = findByte(p + 1, '$')) set.add(p[1]);
  }
  bool mayHold(const char* token) const {
    return settings.noShortcuts || set.holds(token[1]);
  }
};

// One row of a pass: skipped when its token cannot occur.
void replaceRow(char* text, size_t capacity, const char* token, const char* value,
                DollarFollowers* followers) {
  if (!followers->mayHold(token)) return;
  if (replaceAll(text, capacity, token, value) == 0) return;
  // A new "$" pair needs a "$" in the value, or a "$" right before a token
  // (a "$$" pair, so the "$" bit is set). Otherwise the set still holds
  // every pair there is.
  if (followers->mayHold("$$") || findByte(value, '$')) followers->scan(text);
}

const char* outputNameValue() {
  return runParams.batchFileOpened ? runParams.batchNameMarked : settings.batchFileName;
}

// "%li", "%04li" or "%09li" (width 0, 4 or 9) of a 32-bit value, the sign
// counted in the width as printf does; returns the length. This runs for
// every entry, where a call into the printf machinery cost more than all
// the path rows together.
size_t formatCounter(char* out, long value, int width) {
  // The values are 32-bit, and 32-bit division is the cheaper one.
  uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
  // Digits from the back of a scratch text, then padded in front.
  char digits[24];
  char* first = digits + sizeof digits;
  do {
    *--first = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int count = (int)(digits + sizeof digits - first);
  char* at = out;
  if (value < 0) *at++ = '-';
  for (int pad = width - count - (value < 0 ? 1 : 0); pad > 0; --pad) *at++ = '0';
  // At most ten digits: a call into the C runtime would cost more.
  for (int i = 0; i < count; ++i) *at++ = first[i];
  *at = 0;
  return (size_t)(at - out);
}

void replaceCounterRows(char* text, size_t capacity, DollarFollowers* followers) {
  char number[kCounterTextCapacity];
  for (int row = 0; row < kCounterRows; ++row) {
    if (!followers->mayHold(kCounterTokens[row])) continue;
    formatCounterRow(row, number);
    replaceRow(text, capacity, kCounterTokens[row], number, followers);
  }
}

// "$1".."$9", "$*", then "$_1".."$_9"; the per-entry and pre-part passes
// start with the program's folder and path.
void replaceParameterRows(char* text, size_t capacity, size_t paramCapacity,
                          DollarFollowers* followers, bool withProgram) {
  if (withProgram) {
    replaceRow(text, capacity, kParameterTokens[0], startupValues.programFolder, followers);
    replaceRow(text, capacity, kParameterTokens[1], startupValues.programPath, followers);
  }
  for (int i = 1; i <= 9; ++i)
    replaceRow(text, capacity, kParameterTokens[1 + i], runParams.commandParams[i], followers);
  replaceRow(text, capacity, kParameterTokens[11], runParams.allParams, followers);
  for (int i = 1; i <= 9; ++i)
    replaceRow(text, paramCapacity, kInternalTokens[i - 1], runParams.internalParams[i - 1],
               followers);
}

// First occurrence of pattern (patternLength > 0) at or after from. Most
// rows miss, and their first byte ("$", "%", the marker) is rare in a text,
// so hopping from one first byte to the next beats a general substring
// search on these short patterns.
char* findPattern(char* from, const char* pattern, size_t patternLength) {
  char first = pattern[0];
  for (char* at = findByte(from, first); at; at = findByte(at + 1, first)) {
    // at[k - 1] matched a non-zero byte, so at[k] is still inside the text.
    size_t k = 1;
    while (k < patternLength && at[k] == pattern[k]) ++k;
    if (k == patternLength) return at;
  }
  return 0;
}

// printf's "%s" of a null pointer differs between C runtimes.
const char* orNull(const char* text) { return text ? text : "(null)"; }

}  // namespace

int replaceAll(char* text, size_t capacity, const char* pattern, const char* replacement) {
  // Patterns are tokens of a few bytes: counting them here is cheaper than
  // a call into the C runtime, and most calls end at the search below.
  size_t patternLength = 0;
  while (pattern[patternLength]) ++patternLength;
  if (patternLength == 0) return 0;
  char* hit = findPattern(text, pattern, patternLength);
  if (!hit) return 0;
  size_t replacementLength = (size_t)(findByte(replacement, 0) - replacement);
  size_t length = (size_t)(findByte(hit, 0) - text);
  int count = 0;
  while (hit) {
    size_t newLength = length - patternLength + replacementLength;
    // What does not grow the text always fits the buffer that holds it,
    // even a text already longer than the capacity it is passed with.
    if (newLength > length && newLength + 1 > capacity) return -1;
    if (replacementLength != patternLength) {
      size_t tail = length - (size_t)(hit - text) - patternLength + 1;
      memmove(hit + replacementLength, hit + patternLength, tail);
    }
    memcpy(hit, replacement, replacementLength);
    length = newLength;
    ++count;
    hit = findPattern(hit + replacementLength, pattern, patternLength);
  }
  return count;
}

void replaceAllLimited(char* text, const char* pattern, const char* replacement, size_t limit) {
  replaceAll(text, limit, pattern, replacement);
}

void expandGlobals(char* text, size_t capacity, int withCounters) {
  char* work = strchr(text, '$');
  if (!work) {
    if (settings.debugMode) printf("[DEBUG REPL] done %s\n%d %s\n", text, 0, orNull(0));
    return;
  }
  size_t offset = (size_t)(work - text);
  size_t workLength = strlen(work);
  // A text already longer than its nominal capacity may only shrink.
  size_t workCapacity =
      offset + workLength + 1 <= capacity ? capacity - offset : workLength + 1;
  if (settings.debugMode) printf("[DEBUG REPL] doIt %s\n%d %s\n", text, (int)workCapacity, work);

  DollarFollowers followers;
  followers.scan(work);
  const StartupValues& start = startupValues;
  const char* const values[kGlobalRows] = {
      kMarkerText,        " <",
      " >",               ">>",
      " |",               " \n",
      start.dateTime[0],  start.dateTime[1],
      start.dateTime[2],  start.dateTime[3],
      start.dateTime[4],  start.dateTime[5],
      start.dateTime[6],  start.dateTime[7],
      start.startTime,    runParams.listFileName,
      runParams.listFolder, outputNameValue(),
      start.clipboard};
  for (int row = 0; row < kGlobalRows; ++row)
    replaceRow(work, workCapacity, kGlobalTokens[row], values[row], &followers);
  if (withCounters > 0) replaceCounterRows(work, workCapacity, &followers);
  if (settings.iniMode)
    replaceParameterRows(work, workCapacity, workCapacity, &followers, false);
  replaceAll(work, workCapacity, kMarkerText, "$");
  if (settings.debugMode) printf("[DEBUG REPL] done %s\n%d %s\n", text, (int)workCapacity, work);
}

void expandGlobalsAndUnmark(char* text, size_t capacity, int withCounters) {
  expandGlobals(text, capacity, withCounters);
  replaceAll(text, capacity, kMarkerText, "$");
}

void replaceCounterTokens(char* text) {
  DollarFollowers followers;
  followers.scan(text);
  replaceCounterRows(text, 65535, &followers);
}

const char* counterRowToken(int row) { return kCounterTokens[row]; }

size_t formatCounterRow(int row, char* out) {
  static const int kWidths[] = {0, 4, 9};
  long value = row < 3 ? (long)counters.entryIndex : (long)counters.fileCounter;
  return formatCounter(out, value, kWidths[row % 3]);
}

void replaceParameterTokens(char* text, size_t limit, size_t paramLimit) {
  DollarFollowers followers;
  followers.scan(text);
  replaceParameterRows(text, limit, paramLimit, &followers, true);
}

void addGlobalTokenStarts(ByteSet* set, bool withParameters) {
  addStarts(set, kGlobalTokens, kGlobalRows);
  addStarts(set, kCounterTokens, kCounterRows);
  if (!withParameters) return;
  addStarts(set, kParameterTokens, 12);
  addStarts(set, kInternalTokens, 9);
}

bool needsQuoting(const char* text) {
  return strpbrk(text, "$ \t\n\v\f\r") != 0;
}

bool isOperatorSign(char c) { return c == '<' || c == '>' || c == '|' || c == '&'; }

namespace {

// Where a "$!" ... "$!" expression that opens at text ends (just past its
// closing "$!"), or null when it is not closed.
const char* expressionEnd(const char* text) {
  const char* close = strstr(text + 2, "$!");
  return close ? close + 2 : 0;
}

}  // namespace

const char* firstBareOperator(const char* word) {
  bool quoted = false;
  for (const char* p = word; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if (quoted) continue;
    // "^" makes the next byte text: "^&" is no chaining the user asked for.
    if (*p == '^') {
      if (!*++p) break;
      continue;
    }
    if (p[0] == '$' && p[1] == '!') {
      const char* end = expressionEnd(p);
      if (end) p = end - 1;
      continue;
    }
    if (isOperatorSign(*p)) return p;
  }
  return 0;
}

namespace {

// The word rule for a word without bare operator signs.
bool keepsWordUnquoted(const char* word, size_t length) {
  // A word with quotes of its own is quoted as the user wrote it: quotes
  // added around it would cancel theirs and leave the value bare.
  if (memchr(word, '"', length)) return true;
  if (length >= 2 && strncmp(word, "$!", 2) == 0 && strcmp(word + length - 2, "$!") == 0)
    return true;
  if (strpbrk(word, " \t")) return false;
  if (!strchr(word, '$')) return true;
  static const char* const kQuotedTokens[] = {
      "$f", "$p", "$P", "$n", "$x", "$z", "$L", "$-", "$0", "$1", "$2", "$3",
      "$4", "$5", "$6", "$7", "$8", "$9", "$!", "$#T", "$#a", "$#c", "$#m"};
  for (const char* token : kQuotedTokens)
    if (strstr(word, token)) return false;
  return true;
}

// Appends piece (length bytes) to out, in double quotes when the word rule
// asks for them.
size_t appendRulePiece(char* out, const char* piece, size_t length) {
  char saved[8192 + 1];
  memcpy(saved, piece, length);
  saved[length] = 0;
  bool keep = keepsWordUnquoted(saved, length);
  size_t used = 0;
  if (!keep) out[used++] = '"';
  memcpy(out + used, piece, length);
  used += length;
  if (!keep) out[used++] = '"';
  return used;
}

}  // namespace

const char* quoteWord(const char* word) {
  // Words come from definition lines, at most one slot's text long. A
  // piece of n bytes grows by two quotes at most, and pieces are separated
  // by signs, so twice the word's length and the quotes always fit.
  static char quoted[2 * 8192 + 3];
  size_t length = strlen(word);
  if (settings.noQuote || length > 8192) return word;
  // A redirection the user glued to a token ("$f>>list.txt") must stay a
  // redirection: the quotes go around the pieces between the signs.
  const char* sign = firstBareOperator(word);
  size_t used = 0;
  if (!sign) {
    used = appendRulePiece(quoted, word, length);
    if (used == length) return word;
    quoted[used] = 0;
    return quoted;
  }
  const char* piece = word;
  while (sign) {
    if (sign > piece) used += appendRulePiece(quoted + used, piece, (size_t)(sign - piece));
    const char* after = sign;
    while (isOperatorSign(*after)) quoted[used++] = *after++;
    piece = after;
    sign = firstBareOperator(piece);
  }
  size_t rest = strlen(piece);
  if (rest > 0) used += appendRulePiece(quoted + used, piece, rest);
  quoted[used] = 0;
  return quoted;
}

namespace {

// Length of the path token at text (which starts with "$"), or 0. The
// longer forms are replaced first in the per-entry pass, so they win here.
size_t pathTokenLength(const char* text) {
  char kind = text[1];
  if (kind == 'f' || kind == 'n' || kind == 'v' || kind == 'x' || kind == 'z' || kind == 'e')
    return 2;
  if (kind != 'p') return 0;
  char level = text[2];
  if (level == '!' || (level >= '1' && level <= '9')) return 3;
  if ((level == '-' || level == '+' || level == '*' || level == '#') && text[3] >= '1' &&
      text[3] <= '9')
    return 4;
  return 2;
}

// Signs that make the interpreter act (chain, pipe, redirect, escape,
// group) and the separators it splits arguments at.
bool isHostileValueByte(char c) { return strchr("&|<>^() \t,;=", c) != 0 && c != 0; }

void bracket(char* text, size_t at, size_t tokenLength, size_t length) {
  memmove(text + at + tokenLength + 2, text + at + tokenLength, length - at - tokenLength + 1);
  memmove(text + at + 1, text + at, tokenLength);
  text[at] = kGuardOpen;
  text[at + tokenLength + 1] = kGuardClose;
}

}  // namespace

int guardEntryValues(char* text, size_t capacity) {
  if (settings.noQuote) return 0;
  size_t length = strlen(text);
  bool quoted = false;
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '\n') {
      quoted = false;
      continue;
    }
    if (c == '$' && text[i + 1] == '$') {  // a literal "$" in the per-entry pass
      ++i;
      continue;
    }
    size_t tokenLength = 0;
    if (c == '$' && text[i + 1] == '!') {
      // An expression goes to the plug-in whole: no brackets inside it, and
      // its quotes are not counted, as they go with it. Its answer is not
      // a name and is written as the plug-in gives it.
      const char* end = expressionEnd(text + i);
      if (!end) break;  // an open expression takes the rest of the text
      i = (size_t)(end - text) - 1;
      continue;
    } else if (c == '"') {
      quoted = !quoted;
      continue;
    } else if (!quoted && c == '^') {
      // "^" makes the next byte plain text, a quote too. Before a value it
      // would only cover the value's first byte (or an added quote): it
      // goes into the brackets with the token.
      if (text[i + 1] != '$' || text[i + 2] == '$') {
        ++i;
        continue;
      }
      size_t valueLength = text[i + 2] == '!' ? 0 : pathTokenLength(text + i + 1);
      if (valueLength == 0) continue;
      tokenLength = valueLength + 1;
    } else if (c == '$') {
      tokenLength = pathTokenLength(text + i);
    }
    if (tokenLength == 0) continue;
    if (!quoted) {
      if (length + 3 > capacity) return -1;
      bracket(text, i, tokenLength, length);
      length += 2;
      tokenLength += 2;
    }
    i += tokenLength - 1;
  }
  return 0;
}

void settleEntryGuards(char* text) {
  char* out = text;
  const char* p = text;
  while (*p) {
    const char* close = *p == kGuardOpen ? strchr(p + 1, kGuardClose) : 0;
    if (!close) {
      *out++ = *p++;
      continue;
    }
    bool hostile = false;
    for (const char* v = p + 1; v < close && !hostile; ++v) hostile = isHostileValueByte(*v);
    size_t n = (size_t)(close - p - 1);
    if (hostile) *out++ = '"';
    memmove(out, p + 1, n);
    out += n;
    if (hostile) *out++ = '"';
    p = close + 1;
  }
  *out = 0;
}
