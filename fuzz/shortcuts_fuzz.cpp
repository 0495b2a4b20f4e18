// libFuzzer target for the per-entry pass's shortcuts: expandForEntry
// decides from a walk over the text which stages run (parameters, path,
// counters, file information, plug-in) and which rows of a stage can match
// at all, and skips the rest. This target expands the same template for the
// same entry twice, once with those shortcuts and once with
// settings.noShortcuts set (every stage and every row runs), and aborts
// when the two texts differ in any byte.
//
// The pass prepares a template once and reuses it while the text stays the
// same, so each input expands its template for two entries in a row: the
// second finds the template the first prepared, with values of other
// lengths (and an entry index one further on). The prepared form of the
// previous input stays behind too, so a stale one would show.
//
// The values are chosen to reach the cases the shortcuts reason about:
// parameters and internal parameters may hold "$" (a value ending in "$"
// joins the token after it), entries may hold "$" and "%", and a stand-in
// plug-in answers with "$" and "%" too.
//
// Input: 7 header bytes (flags, counterStart, counterStep), then
// NUL-separated fields: the template, the entry line, "$1".."$9", "$*",
// "$_1".."$_9", the program path and folder, the second entry line (the
// first one again when it is missing or not a line the list reader passes).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/run_state.h"
#include "driver/run.h"
#include "expand/entry_names.h"
#include "expand/entry_pass.h"
#include "expand/file_info.h"
#include "expand/plugin_bridge.h"
#include "expand/substitute.h"
#include "fuzz/fuzz_input.h"

namespace {

// Answers "<expression|file>" with a "$" and a "%" in it, so that the
// value's marking and percent doubling take part in the comparison.
int ZELK_STDCALL answerFormatted(char* fileName, char* expression, char* result,
                                 int resultSize) {
  snprintf(result, (size_t)resultSize, "<%s|%s>$%%", expression, fileName);
  return 0;
}

int ZELK_STDCALL answerColumn(char* fileName, int fieldIndex, int, void* fieldValue,
                              int maxLen, int) {
  snprintf((char*)fieldValue, (size_t)maxLen, "$col%d:%s", fieldIndex, fileName);
  return 0;
}

char paramTexts[10][kParamCapacity];

void fillParameters(FuzzInput* in) {
  for (int i = 1; i <= 9; ++i) {
    in->copyField(paramTexts[i], sizeof paramTexts[i]);
    runParams.commandParams[i] = paramTexts[i];
  }
  in->copyField(runParams.allParams, sizeof runParams.allParams);
  for (int i = 0; i < 9; ++i)
    in->copyField(runParams.internalParams[i], sizeof runParams.internalParams[i]);
  in->copyField(startupValues.programPath, sizeof startupValues.programPath);
  in->copyField(startupValues.programFolder, sizeof startupValues.programFolder);
}

char driveLetterOf(const char* entry) {
  unsigned char first = (unsigned char)entry[0];
  bool isLetter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return isLetter && entry[1] == ':' && entry[2] != 0 ? (char)first : 0;
}

// An entry as the list reader hands it over: at most 1023 characters, not
// empty, no control character (such lines are skipped before the pass).
bool acceptableEntry(const char* entry, size_t length) {
  if (length == 0 || length > (size_t)kListLineLimit) return false;
  for (size_t i = 0; i < length; ++i)
    if ((unsigned char)entry[i] < 32) return false;
  return true;
}

void expandOnce(char* out, const char* perFilePart, size_t templateLength,
                const char* entryLine, char noShortcuts) {
  settings.noShortcuts = noShortcuts;
  fileInfo.computed = 0;
  memcpy(out, perFilePart, templateLength + 1);
  size_t length = expandForEntry(out, entryLine);
  settings.noShortcuts = 0;
  // The batch writer writes as many bytes as the pass says the text holds.
  if (length != strlen(out)) {
    fprintf(stderr, "length %zu for a text of %zu bytes: %s\n", length, strlen(out), out);
    abort();
  }
}

// The next entry of the run: its forms and name parts, then the pass with
// and without the shortcuts, which must give the same bytes.
void expandAndCompare(const char* perFilePart, size_t templateLength, const char* entryLine,
                      size_t entryLength, char* withShortcuts, char* everyRow) {
  // The run's entry forms: "$" hidden as the marker in the marked form, "%"
  // doubled in both unless keepPercent.
  char* entryPlain = (char*)malloc(kScratchCapacity);
  char* entryMarked = (char*)malloc(kEntryMarkedCapacity);
  memcpy(entryPlain, entryLine, entryLength + 1);
  memcpy(entryMarked, entryLine, entryLength + 1);
  const char marker[] = {kEscapeMarker, 0};
  replaceAllLimited(entryMarked, "$", marker, kEntryMarkedCapacity);
  if (!settings.keepPercent) {
    replaceAll(entryPlain, kScratchCapacity, "%", "%%");
    replaceAll(entryMarked, kEntryMarkedCapacity, "%", "%%");
  }
  advanceCounters();
  computeEntryNames(entryPlain, entryMarked, driveLetterOf(entryPlain));

  expandOnce(withShortcuts, perFilePart, templateLength, entryLine, 0);
  expandOnce(everyRow, perFilePart, templateLength, entryLine, 1);
  if (strcmp(withShortcuts, everyRow) != 0) {
    fprintf(stderr, "entry %s\nshortcuts: %s\nevery row: %s\n", entryLine, withShortcuts,
            everyRow);
    abort();
  }
  free(entryPlain);
  free(entryMarked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetRun();
  installPluginEntryPoints(answerFormatted, answerColumn);
  FuzzInput in = {data, size, 0};
  unsigned flags = in.byte();
  settings.keepPercent = (flags & 1) ? 'Q' : 0;
  settings.iniMode = (flags & 2) ? 'I' : 0;
  settings.counterStart = (int32_t)(in.u16() | (in.u16() << 16));
  settings.counterStep = (int32_t)(int16_t)in.u16();

  size_t templateLength, entryLength;
  const char* templateData = in.field(&templateLength);
  const char* entryData = in.field(&entryLength);
  if (!acceptableEntry(entryData, entryLength)) return 0;
  fillParameters(&in);

  char* perFilePart = exactBuffer(templateData, templateLength, kCommandCapacity);
  templateLength = strlen(perFilePart);
  char* entryLine = exactBuffer(entryData, entryLength, kListLineCapacity);
  char* withShortcuts = (char*)malloc(kCommandCapacity);
  char* everyRow = (char*)malloc(kCommandCapacity);

  // A run that did not start at entry 0 keeps its current directory, so a
  // fixed one stands in for the real one.
  counters.entryIndex = (int32_t)(flags >> 4);
  setCurrentDirectoryCache("Z:\\work");
  expandAndCompare(perFilePart, templateLength, entryLine, entryLength, withShortcuts, everyRow);

  size_t secondLength;
  const char* secondData = in.field(&secondLength);
  char* secondLine = acceptableEntry(secondData, secondLength)
                         ? exactBuffer(secondData, secondLength, kListLineCapacity)
                         : exactBuffer(entryData, entryLength, kListLineCapacity);
  expandAndCompare(perFilePart, templateLength, secondLine, strlen(secondLine), withShortcuts,
                   everyRow);
  free(secondLine);

  releasePlugin();
  free(perFilePart);
  free(entryLine);
  free(withShortcuts);
  free(everyRow);
  return 0;
}
