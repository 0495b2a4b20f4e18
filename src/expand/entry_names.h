// The name parts of one list entry: the values of the path tokens.
#ifndef ZELK_EXPAND_ENTRY_NAMES_H_
#define ZELK_EXPAND_ENTRY_NAMES_H_

#include <stddef.h>

const size_t kFolderCapacity = 8192;
// A level is a piece of the folder, so at the folder's capacity every level
// fits whole: a level cut short or left empty would name another folder.
const size_t kLevelCapacity = kFolderCapacity;
const size_t kEntryNoExtCapacity = 65536;
const int kLevels = 9;

struct EntryNames {
  const char* entryPlain;   // the caller's texts, valid for the entry
  const char* entryMarked;
  size_t entryLength;       // of both entry forms
  size_t nameStart;         // offset of the name in the entry
  char driveText[2];        // the drive letter, or the empty text
  size_t folderLength;
  // Whether a path value may hold kEscapeMarker (a "$" of the entry or of
  // the current directory).
  bool valuesHoldMarker;
  char folderMarked[kFolderCapacity];
  char folderPlain[kFolderCapacity];
  // Plain forms handed to the line filters.
  const char* namePlain;
  const char* extensionPlain;
  const char* nameNoExtPlain;
  // Marked forms, the token values.
  const char* nameMarked;
  const char* extensionMarked;
  const char* nameNoExtMarked;
  // Kept apart: the name without extension points into the entry when the
  // name has no extension and into entryNoExt* when it has one.
  size_t nameNoExtLength;
  size_t entryNoExtLength;
  char entryNoExtMarked[kEntryNoExtCapacity];
  char entryNoExtPlain[kEntryNoExtCapacity];
  // The folder levels are only worked out when a text asks for one
  // (levelsComputed).
  int levelsComputed;
  char headFromEnd[kLevels][kLevelCapacity];    // "$p-1".."$p-9"
  char folderName[kLevels][kLevelCapacity];     // "$p#1".."$p#9"
  char headFromStart[kLevels][kLevelCapacity];  // "$p+1".."$p+9"
  const char* restFromEnd[kLevels];             // "$p1".."$p9"
  const char* tailFromStart[kLevels];           // "$p*1".."$p*9"
  const char* folderNoDrive;                    // "$p!"
};

extern EntryNames entryNames;

// The two forms of a trimmed entry that its parts are cut from: plain, and
// marked with every "$" hidden as kEscapeMarker so that a name holding "$n"
// is never taken for a token; in both every "%" doubled when doublePercent
// (the script's interpreter halves them). Both get the returned length and
// a terminator; each buffer holds 2 * length + 1 bytes. mayHoldSigns false
// says the entry holds neither "$" nor "%": both forms are then copies.
size_t makeEntryForms(const char* entry, size_t length, bool mayHoldSigns, bool doublePercent,
                      char* plain, char* marked);

// Splits the entry into its parts. driveLetter is 0 when it has none.
// entryPlain and entryMarked must stay valid until the next call.
void computeEntryNames(const char* entryPlain, const char* entryMarked, char driveLetter);

// Fills the level texts of the current entry unless already done.
void computeFolderLevels();

// Replaces the path tokens of text in their fixed order (limit 65535).
void replacePathTokens(char* text);

// The rows of that order, for passes that find the tokens themselves: the
// token of a row, and its value for the current entry with its length
// (worked out here, without a walk of the value where the parts know it).
const int kPathRowCount = 53;
const char* pathRowToken(int row);
const char* pathRowValue(int row, size_t* length);

// The current directory is read once per run (entryIndex 0 starts a run),
// at the first entry without a folder, and kept. Passing a text sets the
// kept value; passing null makes the next such entry read it again.
void setCurrentDirectoryCache(const char* directory);

#endif  // ZELK_EXPAND_ENTRY_NAMES_H_
