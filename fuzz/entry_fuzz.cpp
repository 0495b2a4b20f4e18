// libFuzzer target for one list entry's way from the list file to the text
// written: readListLine and trimListLine on a random list, the entry forms,
// computeEntryNames with the folder levels and replacePathTokens, and the
// whole per-entry pass expandForEntry over a random template. Every buffer
// is allocated at exactly the capacity the run gives it.
//
// Input: 9 header bytes (flags, counterStart, counterStep), then the
// template and a current directory as NUL-separated fields, then the list
// file's bytes (NUL bytes included).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/run_state.h"
#include "driver/list_reader.h"
#include "driver/run.h"
#include "expand/entry_names.h"
#include "expand/entry_pass.h"
#include "expand/file_info.h"
#include "expand/substitute.h"
#include "fuzz/fuzz_input.h"

namespace {

// Enough entries to reach the counters' wide values and the kept current
// directory; more only slows the target down.
const int kEntryLimit = 64;

struct Buffers {
  char* listLine;      // kListLineCapacity
  char* entryPlain;    // kScratchCapacity
  char* entryMarked;   // kEntryMarkedCapacity
  char* perFilePart;   // kCommandCapacity
  char* commandBuffer; // kCommandCapacity
};

void checkTerminated(const char* text, size_t capacity) {
  if (strnlen(text, capacity) == capacity) abort();
}

// The entry forms by replacement: "$" hidden as the marker in the marked
// form, "%" doubled in both unless keepPercent.
void makeReferenceForms(const Buffers& b, const char* entryLine, size_t length) {
  memcpy(b.entryPlain, entryLine, length + 1);
  memcpy(b.entryMarked, entryLine, length + 1);
  const char marker[] = {kEscapeMarker, 0};
  replaceAllLimited(b.entryMarked, "$", marker, kEntryMarkedCapacity);
  if (!settings.keepPercent) {
    replaceAll(b.entryPlain, kScratchCapacity, "%", "%%");
    replaceAll(b.entryMarked, kEntryMarkedCapacity, "%", "%%");
  }
  if (strlen(b.entryPlain) != strlen(b.entryMarked)) abort();
}

// The run's one-walk forms must be the replacements' bytes, in buffers of
// exactly the room they are given; without a sign, the plain copies too.
void checkEntryForms(const Buffers& b, const char* entryLine, size_t length) {
  char* plain = (char*)malloc(2 * length + 1);
  char* marked = (char*)malloc(2 * length + 1);
  bool hasSign = memchr(entryLine, '$', length) || memchr(entryLine, '%', length);
  for (int mayHoldSigns = hasSign; mayHoldSigns <= 1; ++mayHoldSigns) {
    size_t made = makeEntryForms(entryLine, length, mayHoldSigns, !settings.keepPercent, plain,
                                 marked);
    if (made != strlen(b.entryPlain) || strcmp(plain, b.entryPlain) != 0 ||
        strcmp(marked, b.entryMarked) != 0)
      abort();
  }
  free(plain);
  free(marked);
}

// What the reader says of the line it gave: its length, and the kinds of
// byte in its text (without the line feed) as a byte-by-byte walk finds them.
void checkLineFacts(const ListReader& reader, const char* line) {
  size_t length = reader.lineLength;
  if (line[length] != 0) abort();
  if (!(reader.lineBytes & kLineHasControl) && strlen(line) != length) abort();
  size_t text = length > 0 && line[length - 1] == '\n' ? length - 1 : length;
  if (reader.lineBytes != listLineBytesByTable(line, text)) abort();
  if (listLineBytes(line, text) != reader.lineBytes) abort();
}

char driveLetterOf(const char* entry) {
  unsigned char first = (unsigned char)entry[0];
  bool isLetter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return isLetter && entry[1] == ':' && entry[2] != 0 ? (char)first : 0;
}

void processEntry(const Buffers& b, char* entryLine, size_t length, unsigned flags) {
  if (length > (size_t)kListLineLimit) abort();
  makeReferenceForms(b, entryLine, length);
  checkEntryForms(b, entryLine, length);
  advanceCounters();
  computeEntryNames(b.entryPlain, b.entryMarked, driveLetterOf(b.entryPlain));
  if (flags & 16) computeFolderLevels();
  // The prepared templates copy each value by the length given with it.
  for (int row = 0; row < kPathRowCount; ++row) {
    size_t valueLength;
    const char* value = pathRowValue(row, &valueLength);
    if (valueLength != strlen(value)) abort();
  }
  fileInfo.computed = 0;
  size_t templateLength = strlen(b.perFilePart);
  memcpy(b.commandBuffer, b.perFilePart, templateLength + 1);
  if (flags & 32) {
    replacePathTokens(b.commandBuffer);
    checkTerminated(b.commandBuffer, kCommandCapacity);
  }
  expandForEntry(b.commandBuffer, entryLine);
  checkTerminated(b.commandBuffer, kCommandCapacity);
  if (strchr(b.commandBuffer, kEscapeMarker)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetRun();
  FuzzInput in = {data, size, 0};
  unsigned flags = in.byte();
  settings.keepPercent = (flags & 1) ? 'p' : 0;
  settings.iniMode = (flags & 2) ? 'I' : 0;
  settings.counterStart = (int32_t)(in.u16() | (in.u16() << 16));
  settings.counterStep = (int32_t)(int16_t)in.u16();

  Buffers b;
  size_t templateLength, cwdLength;
  const char* templateData = in.field(&templateLength);
  b.perFilePart = exactBuffer(templateData, templateLength, kCommandCapacity);
  const char* cwdData = in.field(&cwdLength);
  // The current directory is kept across the entries of a run that did not
  // start at entry 0, so a random one can stand in for it.
  if (flags & 4) {
    char* cwd = exactBuffer(cwdData, cwdLength, kFolderCapacity + 64);
    counters.entryIndex = 7;
    setCurrentDirectoryCache(cwd);
    free(cwd);
  } else {
    setCurrentDirectoryCache("Z:\\work");
    counters.entryIndex = 7;
  }

  size_t listLength;
  const uint8_t* listData = in.rest(&listLength);
  b.listLine = (char*)malloc(kListLineCapacity);
  b.entryPlain = (char*)malloc(kScratchCapacity);
  b.entryMarked = (char*)malloc(kEntryMarkedCapacity);
  b.commandBuffer = (char*)malloc(kCommandCapacity);
  char* listCopy = (char*)malloc(listLength + 1);
  memcpy(listCopy, listData, listLength);
  FILE* list = listLength ? fmemopen(listCopy, listLength, "r") : 0;
  if (list) {
    static ListReader reader;
    openListReader(&reader, list);
    int entries = 0;
    ListLineResult result;
    while (entries < kEntryLimit && (result = readListLine(&reader, b.listLine)) != kListEnd) {
      if (result == kListLineTooLong) continue;
      // At most the limit's characters, a line feed and the terminator.
      checkTerminated(b.listLine, kListLineLimit + 2);
      checkLineFacts(reader, b.listLine);
      char* entryLine = 0;
      size_t length = trimListLine(b.listLine, &entryLine);
      if (entryLine < b.listLine || entryLine + length >= b.listLine + kListLineCapacity) abort();
      if (length != strlen(entryLine)) abort();
      // The run skips the entry check for a line without a control byte or
      // a sign: the check must find nothing there.
      if (!(reader.lineBytes & (kLineHasControl | kLineHasSign)) &&
          checkListEntry(entryLine, length, 1252) != kEntrySound)
        abort();
      if (length == 0) continue;
      processEntry(b, entryLine, length, flags);
      ++entries;
    }
    fclose(list);
  }
  free(listCopy);
  free(b.listLine);
  free(b.entryPlain);
  free(b.entryMarked);
  free(b.commandBuffer);
  free(b.perFilePart);
  return 0;
}
