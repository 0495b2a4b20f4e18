#include "expand/token_warnings.h"

#include <stdio.h>
#include <string.h>

#include "common/messages.h"

TokenWarnings tokenWarnings;

void startTokenWarnings(const ByteSet& tokenStarts) {
  tokenWarnings.active = true;
  tokenWarnings.tokenStarts = tokenStarts;
  tokenWarnings.reported.clear();
}

void stopTokenWarnings() { tokenWarnings.active = false; }

namespace {

void reportOnce(char next) {
  if (tokenWarnings.reported.holds(next)) return;
  tokenWarnings.reported.add(next);
  tell(kMsgUnknownToken, next);
}

// A "$" that the pattern matcher reads as its own: escaped by a backslash
// (a literal dollar), or the end anchor right before "|", ")" or the ">"
// that closes the filter.
bool isPatternDollar(const char* filter, const char* at) {
  if (at > filter && at[-1] == '\\') return true;
  return at[1] == '|' || at[1] == ')' || at[1] == '>';
}

}  // namespace

void warnUnknownTokens(const char* text) {
  if (!tokenWarnings.active) return;
  for (const char* at = strchr(text, '$'); at && at[1]; at = strchr(at, '$')) {
    char next = at[1];
    at += 2;
    if (next == '$' || tokenWarnings.tokenStarts.holds(next)) continue;
    reportOnce(next);
  }
}

void warnUnknownFilterTokens(const char* filter, size_t length) {
  if (!tokenWarnings.active) return;
  const char* end = filter + length;
  for (const char* at = filter; at + 1 < end; ++at) {
    if (*at != '$') continue;
    char next = at[1];
    if (next == '$') {
      ++at;
      continue;
    }
    if (!tokenWarnings.tokenStarts.holds(next) && !isPatternDollar(filter, at)) reportOnce(next);
    ++at;
  }
}
