// libFuzzer target for the command line: wantsUsage, readOptions and
// collectParameters on a random argument vector, then the encoded template
// built from the words after the list file (buildEncodedTemplate) with its
// parts in buffers of exactly their capacities. Each argument lives in a
// buffer of its own length, since collectParameters edits them in place.
//
// Input: NUL-separated arguments (argv[0] is fixed).
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "common/run_state.h"
#include "driver/encoded_template.h"
#include "driver/options.h"
#include "driver/run.h"
#include "fuzz/fuzz_input.h"

namespace {

const int kArgumentLimit = 64;

void checkTerminated(const char* text, size_t capacity) {
  if (strnlen(text, capacity) == capacity) abort();
}

void buildTemplate(char** words, int count) {
  TemplateParts parts = {(char*)malloc(kPartCapacity),    (char*)malloc(kCommandCapacity),
                         (char*)malloc(kPartCapacity),    (char*)malloc(kCommandCapacity),
                         (char*)malloc(kScratchCapacity), 0, 0};
  parts.prePart[0] = parts.perFilePart[0] = parts.endPart[0] = 0;
  int result = buildEncodedTemplate(words, count, &parts);
  if (result != 0 && result != -1) abort();
  checkTerminated(parts.prePart, kPartCapacity);
  checkTerminated(parts.perFilePart, kCommandCapacity);
  checkTerminated(parts.endPart, kPartCapacity);
  free(parts.prePart);
  free(parts.perFilePart);
  free(parts.endPart);
  free(parts.assembled);
  free(parts.wordBuffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetRun();
  FuzzInput in = {data, size, 0};
  char* argv[kArgumentLimit + 1];
  int argc = 0;
  argv[argc++] = exactBuffer("zelk", 4, 5);
  while (in.pos < in.size && argc < kArgumentLimit) {
    size_t length;
    const char* text = in.field(&length);
    argv[argc++] = exactBuffer(text, length, length + 1);
  }
  argv[argc] = 0;

  if (!wantsUsage(argc, argv)) {
    int listIndex = readOptions(argc, argv);
    if (listIndex != -1 && (listIndex < 1 || listIndex > 3)) abort();
    checkTerminated(settings.definitionFileName, sizeof settings.definitionFileName);
    if (listIndex > 0 && settings.iniMode) {
      if (collectParameters(argc, argv, listIndex) == 0) {
        for (int slot = 1; slot <= 9; ++slot)
          if (!runParams.commandParams[slot]) abort();
      }
      checkTerminated(runParams.allParams, sizeof runParams.allParams);
    } else if (listIndex > 0) {
      int first = listIndex + 1;
      buildTemplate(argv + first, first < argc ? argc - first : 0);
    }
  }
  for (int i = 0; i < argc; ++i) free(argv[i]);
  return 0;
}
