/* A stand-in for the content plug-in library FOLIO_WDX.wdx, built for the
 * tests. It answers from a small fixed table and appends one line per call
 * to the file named by ZELK_PLUGIN_LOG (when set), so that a test can check
 * which entry point was called with which arguments, and how often.
 *
 * GetFormattedValue answers "[expression|file]", except for:
 *   %Percent%   "50%"
 *   %Dollar%    "$f"
 *   %Again%     "again", and returns 1 (the caller asks once more)
 *   %Empty%     writes nothing
 *   %Fill%      fills the whole result buffer, with no terminator
 *   %Big%...    8000 times "b"
 * ContentGetValue answers "col" and the field index; field index 98
 * (column 99) returns 1. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#define PLUGIN_EXPORT __declspec(dllexport)
#define PLUGIN_CALL __stdcall
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#define PLUGIN_CALL
#endif

enum { kBigValueLength = 8000 };

static int callCount;

static void logCall(const char* line) {
  const char* logName = getenv("ZELK_PLUGIN_LOG");
  if (!logName || !*logName) return;
  FILE* log = fopen(logName, "ab");
  if (!log) return;
  fprintf(log, "%d %s\n", callCount, line);
  fclose(log);
}

static void answer(char* result, int resultSize, const char* value) {
  if (resultSize <= 0) return;
  snprintf(result, (size_t)resultSize, "%s", value);
}

PLUGIN_EXPORT int PLUGIN_CALL GetFormattedValue(char* fileName, char* expression, char* result,
                                                int resultSize) {
  char line[2048];
  int status = 0;
  ++callCount;
  snprintf(line, sizeof line, "GetFormattedValue file=%s expression=%s size=%d", fileName,
           expression, resultSize);
  logCall(line);

  if (strcmp(expression, "%Percent%") == 0) {
    answer(result, resultSize, "50%");
  } else if (strcmp(expression, "%Dollar%") == 0) {
    answer(result, resultSize, "$f");
  } else if (strcmp(expression, "%Again%") == 0) {
    answer(result, resultSize, "again");
    status = 1;
  } else if (strcmp(expression, "%Empty%") == 0) {
    /* Leaves the buffer as the caller handed it over. */
  } else if (strcmp(expression, "%Fill%") == 0) {
    if (resultSize > 0) memset(result, 'u', (size_t)resultSize);
  } else if (strncmp(expression, "%Big%", 5) == 0) {
    if (resultSize > kBigValueLength) {
      memset(result, 'b', kBigValueLength);
      result[kBigValueLength] = 0;
    }
  } else if (resultSize > 0) {
    snprintf(result, (size_t)resultSize, "[%s|%s]", expression, fileName);
  }
  return status;
}

PLUGIN_EXPORT int PLUGIN_CALL ContentGetValue(char* fileName, int fieldIndex, int unitIndex,
                                              void* fieldValue, int maxLen, int flags) {
  char line[2048];
  ++callCount;
  snprintf(line, sizeof line,
           "ContentGetValue file=%s field=%d unit=%d size=%d flags=%d", fileName, fieldIndex,
           unitIndex, maxLen, flags);
  logCall(line);

  if (maxLen > 0) snprintf((char*)fieldValue, (size_t)maxLen, "col%d", fieldIndex);
  return fieldIndex == 98 ? 1 : 0;
}
