// libFuzzer target for the definition file reader: readCommand on a random
// definition file (NUL bytes and over-long lines included) for a random
// command name, with every ini= directive applied and the dialogs answered
// by fakes that cancel, or fill the whole parameter with token-laden text.
// When the section is read, the per-file part is built for a few random
// entries from the stored lines and their filters.
//
// Input: 1 flag byte, then NUL-separated fields: command name, entry, then
// the definition file's bytes.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/run_state.h"
#include "definitions/definition_file.h"
#include "definitions/directives.h"
#include "driver/run.h"
#include "expand/entry_names.h"
#include "expand/file_info.h"
#include "filters/line_filters.h"
#include "fuzz/fuzz_input.h"

namespace {

unsigned dialogFlags;

// An answer as long as the buffer allows, made of tokens that later passes
// expand.
void fillAnswer(char* buffer, size_t capacity) {
  static const char kPiece[] = "$_1%$f $1\"$!";
  size_t pieceLength = sizeof kPiece - 1;
  for (size_t i = 0; i + 1 < capacity; ++i) buffer[i] = kPiece[i % pieceLength];
  buffer[capacity - 1] = 0;
}

int fakeAskText(const char*, const char*, char* buffer, size_t capacity) {
  if (!(dialogFlags & 1)) return 0;  // cancelled: the buffer stays
  fillAnswer(buffer, capacity);
  return 1;
}

int fakeChooseFile(char* buffer, const char*, char*, int) {
  if (!(dialogFlags & 2)) {
    buffer[0] = 0;
    return -1;
  }
  fillAnswer(buffer, kParamCapacity);
  return 0;
}

void checkTerminated(const char* text, size_t capacity) {
  if (strnlen(text, capacity) == capacity) abort();
}

void checkSettings() {
  checkTerminated(settings.timeFormat, sizeof settings.timeFormat);
  checkTerminated(settings.sizeFormat, sizeof settings.sizeFormat);
  checkTerminated(settings.batchFileName, sizeof settings.batchFileName);
  checkTerminated(settings.launchCommand, sizeof settings.launchCommand);
  checkTerminated(settings.consoleTitle, sizeof settings.consoleTitle);
  checkTerminated(settings.outputMode, sizeof settings.outputMode);
  for (int i = 0; i < 9; ++i)
    checkTerminated(runParams.internalParams[i], sizeof runParams.internalParams[i]);
}

void buildForEntries(const char* entry, char* perFilePart) {
  computeEntryNames(entry, entry, 0);
  FilterTexts texts = {entryNames.extensionPlain, entryNames.nameNoExtPlain,
                       entryNames.namePlain,      entryNames.folderPlain,
                       entryNames.driveText,      entry};
  for (int n = 0; n < 3; ++n) {
    advanceCounters();
    fileInfo.computed = 0;
    buildPerFilePart(texts, perFilePart, kCommandCapacity, commandLineTable, lineCount);
    checkTerminated(perFilePart, kCommandCapacity);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetRun();
  setCurrentDirectoryCache("Z:\\work");
  directiveDialogs.askText = fakeAskText;
  directiveDialogs.chooseFile = fakeChooseFile;
  FuzzInput in = {data, size, 0};
  unsigned flags = in.byte();
  dialogFlags = flags;
  settings.iniMode = 'I';
  settings.noQuote = (flags & 4) ? 'q' : 0;
  settings.keepPercent = (flags & 8) ? 'p' : 0;

  size_t nameLength, entryLength, fileLength;
  const char* nameData = in.field(&nameLength);
  char* name = exactBuffer(nameData, nameLength, nameLength + 1);
  const char* entryData = in.field(&entryLength);
  char* entry = exactBuffer(entryData, entryLength, entryLength < 1023 ? entryLength + 1 : 1024);
  const uint8_t* fileData = in.rest(&fileLength);
  char* fileCopy = (char*)malloc(fileLength + 1);
  memcpy(fileCopy, fileData, fileLength);

  char* prePart = (char*)malloc(kPartCapacity);
  char* endPart = (char*)malloc(kPartCapacity);
  char* perFilePart = (char*)malloc(kCommandCapacity);
  FILE* file = fileLength ? fmemopen(fileCopy, fileLength, "r") : 0;
  int result = readCommand(file, (flags & 16) ? 0 : name, prePart, perFilePart, endPart);
  if (result != 1 && result != -1) abort();
  if (lineCount < -1 || lineCount >= kCommandSlots) abort();
  checkTerminated(prePart, kPartCapacity);
  checkTerminated(endPart, kPartCapacity);
  for (int i = 0; i <= lineCount; ++i) {
    checkTerminated(commandLineTable[i].text, kSlotTextCapacity);
    checkTerminated(commandLineTable[i].pattern, kSlotPatternCapacity);
  }
  checkSettings();
  if (result == 1 && entryLength > 0) buildForEntries(entry, perFilePart);
  if (file) fclose(file);
  releaseCommandLines();

  free(prePart);
  free(endPart);
  free(perFilePart);
  free(fileCopy);
  free(entry);
  free(name);
  return 0;
}
