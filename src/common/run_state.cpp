// The shared records are plain globals, one instance each: there is one run
// per process, and every room reads them without passing them around. Their
// reset clears only the first byte of the large texts (the internal
// parameters are 72 KiB), which is all a C string needs.
#include "common/run_state.h"

#include <string.h>

#include "platform/platform.h"

RunSettings settings;
StartupValues startupValues;
RunParams runParams;
Counters counters;
BatchOutput batchOutput;

static const char kEmptyText[] = "";

void resetRunState() {
  memset(&settings, 0, sizeof settings);
  platformSetUnicode(0);
  settings.counterStart = 0;
  settings.counterStep = 1;
  strcpy(settings.timeFormat, "%Y%m%d-%H%M%S");
  strcpy(settings.sizeFormat, "%.6g");
  settings.sizeDivisor = 1024.0;
  strcpy(settings.outputMode, "w");
  settings.windowState = -1;
  strcpy(settings.consoleTitle, "Vantrel...");

  memset(&startupValues, 0, sizeof startupValues);

  // The nine internal parameters are 72 KiB; clear only their first bytes.
  runParams.allParams[0] = 0;
  for (int i = 0; i < 9; ++i) runParams.internalParams[i][0] = 0;
  for (int i = 0; i < 11; ++i) runParams.commandParams[i] = kEmptyText;
  runParams.listFileName[0] = 0;
  runParams.listFolder[0] = 0;
  runParams.batchNameMarked[0] = 0;
  runParams.batchFileOpened = 0;

  memset(&batchOutput, 0, sizeof batchOutput);
  counters.entryIndex = -1;
  counters.fileCounter = 0;
}

void advanceCounters() {
  // 32-bit wrap-around, done in unsigned arithmetic to stay defined.
  counters.entryIndex = (int32_t)((uint32_t)counters.entryIndex + 1u);
  counters.fileCounter =
      (int32_t)((uint32_t)counters.entryIndex * (uint32_t)settings.counterStep +
                (uint32_t)settings.counterStart);
}
