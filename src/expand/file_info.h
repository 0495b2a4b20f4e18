// File information of the current entry, fetched lazily at most once.
#ifndef ZELK_EXPAND_FILE_INFO_H_
#define ZELK_EXPAND_FILE_INFO_H_

#include <stdint.h>

enum FileInfoSlot {
  kAccessTime, kModifyTime, kCreateTime, kTypeText, kPermissions, kExactSize,
  kScaledScratch, kFileInfoSlots = 10
};
const int kFileInfoSlotCapacity = 100;

struct FileInfo {
  int32_t computed;  // set when the record describes the current entry
  double size;
  char slots[kFileInfoSlots][kFileInfoSlotCapacity];
};

extern FileInfo fileInfo;

// Fills fileInfo for path (the trimmed list line) and sets computed.
void fetchFileInfo(const char* path);

// The "$#" group of the per-entry pass; fetches first when not computed.
void replaceFileInfoTokens(char* text, const char* path);

#endif  // ZELK_EXPAND_FILE_INFO_H_
