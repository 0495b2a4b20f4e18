// Program path, date and time, and clipboard, taken once so that every line
// of one script sees the same values.
#include "expand/startup_values.h"

#include <stdio.h>
#include <string.h>

#include "common/run_state.h"
#include "platform/platform.h"

namespace {

const size_t kEnvironmentWorkCapacity = 8192;

// strftime formats of the date/time slots, in DateTimeSlot order.
const char* const kDateTimeFormats[kDateTimeSlots] = {
    "%d", "%m", "%Y", "%W", "%w", "%H%M%S", "%Y%m%d", "%H%M"};

}  // namespace

void setProgramPath(const char* path) {
  size_t length = strlen(path);
  if (length == 0 || length >= kPathCapacity) return;
  memcpy(startupValues.programPath, path, length + 1);
  const char* lastSlash = strrchr(path, '\\');
  size_t folderLength = lastSlash ? (size_t)(lastSlash - path) + 1 : 0;
  memcpy(startupValues.programFolder, path, folderLength);
  startupValues.programFolder[folderLength] = 0;
}

void setStartTime(int64_t seconds, const struct tm* local) {
  startupValues.startSeconds = seconds;
  // "$T" is the 32-bit seconds count, printed unsigned.
  snprintf(startupValues.startTime, kDateTimeCapacity, "%lu",
           (unsigned long)(uint32_t)seconds);
  for (int i = 0; i < kDateTimeSlots; ++i) {
    char* slot = startupValues.dateTime[i];
    slot[0] = 0;
    if (local && strftime(slot, kDateTimeCapacity, kDateTimeFormats[i], local) == 0) slot[0] = 0;
  }
}

void captureStartupValues() {
  char path[kPathCapacity];
  if (!platformModuleFileName(path, sizeof path)) path[0] = 0;
  int64_t now = platformTime();
  struct tm local;
  int converted = platformLocalTime(now, &local) == 0;
  setProgramPath(path);
  setStartTime(now, converted ? &local : 0);
  platformClipboardText(startupValues.clipboard, kClipboardCapacity);
}

void expandEnvironment(char* text, size_t capacity) {
  static char work[kEnvironmentWorkCapacity];
  size_t count = platformExpandEnvironment(text, work, sizeof work);
  // The count includes the terminator and exceeds the buffer when the
  // result did not fit; then the buffer holds nothing usable.
  if (count == 0 || count > sizeof work || work[0] == 0) return;
  size_t length = strlen(work);
  if (length + 1 > capacity) return;
  memcpy(text, work, length + 1);
}
