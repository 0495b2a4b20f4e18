// Each record named here is a global of its own file; they are reset from one
// place rather than file by file so that a second run in the same process
// (every test, every fuzz input) cannot see what the first one left, even
// when the first ended before its end sequence released anything.
#include "expand/expand_state.h"

#include <string.h>

#include "common/run_state.h"
#include "expand/entry_names.h"
#include "expand/file_info.h"
#include "expand/plugin_bridge.h"
#include "expand/token_warnings.h"

void resetExpandState() {
  resetRunState();
  memset(&fileInfo, 0, sizeof fileInfo);
  // Only the small fields: the level texts are 216 KiB and are written
  // before they are read once levelsComputed says so.
  setCurrentDirectoryCache(nullptr);
  entryNames.levelsComputed = 0;
  entryNames.driveText[0] = 0;
  releasePlugin();
  pluginResult[0] = 0;
  stopTokenWarnings();
  tokenWarnings.tokenStarts.clear();
  tokenWarnings.reported.clear();
}
