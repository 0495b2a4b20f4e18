// libFuzzer target for the substitution engine: expandGlobals,
// expandGlobalsAndUnmark, replaceAll and replaceAllLimited on a random text
// in a buffer of a random capacity, with random values behind every global
// token. The buffer is allocated at exactly its capacity, so AddressSanitizer
// reports a write past it; replaceAll is also checked against a plain model.
//
// Input: 11 header bytes (flags, capacity, entryIndex, fileCounter), then
// NUL-separated fields: text, pattern, replacement, clipboard,
// batchFileName, listFileName, listFolder, startTime, the eight date and
// time texts, allParams, "$1".."$9", "$_1".."$_9".
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "common/run_state.h"
#include "driver/run.h"
#include "expand/substitute.h"
#include "fuzz/fuzz_input.h"

namespace {

const size_t kLargestCapacity = 65536;

// replaceAll as documented: left to right, a replacement never searched
// again, stop with -1 at the first one that would not fit.
int modelReplaceAll(std::string* text, size_t capacity, const std::string& pattern,
                    const std::string& replacement) {
  if (pattern.empty()) return 0;
  int count = 0;
  size_t at = text->find(pattern);
  while (at != std::string::npos) {
    // Only a replacement that grows the text can fail to fit.
    if (replacement.size() > pattern.size() &&
        text->size() - pattern.size() + replacement.size() + 1 > capacity)
      return -1;
    text->replace(at, pattern.size(), replacement);
    ++count;
    at = text->find(pattern, at + replacement.size());
  }
  return count;
}

int32_t int32From(FuzzInput* in) {
  uint32_t value = in->u16();
  value |= (uint32_t)in->u16() << 16;
  return (int32_t)value;
}

char paramTexts[10][kParamCapacity];

void fillRunValues(FuzzInput* in, unsigned flags) {
  in->copyField(startupValues.clipboard, sizeof startupValues.clipboard);
  in->copyField(settings.batchFileName, sizeof settings.batchFileName);
  // The marked copy the run makes once the batch file is open.
  memcpy(runParams.batchNameMarked, settings.batchFileName, sizeof runParams.batchNameMarked);
  const char marker[] = {kEscapeMarker, 0};
  replaceAll(runParams.batchNameMarked, sizeof runParams.batchNameMarked, "$", marker);
  runParams.batchFileOpened = (flags & 8) ? 1 : 0;
  in->copyField(runParams.listFileName, sizeof runParams.listFileName);
  in->copyField(runParams.listFolder, sizeof runParams.listFolder);
  in->copyField(startupValues.startTime, sizeof startupValues.startTime);
  for (int slot = 0; slot < kDateTimeSlots; ++slot)
    in->copyField(startupValues.dateTime[slot], sizeof startupValues.dateTime[slot]);
  in->copyField(runParams.allParams, sizeof runParams.allParams);
  for (int i = 1; i <= 9; ++i) {
    in->copyField(paramTexts[i], sizeof paramTexts[i]);
    runParams.commandParams[i] = paramTexts[i];
  }
  for (int i = 0; i < 9; ++i)
    in->copyField(runParams.internalParams[i], sizeof runParams.internalParams[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetRun();
  FuzzInput in = {data, size, 0};
  unsigned flags = in.byte();
  size_t capacity = in.u16() + 1;
  counters.entryIndex = int32From(&in);
  counters.fileCounter = int32From(&in);
  settings.iniMode = (flags & 2) ? 'I' : 0;
  settings.keepPercent = (flags & 4) ? 'p' : 0;
  int withCounters = flags & 1;
  unsigned operation = (flags >> 4) & 3;

  size_t textLength, patternLength, replacementLength;
  const char* textData = in.field(&textLength);
  const char* patternData = in.field(&patternLength);
  const char* replacementData = in.field(&replacementLength);
  if (textLength >= kLargestCapacity) textLength = kLargestCapacity - 1;
  fillRunValues(&in, flags);

  // A text may already be longer than the capacity it is passed with; the
  // buffer itself always holds it.
  size_t bufferCapacity = capacity > textLength ? capacity : textLength + 1;
  if (operation == 3) bufferCapacity = capacity = (flags & 64) ? 65535 : 8192;
  char* text = exactBuffer(textData, textLength, bufferCapacity);
  textLength = strlen(text);
  std::string pattern(patternData, patternLength);
  std::string replacement(replacementData, replacementLength);
  std::string before(text);

  switch (operation) {
    case 0:
    case 1: {
      if (operation == 0) expandGlobals(text, capacity, withCounters);
      else expandGlobalsAndUnmark(text, capacity, withCounters);
      size_t length = strnlen(text, bufferCapacity);
      if (length == bufferCapacity) abort();  // terminator lost
      if (textLength + 1 > capacity && length > textLength) abort();  // grew past capacity
      // Without a "$" there is no token; only the marker turns back.
      if (operation == 0 && !strchr(before.c_str(), '$') && before != text) abort();
      // Turning markers back never grows a text, so none may be left.
      if (operation == 1 && memchr(text, kEscapeMarker, length)) abort();
      break;
    }
    case 2:
    case 3: {
      std::string model = before;
      int expected = modelReplaceAll(&model, capacity, pattern, replacement);
      if (operation == 2) {
        int result = replaceAll(text, capacity, pattern.c_str(), replacement.c_str());
        if (result != expected) abort();
      } else {
        replaceAllLimited(text, pattern.c_str(), replacement.c_str(), capacity);
      }
      if (model != text) abort();
      break;
    }
  }
  free(text);
  return 0;
}
