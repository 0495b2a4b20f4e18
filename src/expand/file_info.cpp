// Placeholder until file information lands.
#include "expand/file_info.h"

#include <string.h>

FileInfo fileInfo;

void fetchFileInfo(const char*) {
  memset(&fileInfo, 0, sizeof fileInfo);
  fileInfo.computed = 1;
}

void replaceFileInfoTokens(char*, const char*) {}
