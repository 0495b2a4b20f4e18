// In-place "$" token replacement shared by every expansion pass, and the
// quoting rules for template words.
#ifndef ZELK_EXPAND_SUBSTITUTE_H_
#define ZELK_EXPAND_SUBSTITUTE_H_

#include <stddef.h>
#include <stdint.h>

#include "common/text.h"

// Replaces every occurrence of pattern in text (a buffer of capacity bytes,
// terminator included). A replacement is never searched again. Returns the
// number of replacements, or -1 when one did not fit (those made before it
// stay). An empty pattern replaces nothing.
int replaceAll(char* text, size_t capacity, const char* pattern, const char* replacement);

// The same with a fixed limit (8192 or 65535) for the whole text; the caller
// guarantees the buffer holds at least min(limit, its capacity).
void replaceAllLimited(char* text, const char* pattern, const char* replacement, size_t limit);

// Expands the global tokens ("$$", redirections, "$;", date and time, "$L",
// "$l", "$-", "$K"; the counters when withCounters > 0; the parameters in
// iniMode) in place.
void expandGlobals(char* text, size_t capacity, int withCounters);
// expandGlobals, then every kEscapeMarker of the whole buffer back to "$".
void expandGlobalsAndUnmark(char* text, size_t capacity, int withCounters);

// Replaces "$i-", "$c-", "$C-" (entryIndex) and "$i", "$c", "$C"
// (fileCounter) with the 65535 limit.
void replaceCounterTokens(char* text);

// The counter rows in the order replaceCounterTokens replaces them, for
// passes that find the tokens themselves: the token of a row, and its value
// now (any signed 32-bit value fits kCounterTextCapacity bytes), returning
// its length.
const int kCounterRowCount = 6;
const size_t kCounterTextCapacity = 12;
const char* counterRowToken(int row);
size_t formatCounterRow(int row, char* out);

// Replaces "$0-", "$0", "$1".."$9", "$*" and, with paramLimit, "$_1".."$_9".
void replaceParameterTokens(char* text, size_t limit, size_t paramLimit);

// Adds to set the byte after the "$" of every token that expandGlobals
// and the counter rows replace, and with withParameters those of the
// parameter rows ("$0", "$1".."$9", "$*", "$_1".."$_9").
void addGlobalTokenStarts(ByteSet* set, bool withParameters);

// True when text holds a "$" or a white-space character.
bool needsQuoting(const char* text);

// The redirection and chaining signs a user writes into a template word.
bool isOperatorSign(char c);

// The first operator sign of word that stands outside the user's own double
// quotes, outside "$!" expressions and not after a "^", or null. Such a sign
// is the user's redirection or chaining and stays outside added quotes.
const char* firstBareOperator(const char* word);

// The definition-file word rule: the word itself, or the word in double
// quotes. Operator signs ("<", ">", "|", "&") the word holds outside its own
// quotes stay outside: the rule quotes the pieces between them. The result
// lives in a static buffer valid until the next call.
const char* quoteWord(const char* word);

// Bytes that bracket a per-entry value standing outside double quotes in a
// finished template, until the per-entry pass has replaced it.
const char kGuardOpen = 0x02;
const char kGuardClose = 0x04;

// Brackets every path token of a finished per-file
// template that stands outside double quotes (as the command interpreter
// counts them, line by line) with kGuardOpen and kGuardClose. Nothing is
// bracketed when quoting is off. 0, or -1 when the text would outgrow its
// capacity (it is then left as it was up to the token that did not fit).
int guardEntryValues(char* text, size_t capacity);

// After the per-entry pass: a bracketed value that holds a sign the command
// interpreter would act on, or a blank, is put in double quotes; any other
// loses its brackets, so it is written as it stands.
void settleEntryGuards(char* text);

#endif  // ZELK_EXPAND_SUBSTITUTE_H_
