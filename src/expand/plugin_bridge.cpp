#include "expand/plugin_bridge.h"

#include <stdio.h>
#include <string.h>

#include "common/run_state.h"
#include "common/text.h"
#include "expand/substitute.h"

char pluginResult[kPluginResultCapacity];

namespace {

const char kLibraryName[] = "FOLIO_WDX.wdx";
const size_t kTextLimit = 65535;  // the per-entry text, terminator included
const size_t kPatternCapacity = 520;  // "$!", the expression, "$!"
// An expression this long or shorter names a column, not a field.
const size_t kColumnExpressionLength = 3;

struct PluginLibrary {
  int loaded;
  void* handle;  // null when the entry points were installed by a test
  GetFormattedValueFn getFormattedValue;
  ContentGetValueFn contentGetValue;
};

PluginLibrary plugin;

// A failed load leaves the state empty, so the next expression tries again.
void loadPlugin() {
  void* handle = platformLoadLibrary(kLibraryName);
  if (!handle) return;
  plugin.loaded = 1;
  plugin.handle = handle;
  plugin.getFormattedValue = reinterpret_cast<GetFormattedValueFn>(
      platformGetProcAddress(handle, "GetFormattedValue"));
  plugin.contentGetValue = reinterpret_cast<ContentGetValueFn>(
      platformGetProcAddress(handle, "ContentGetValue"));
}

// A name in "[...]" has been through the per-entry pass: path tokens put
// the entry there with its "$" hidden as the marker and its "%" doubled for
// the command interpreter. The library opens the file itself, so it gets the
// name as it is on disk. ("%%" written in the template means one "%" by the
// same rule, so it is undone alike.)
void restoreFileName(char* name) {
  char* out = name;
  for (const char* in = name; *in; ++in) {
    if (*in == kEscapeMarker) {
      *out++ = '$';
      continue;
    }
    *out++ = *in;
    if (*in == '%' && in[1] == '%' && !settings.keepPercent) ++in;
  }
  *out = 0;
}

// Splits a trailing "[filename]" off expression (cut in place) into
// fileName; otherwise fileName is path. 0 when the name does not fit.
int chooseFile(char* expression, const char* path, char* fileName) {
  size_t length = strlen(expression);
  char* open = strrchr(expression, '[');
  if (length > 0 && expression[length - 1] == ']' && open) {
    char* nameStart = open + 1;
    size_t nameLength = static_cast<size_t>(expression + length - 1 - nameStart);
    if (!copyBytes(fileName, kPluginFileNameCapacity, nameStart, nameLength)) return 0;
    restoreFileName(fileName);
    *open = 0;
    return 1;
  }
  return copyBytes(fileName, kPluginFileNameCapacity, path, strlen(path));
}

void askLibrary(char* fileName, char* expression) {
  if (strlen(expression) > kColumnExpressionLength) {
    if (!plugin.getFormattedValue) return;
    int result = plugin.getFormattedValue(fileName, expression, pluginResult,
                                          static_cast<int>(kPluginResultCapacity));
    // The library answers 1 when it wants to be asked again.
    if (result == 1) {
      plugin.getFormattedValue(fileName, expression, pluginResult,
                               static_cast<int>(kPluginResultCapacity));
    }
    return;
  }
  if (!plugin.contentGetValue) return;
  int column = 0;
  if (sscanf(expression, "%d", &column) != 1 || column <= 0) return;
  int result = plugin.contentGetValue(fileName, column - 1, 0, pluginResult,
                                      static_cast<int>(kPluginResultCapacity), 1);
  if (result == 1) {
    plugin.contentGetValue(fileName, column - 1, 0, pluginResult,
                           static_cast<int>(kPluginResultCapacity), 1);
  }
}

// The library speaks the ANSI code page. In a Unicode run the file name
// and the expression go to it in that code page, and only when every
// character has its exact form there: a "?" in their place could name
// another file. 0 when they cannot be given.
int toLibraryCodePage(char* fileName, char* expression) {
  static char ansiName[kPluginFileNameCapacity];
  static char ansiExpression[kPluginExpressionCapacity];
  const char* refused = 0;
  if (fileName[0] && !platformUtf8ToAnsiExact(fileName, ansiName, sizeof ansiName)) {
    refused = fileName;
  } else if (expression[0] &&
             !platformUtf8ToAnsiExact(expression, ansiExpression, sizeof ansiExpression)) {
    refused = expression;
  }
  if (refused) {
    if (settings.debugMode) printf("[DEBUG] plug-in not asked, no ANSI form for: %s\n", refused);
    return 0;
  }
  // Each ANSI form is no longer than its UTF-8 one.
  if (fileName[0]) memcpy(fileName, ansiName, strlen(ansiName) + 1);
  if (expression[0]) memcpy(expression, ansiExpression, strlen(ansiExpression) + 1);
  return 1;
}

// The library's ANSI answer in pluginResult, as UTF-8. One that would not
// fit gives the empty text rather than a cut one.
void resultToUtf8() {
  static char ansiResult[kPluginResultCapacity];
  size_t length = strlen(pluginResult);
  if (length == 0) return;
  memcpy(ansiResult, pluginResult, length + 1);
  if (!platformAnsiToUtf8(ansiResult, length, pluginResult, kPluginResultCapacity)) {
    pluginResult[0] = 0;
    if (settings.debugMode) printf("[DEBUG] plug-in value too long as UTF-8: %s\n", ansiResult);
  }
}

// Removes length bytes at at, terminator moved along.
void removeSpan(char* at, size_t length) {
  memmove(at, at + length, strlen(at + length) + 1);
}

}  // namespace

