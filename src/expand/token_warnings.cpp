#include "expand/token_warnings.h"

#include <stdio.h>
#include <string.h>

TokenWarnings tokenWarnings;

void startTokenWarnings(const ByteSet& tokenStarts) {
  tokenWarnings.active = true;
  tokenWarnings.tokenStarts = tokenStarts;
  tokenWarnings.reported.clear();
}

void stopTokenWarnings() { tokenWarnings.active = false; }

void warnUnknownTokens(const char* text) {
  if (!tokenWarnings.active) return;
  for (const char* at = strchr(text, '$'); at && at[1]; at = strchr(at, '$')) {
    char next = at[1];
    at += 2;
    if (next == '$' || tokenWarnings.tokenStarts.holds(next)) continue;
    if (tokenWarnings.reported.holds(next)) continue;
    tokenWarnings.reported.add(next);
    fprintf(stderr, "\"$%c\" is no token and is written as it stands (\"$$\" writes a \"$\")\n",
            next);
  }
}
