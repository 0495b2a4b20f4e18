// Splits a value into words for quoting, in place: the blank that ends a
// word is replaced by a NUL and handed back as the delimiter, so that the
// caller can write it again after the quoted word. A "$!...$!"
// plug-in expression is one word whatever blanks it holds, since quoting
// its pieces apart would break the expression.
#include "definitions/word_splitter.h"

#include <ctype.h>
#include <string.h>

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Where the word that starts at text ends: the first blank or tab that is
// not inside a "$!" ... "$!" expression, or the terminator. An opening "$!"
// without a closing one is ordinary text.
char* wordEnd(char* text) {
  char* p = text;
  while (*p && !isBlankOrTab(*p)) {
    if (p[0] == '$' && p[1] == '!') {
      char* close = strstr(p + 2, "$!");
      if (close) {
        p = close + 2;
        continue;
      }
    }
    ++p;
  }
  return p;
}

}  // namespace

void startWords(WordSplitter* splitter, char* value) {
  splitter->remaining = value;
  splitter->delimiter = 0;
}

char* nextWord(WordSplitter* splitter) {
  char* text = splitter->remaining;
  splitter->delimiter = 0;
  if (!text) return 0;
  while (*text && isspace((unsigned char)*text)) ++text;
  if (!*text) {
    splitter->remaining = 0;
    return 0;
  }
  if ((text[0] == '"' || text[0] == '\'') && text[1] == text[0]) {
    // The pair is dropped; the text right after it starts the next word.
    splitter->remaining = text + 2;
    text[0] = 0;
    return text;
  }
  char* end = wordEnd(text);
  if (*end) {
    splitter->delimiter = *end;
    *end = 0;
    splitter->remaining = end + 1;
  } else {
    splitter->remaining = 0;
  }
  return text;
}
