// The name parts of one list entry: the values of the path tokens.
#ifndef ZELK_DRIVER_ENTRY_NAMES_H_
#define ZELK_DRIVER_ENTRY_NAMES_H_

#include <stddef.h>

const size_t kFolderCapacity = 8192;
const size_t kLevelCapacity = 1024;

struct EntryNames {
  const char* entryPlain;   // the caller's texts, valid for the entry
  const char* entryMarked;
  char driveText[2];        // the drive letter, or the empty text
  char folderMarked[kFolderCapacity];
  char folderPlain[kFolderCapacity];
  // Plain forms handed to the line filters.
  const char* namePlain;
  const char* extensionPlain;
  const char* nameNoExtPlain;
  // Marked forms, the token values (see entry_names.cpp for the rest).
  const char* nameMarked;
  const char* extensionMarked;
  const char* nameNoExtMarked;
  char entryNoExtMarked[65536];
  char entryNoExtPlain[65536];
  char headFromEnd[9][kLevelCapacity];    // "$p-1".."$p-9"
  char folderName[9][kLevelCapacity];     // "$p#1".."$p#9"
  char headFromStart[9][kLevelCapacity];  // "$p+1".."$p+9"
  const char* restFromEnd[9];             // "$p1".."$p9"
  const char* tailFromStart[9];           // "$p*1".."$p*9"
};

extern EntryNames entryNames;

// Splits the entry into its parts. driveLetter is 0 when it has none.
void computeEntryNames(const char* entryPlain, const char* entryMarked, char driveLetter);

// Replaces the path tokens of text in their fixed order (limit 65535).
void replacePathTokens(char* text);

#endif  // ZELK_DRIVER_ENTRY_NAMES_H_
