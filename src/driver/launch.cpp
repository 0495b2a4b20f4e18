// Placeholder end sequence: run the quoted batch file, then delete it.
#include "driver/launch.h"

#include <stdio.h>
#include <string.h>

#include "driver/run_state.h"
#include "platform/platform.h"

int runEndSequence() {
  int status = 0;
  if (batchOutput.entriesWritten) {
    if (settings.launchMode == kLaunchNone) {
      status = 1;
    } else {
      char line[kBatchNameCapacity + 8];
      snprintf(line, sizeof line, " \"%s\"", batchOutput.fileName);
      status = platformSystem(line);
    }
  }
  if (!settings.keepOutput) platformDeleteFile(batchOutput.fileName);
  return status;
}
