// Values taken once at the start of the run.
#ifndef ZELK_EXPAND_STARTUP_VALUES_H_
#define ZELK_EXPAND_STARTUP_VALUES_H_

#include <stddef.h>
#include <stdint.h>
#include <time.h>

// Fills startupValues: program path and folder, one reading of the clock,
// the clipboard text.
void captureStartupValues();

// The parts of captureStartupValues, for a given path and clock reading.
void setProgramPath(const char* path);
void setStartTime(int64_t seconds, const struct tm* local);

// Expands %NAME% references in text (a buffer of capacity bytes) in place;
// a result that fails, is empty or does not fit leaves text unchanged.
void expandEnvironment(char* text, size_t capacity);

#endif  // ZELK_EXPAND_STARTUP_VALUES_H_
