// Placeholder until start-up values land.
#include "expand/startup_values.h"

#include "driver/run_state.h"
#include "platform/platform.h"

void captureStartupValues() {
  platformModuleFileName(startupValues.programPath, sizeof startupValues.programPath);
}

void expandEnvironment(char*, size_t) {}
