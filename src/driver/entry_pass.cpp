#include "driver/entry_pass.h"

#include <stdio.h>
#include <string.h>

#include "driver/entry_names.h"
#include "driver/run_state.h"
#include "expand/file_info.h"
#include "expand/plugin_bridge.h"
#include "expand/substitute.h"

namespace {
const size_t kEntryLimit = 65535;
const size_t kInternalParamLimit = 8192;
const char kMarkerText[] = {kEscapeMarker, 0};
}  // namespace

void expandForEntry(char* text, const char* entryLine) {
  // Without a "$" there is no token; a template's own marker byte still
  // becomes "$" at the end of the pass.
  if (strchr(text, '$')) {
    replaceAllLimited(text, "$$", kMarkerText, kEntryLimit);
    if (settings.iniMode) replaceParameterTokens(text, kEntryLimit, kInternalParamLimit);
    replacePathTokens(text);
    replaceCounterTokens(text);
    if (strstr(text, "$#")) replaceFileInfoTokens(text, entryLine);
    if (strstr(text, "$!")) replacePluginExpressions(text, entryLine);
  }
  if (settings.debugMode) printf("\n%s %s\n", "[DEBUG] Write cmd : ", text);
  if (strchr(text, kEscapeMarker)) replaceAllLimited(text, kMarkerText, "$", kEntryLimit);
}
