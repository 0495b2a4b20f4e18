// The template written on the command line. All words are appended into one
// text (assembled) first, with a separator byte where "$(" and ")$" stood,
// and only then cut into the three parts: a separator is known only when
// its word is reached, and the pre part before it must already be expanded
// and quoted like any other word. Each word passes the global expansion
// once, in wordBuffer, and is quoted on its own, so a value with blanks
// stays one argument of the command.
#include "driver/encoded_template.h"

#include <string.h>

#include "common/run_state.h"
#include "expand/substitute.h"

namespace {

const size_t kWordExpansionCapacity = 8192;

struct Appender {
  char* text;
  size_t length;
  size_t capacity;
  bool overflow;

  void add(const char* piece, size_t n) {
    if (length + n + 1 > capacity) {
      overflow = true;
      return;
    }
    memcpy(text + length, piece, n);
    length += n;
    text[length] = 0;
  }
  void add(const char* piece) { add(piece, strlen(piece)); }
};

// A separator word turns the byte that ends the text so far into the
// separator; as the first word it finds nothing, and its part is absent.
void markSeparator(Appender* out, int* indicator) {
  *indicator = (int)out->length - 1;
  if (*indicator >= 0) out->text[*indicator] = kPartSeparator;
}

// One piece of a word: expanded, then quoted by the argument rule.
void appendPiece(const char* piece, size_t length, Appender* out, char* wordBuffer) {
  if (length + 1 > kScratchCapacity) {
    out->overflow = true;
    return;
  }
  memcpy(wordBuffer, piece, length);
  wordBuffer[length] = 0;
  expandGlobals(wordBuffer, kWordExpansionCapacity, 0);
  // A word with quotes of its own is quoted as the user wrote it: quotes
  // added around it would cancel theirs and leave the value bare.
  if (!settings.noQuote && needsQuoting(wordBuffer) && !strchr(wordBuffer, '"')) {
    out->add("\"");
    out->add(wordBuffer);
    out->add("\"");
  } else {
    out->add(wordBuffer);
  }
}

// A redirection the user glued to a token ("$f>>names.txt") stays a
// redirection: the signs are copied as they stand and the pieces between
// them are expanded and quoted on their own. A word without such a sign is
// one piece.
void appendWord(const char* word, Appender* out, char* wordBuffer) {
  const char* piece = word;
  for (;;) {
    const char* sign = firstBareOperator(piece);
    if (!sign) sign = piece + strlen(piece);
    if (sign > piece || !*sign) appendPiece(piece, (size_t)(sign - piece), out, wordBuffer);
    if (!*sign) return;
    const char* after = sign;
    while (isOperatorSign(*after)) ++after;
    out->add(sign, (size_t)(after - sign));
    piece = after;
    if (!*piece) return;
  }
}

// Copies piece number `wanted` (0-based) of the separated text into part;
// a missing piece is the empty text. Without separators piece 0 is the
// whole text.
bool copyPiece(const char* text, int wanted, char* part, size_t capacity) {
  int index = -1;
  const char* p = text;
  while (*p) {
    while (*p == kPartSeparator) ++p;
    if (!*p) break;
    const char* end = strchr(p, kPartSeparator);
    size_t n = end ? (size_t)(end - p) : strlen(p);
    if (++index == wanted) {
      if (n + 1 > capacity) return false;
      memcpy(part, p, n);
      part[n] = 0;
      return true;
    }
    p += n;
  }
  part[0] = 0;
  return true;
}

}  // namespace

int buildEncodedTemplate(char** words, int count, TemplateParts* parts) {
  Appender out = {parts->assembled, 0, kCommandCapacity, false};
  out.text[0] = 0;
  parts->preIndicator = 0;
  parts->endIndicator = 0;
  for (int i = 0; i < count && !out.overflow; ++i) {
    const char* word = words[i];
    if (strcmp(word, "$(") == 0 && parts->preIndicator == 0) {
      markSeparator(&out, &parts->preIndicator);
      continue;
    }
    if (strcmp(word, ")$") == 0 && parts->endIndicator == 0) {
      markSeparator(&out, &parts->endIndicator);
      continue;
    }
    if (strcmp(word, "$;") == 0) {
      out.add("\n");
      continue;
    }
    appendWord(word, &out, parts->wordBuffer);
    if (i + 1 < count && !(out.length > 0 && out.text[out.length - 1] == '\n')) out.add(" ");
  }
  if (out.overflow) return -1;

  bool hasPre = parts->preIndicator > 0;
  bool hasEnd = parts->endIndicator > 0;
  int perFileIndex = hasPre ? 1 : 0;
  bool fits = copyPiece(out.text, perFileIndex, parts->perFilePart, kCommandCapacity);
  if (fits && guardEntryValues(parts->perFilePart, kCommandCapacity) < 0) return -1;
  if (hasPre) fits = fits && copyPiece(out.text, 0, parts->prePart, kPartCapacity);
  else parts->prePart[0] = 0;
  if (hasEnd) fits = fits && copyPiece(out.text, perFileIndex + 1, parts->endPart, kPartCapacity);
  else parts->endPart[0] = 0;
  return fits ? 0 : -2;
}
