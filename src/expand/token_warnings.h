// Warnings for a "$" that begins no token: such a text is written to the
// script as it stands, which is seldom what was meant ("$N" for "$n").
#ifndef ZELK_EXPAND_TOKEN_WARNINGS_H_
#define ZELK_EXPAND_TOKEN_WARNINGS_H_

#include <stddef.h>

#include "expand/substitute.h"

// The run's warning state: which bytes may follow a "$" in a token of the
// template's kind, and which "$" texts were already reported (each is told
// once, however often it is written).
struct TokenWarnings {
  bool active;
  ByteSet tokenStarts;
  ByteSet reported;
};
extern TokenWarnings tokenWarnings;

// Starts checking against tokenStarts; nothing is reported before.
void startTokenWarnings(const ByteSet& tokenStarts);
void stopTokenWarnings();

// Prints one line on standard error for each "$x" of text whose x begins no
// token and that was not reported yet. A "$$" pair is the literal dollar
// and is passed over whole; a "$" at the end of the text is left alone.
void warnUnknownTokens(const char* text);

// The same for the filter prefix of a cmd= line, its first length bytes
// ("<" to ">"). The expression belongs to the pattern matcher, which reads
// "\$" as a dollar and a "$" before "|", ")" or ">" as the end of the name:
// those are no slips.
void warnUnknownFilterTokens(const char* filter, size_t length);

#endif  // ZELK_EXPAND_TOKEN_WARNINGS_H_