const char* pluginCall(const char* path, const char* expression) {
  if (!plugin.loaded) loadPlugin();
  pluginResult[0] = 0;

  char work[kPluginExpressionCapacity];
  char fileName[kPluginFileNameCapacity];
  if (!copyBytes(work, sizeof work, expression, strlen(expression))) return pluginResult;
  if (!chooseFile(work, path, fileName)) return pluginResult;
  int unicode = platformUnicode();
  if (unicode && !toLibraryCodePage(fileName, work)) return pluginResult;

  askLibrary(fileName, work);
  // A library that fills the whole buffer must not leave it unterminated.
  pluginResult[kPluginResultCapacity - 1] = 0;
  if (unicode) resultToUtf8();

  if (!settings.keepPercent) replaceAllLimited(pluginResult, "%", "%%", kPluginResultCapacity);
  const char marker[2] = {kEscapeMarker, 0};
  replaceAllLimited(pluginResult, "$", marker, kPluginResultCapacity);
  return pluginResult;
}

void replacePluginExpressions(char* text, const char* path) {
  char* open = strstr(text, "$!");
  while (open) {
    size_t offset = static_cast<size_t>(open - text);
    char* close = strstr(open + 2, "$!");
    size_t expressionLength = close ? static_cast<size_t>(close - (open + 2)) : strlen(open + 2);
    size_t patternLength = 2 + expressionLength + (close ? 2 : 0);

    if (expressionLength >= kPluginExpressionCapacity) {
      // Too long to be an expression: it gives the empty text without a call.
      removeSpan(open, patternLength);
    } else {
      char pattern[kPatternCapacity];
      memcpy(pattern, open, patternLength);
      pattern[patternLength] = 0;
      char expression[kPluginExpressionCapacity];
      copyBytes(expression, sizeof expression, open + 2, expressionLength);

      replaceAllLimited(text, pattern, pluginCall(path, expression), kTextLimit);
      // Where the value did not fit, the expression is dropped rather than
      // left for the search below to find and evaluate again.
      for (char* left = strstr(open, pattern); left; left = strstr(left, pattern)) {
        removeSpan(left, patternLength);
      }
    }

    if (!close) return;
    open = strstr(text + offset, "$!");
  }
}

void releasePlugin() {
  if (plugin.handle) platformFreeLibrary(plugin.handle);
  plugin = PluginLibrary();
}

void installPluginEntryPoints(GetFormattedValueFn getFormattedValue,
                              ContentGetValueFn contentGetValue) {
  releasePlugin();
  plugin.loaded = 1;
  plugin.getFormattedValue = getFormattedValue;
  plugin.contentGetValue = contentGetValue;
}
