// "$!" expressions answered by the content plug-in library FOLIO_WDX.wdx.
// The library is loaded on first use and kept until releasePlugin().
#ifndef ZELK_EXPAND_PLUGIN_BRIDGE_H_
#define ZELK_EXPAND_PLUGIN_BRIDGE_H_

#include <stddef.h>

#include "platform/platform.h"

// The library's two exports (WINAPI, undecorated names).
typedef int (ZELK_STDCALL *GetFormattedValueFn)(char* fileName, char* expression,
                                                char* result, int resultSize);
typedef int (ZELK_STDCALL *ContentGetValueFn)(char* fileName, int fieldIndex,
                                              int unitIndex, void* fieldValue,
                                              int maxLen, int flags);

const size_t kPluginResultCapacity = 8192;
const size_t kPluginFileNameCapacity = 1024;
const size_t kPluginExpressionCapacity = 512;  // at most 511 bytes

// Receives every value; valid until the next call.
extern char pluginResult[kPluginResultCapacity];

// Evaluates one expression for path; returns pluginResult with "%" doubled
// (unless keepPercent) and every "$" turned into kEscapeMarker. Anything the
// library cannot answer, and an expression over 511 bytes, gives "".
const char* pluginCall(const char* path, const char* expression);

// The "$!" group of the per-entry pass: replaces every "$!expr$!" (or an
// unclosed "$!" and the rest of the text) of text, a buffer of at least
// 65535 bytes, by the value for path.
void replacePluginExpressions(char* text, const char* path);

// Frees the library when it was loaded; the next call loads it again.
void releasePlugin();

// Stands in for a successful load with the given entry points (either may
// be null), so that tests can answer without a library.
void installPluginEntryPoints(GetFormattedValueFn getFormattedValue,
                              ContentGetValueFn contentGetValue);

#endif  // ZELK_EXPAND_PLUGIN_BRIDGE_H_
