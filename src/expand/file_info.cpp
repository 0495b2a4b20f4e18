// The status of the current entry's file or folder, asked for at most once
// per entry, and the "$#" tokens made from it.
#include "expand/file_info.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "common/run_state.h"
#include "expand/substitute.h"
#include "platform/platform.h"

FileInfo fileInfo;

namespace {

const size_t kPassLimit = 65535;
// The time texts hold at most 49 characters whatever the slot's size.
const size_t kTimeTextCapacity = 50;

const unsigned kModeDirectory = 0x4000;
const unsigned kModeFifo = 0x1000;
const unsigned kModeCharDevice = 0x2000;
const unsigned kModeRegular = 0x8000;
const unsigned kModeOwnerRead = 0x100;
const unsigned kModeOwnerWrite = 0x80;
const unsigned kModeOwnerExecute = 0x40;

void formatTime(int64_t t, char* out) {
  struct tm local;
  if (platformLocalTime(t, &local) != 0) return;
  // strftime leaves the buffer undefined when the text does not fit.
  if (strftime(out, kTimeTextCapacity, settings.timeFormat, &local) == 0) out[0] = 0;
}

const char* typeText(const PlatformFileStatus& status) {
  if (status.mode & kModeDirectory) return "Folder";
  if (status.mode & kModeFifo) return "PIPE";
  if (status.mode & kModeCharDevice) return "Device File";
  if (status.mode & kModeRegular) {
    // What the C runtime reports for a device opened by name ("nul").
    if (status.accessTime == -1 && status.modifyTime == -1 && status.changeTime == -1 &&
        status.size == 0)
      return "Device File";
    return "Regular File";
  }
  return "????";
}

// The size in the user's "%.Ng" format. MinGW's own printf is used so that
// the exponent has two digits (1.43051e-06) as on every other platform; the
// old C runtime prints three.
void formatScaledSize(double size, char* out) {
#ifdef __MINGW32__
  __mingw_snprintf(out, kFileInfoSlotCapacity, settings.sizeFormat, size);
#else
  snprintf(out, kFileInfoSlotCapacity, settings.sizeFormat, size);
#endif
  if (settings.decimalComma) {
    char* point = strchr(out, '.');
    if (point) *point = ',';
  }
}

}  // namespace

void fetchFileInfo(const char* path) {
  for (int i = 0; i < kFileInfoSlots; ++i) fileInfo.slots[i][0] = 0;
  fileInfo.size = 0;
  fileInfo.computed = 1;

  PlatformFileStatus status;
  if (platformStat(path, &status) != 0) {
    strcpy(fileInfo.slots[kTypeText], "Not in file system");
    return;
  }
  formatTime(status.accessTime, fileInfo.slots[kAccessTime]);
  formatTime(status.modifyTime, fileInfo.slots[kModifyTime]);
  // The creation slot gets the status record's third time: the creation
  // time on Windows, the change time where there is none.
  formatTime(status.changeTime, fileInfo.slots[kCreateTime]);
  strcpy(fileInfo.slots[kTypeText], typeText(status));
  snprintf(fileInfo.slots[kPermissions], kFileInfoSlotCapacity, "%c%c%c",
           status.mode & kModeOwnerRead ? 'R' : '-', status.mode & kModeOwnerWrite ? 'W' : '-',
           status.mode & kModeOwnerExecute ? 'X' : '-');

  int64_t size = status.size;
  if (size < 0) size = platformSizeBySeek(path);
  fileInfo.size = (double)size;
  snprintf(fileInfo.slots[kExactSize], kFileInfoSlotCapacity, "%" PRId64, size);
}

void replaceFileInfoTokens(char* text, const char* path) {
  if (!fileInfo.computed) fetchFileInfo(path);
  replaceAllLimited(text, "$#a", fileInfo.slots[kAccessTime], kPassLimit);
  replaceAllLimited(text, "$#m", fileInfo.slots[kModifyTime], kPassLimit);
  replaceAllLimited(text, "$#c", fileInfo.slots[kCreateTime], kPassLimit);
  replaceAllLimited(text, "$#T", fileInfo.slots[kTypeText], kPassLimit);
  replaceAllLimited(text, "$#A", fileInfo.slots[kPermissions], kPassLimit);

  // Each unit divides the size once more, in place: "$#SK" is the size
  // divided once, "$#SG" three times.
  static const char* const kUnitTokens[] = {"$#Sb", "$#SK", "$#SM", "$#SG"};
  char* scratch = fileInfo.slots[kScaledScratch];
  for (const char* token : kUnitTokens) {
    // Formatting a double costs far more than looking for its token.
    if (strstr(text, token)) {
      formatScaledSize(fileInfo.size, scratch);
      replaceAllLimited(text, token, scratch, kPassLimit);
    }
    fileInfo.size /= settings.sizeDivisor;
  }
  replaceAllLimited(text, "$#S", fileInfo.slots[kExactSize], kPassLimit);
}
