// Splitting a list entry into the parts its path tokens stand for. This runs
// once per entry (a list can hold a million), so nothing here allocates or
// clears whole buffers: every copy is only as long as the text it copies, and
// the eighteen level texts are only made when a text uses a level token.
//
// Inside: the entry's length, its last backslash and the last "." after it
// place the parts; they are offsets into the entry (name, extension) or
// short copies (folder, entry without extension), and their lengths are
// kept so that a prepared template copies a value without measuring it. The path
// token table (kPathRows) is the one statement of which token means which
// part and in which order they are replaced: the row-by-row replacement
// here and the prepared templates of the per-entry pass both read it.
#include "expand/entry_names.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/byte_runs.h"
#include "common/run_state.h"
#include "common/text.h"
#include "expand/substitute.h"
#include "platform/platform.h"

EntryNames entryNames;

namespace {

const size_t kPassLimit = 65535;

// The current directory does not change while the list is read, so it is
// read at the first entry without a folder and kept for the run, in both
// forms.
int cwdCached;
size_t cwdLength;
char cwdPlain[kFolderCapacity];
char cwdMarked[kFolderCapacity];
bool cwdHasMarker;

// The path tokens in the order the per-entry pass replaces them. Every
// longer "$p" form comes before "$p", so "$p1" is always the level token.
// Both the row-by-row replacement below and the prepared templates of the
// per-entry pass read this one table.
enum PathValue {
  kWholeEntry, kName, kFolderNoDrive, kRestFromEnd, kHeadFromEnd, kHeadFromStart,
  kTailFromStart, kFolderNameAt, kFolder, kDrive, kEntryNoExt, kNameNoExt, kExtension
};

struct PathRow {
  const char* token;
  PathValue value;
  int level;  // 0-based, for the level families
};

#define ZELK_LEVEL_ROWS(prefix, value)                                                   \
  {prefix "1", value, 0}, {prefix "2", value, 1}, {prefix "3", value, 2},               \
      {prefix "4", value, 3}, {prefix "5", value, 4}, {prefix "6", value, 5},           \
      {prefix "7", value, 6}, {prefix "8", value, 7}, {prefix "9", value, 8}

const PathRow kPathRows[] = {
    {"$f", kWholeEntry, 0},
    {"$n", kName, 0},
    {"$p!", kFolderNoDrive, 0},
    ZELK_LEVEL_ROWS("$p", kRestFromEnd),
    ZELK_LEVEL_ROWS("$p-", kHeadFromEnd),
    ZELK_LEVEL_ROWS("$p+", kHeadFromStart),
    ZELK_LEVEL_ROWS("$p*", kTailFromStart),
    ZELK_LEVEL_ROWS("$p#", kFolderNameAt),
    {"$p", kFolder, 0},
    {"$v", kDrive, 0},
    {"$x", kEntryNoExt, 0},
    {"$z", kNameNoExt, 0},
    {"$e", kExtension, 0},
};
#undef ZELK_LEVEL_ROWS
static_assert(sizeof kPathRows / sizeof kPathRows[0] == kPathRowCount, "53 path rows");

void readCurrentDirectory() {
  platformGetCwd(cwdPlain, sizeof cwdPlain);
  cwdLength = strlen(cwdPlain);
  for (size_t i = 0; i <= cwdLength; ++i)
    cwdMarked[i] = cwdPlain[i] == '$' ? kEscapeMarker : cwdPlain[i];
  cwdHasMarker = memchr(cwdMarked, kEscapeMarker, cwdLength) != 0;
  cwdCached = 1;
}

void useCurrentDirectory() {
  if (!cwdCached) readCurrentDirectory();
  memcpy(entryNames.folderMarked, cwdMarked, cwdLength + 1);
  memcpy(entryNames.folderPlain, cwdPlain, cwdLength + 1);
  entryNames.folderLength = cwdLength;
}

// dot: the last "." of the name, or null.
void splitExtension(const char* plain, const char* marked, size_t length, size_t nameStart,
                    int hasFolder, const char* dot) {
  EntryNames& e = entryNames;
  size_t dotAt = dot ? (size_t)(dot - marked) : length;
  if (settings.debugMode) printf("%s %s\n", "[DEBUG] get extension: ", plain + dotAt);

  // A "." that opens the whole entry (".profile") starts no extension.
  if (dot && dotAt > 0) {
    e.extensionMarked = marked + dotAt + 1;
    e.extensionPlain = plain + dotAt + 1;
    copyBytes(e.entryNoExtMarked, kEntryNoExtCapacity, marked, dotAt);
    copyBytes(e.entryNoExtPlain, kEntryNoExtCapacity, plain, dotAt);
    e.entryNoExtLength = dotAt;
    size_t nameNoExtStart = hasFolder ? nameStart : 0;
    e.nameNoExtMarked = e.entryNoExtMarked + nameNoExtStart;
    e.nameNoExtPlain = e.entryNoExtPlain + nameNoExtStart;
    e.nameNoExtLength = dotAt - nameNoExtStart;
  } else {
    e.extensionMarked = marked + length;
    e.extensionPlain = plain + length;
    copyBytes(e.entryNoExtMarked, kEntryNoExtCapacity, marked, length);
    copyBytes(e.entryNoExtPlain, kEntryNoExtCapacity, plain, length);
    e.entryNoExtLength = length;
    e.nameNoExtMarked = e.nameMarked;
    e.nameNoExtPlain = e.namePlain;
    e.nameNoExtLength = length - nameStart;
  }
  if (settings.debugMode) printf("%s %s\n", "[DEBUG] get short filename: ", e.nameNoExtPlain);
}

// The text of folder up to, not including, the backslash at or after from.
void copyFolderName(char* out, const char* folder, size_t from) {
  const char* end = strchr(folder + from, '\\');
  size_t length = end ? (size_t)(end - folder) - from : entryNames.folderLength - from;
  copyBytes(out, kLevelCapacity, folder + from, length);
}

// What computeEntryNames needs to know of an entry before it splits it.
struct EntryShape {
  size_t length;
  const char* lastSlash;  // the last backslash, or null
  const char* lastDot;    // the last ".", or null
  bool marker;            // holds kEscapeMarker
};

#if defined(__SSE2__)
#if defined(__GNUC__)
#define ZELK_WHOLE_BLOCK_READS __attribute__((no_sanitize_address))
#else
#define ZELK_WHOLE_BLOCK_READS
#endif
// One walk in aligned 16-byte blocks instead of strlen, two strrchr and a
// memchr: some C runtimes (msvcrt) take each of those a byte per step. An
// aligned block never crosses a page, so the bytes read past the
// terminator inside the last one are harmless (the sanitizer is told so).
ZELK_WHOLE_BLOCK_READS EntryShape measureEntry(const char* entry) {
  EntryShape shape = {0, 0, 0, false};
  const __m128i zero = _mm_setzero_si128();
  const __m128i slash = _mm_set1_epi8('\\');
  const __m128i dot = _mm_set1_epi8('.');
  const __m128i marker = _mm_set1_epi8(kEscapeMarker);
  uintptr_t skew = (uintptr_t)entry & 15;
  const char* block = entry - skew;
  unsigned inFront = ~0u << skew;  // bytes of the first block before entry
  for (;; block += 16, inFront = ~0u) {
    __m128i bytes = _mm_load_si128((const __m128i*)block);
    unsigned ends = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)) & inFront;
    // Bytes from the terminator on do not count.
    unsigned valid = ends ? inFront & ((ends & (0u - ends)) - 1) : inFront;
    unsigned slashes = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, slash)) & valid;
    unsigned dots = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, dot)) & valid;
    unsigned markers = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, marker)) & valid;
    if (slashes) shape.lastSlash = block + 31 - __builtin_clz(slashes);
    if (dots) shape.lastDot = block + 31 - __builtin_clz(dots);
    if (markers) shape.marker = true;
    if (ends) {
      shape.length = (size_t)(block + __builtin_ctz(ends) - entry);
      return shape;
    }
  }
}
#else
// One walk a byte at a time: the C runtime's strlen, strrchr and memchr
// would each walk the entry again, a call per entry each.
EntryShape measureEntry(const char* entry) {
  EntryShape shape = {0, 0, 0, false};
  const char* at = entry;
  for (; *at; ++at) {
    if (*at == '\\') shape.lastSlash = at;
    else if (*at == '.') shape.lastDot = at;
    else if (*at == kEscapeMarker) shape.marker = true;
  }
  shape.length = (size_t)(at - entry);
  return shape;
}
#endif

// In a double-byte ANSI code page the last "\" byte may be half of a letter
// (see isTrailByte). Only when the byte before it could lead such a letter
// are the characters walked, to find the last "\" that is one; the letter
// stays in the name.
const char* lastSeparator(const char* entry, const char* lastSlash) {
  if (!lastSlash || lastSlash == entry || (unsigned char)lastSlash[-1] < 0x80 ||
      settings.listEncoding != kEncodingAnsi)
    return lastSlash;
  unsigned codePage = platformGetACP();
  if (!platformIsLeadByte(codePage, (unsigned char)lastSlash[-1])) return lastSlash;
  size_t at = (size_t)(lastSlash - entry);
  while (isTrailByte(entry, entry + at, codePage)) {
    do {
      if (at == 0) return 0;
      --at;
    } while (entry[at] != '\\');
  }
  return entry + at;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the root that folder starts with: "X:\" (or "X:", the drive's
// current folder), "\\server\share\", "\\?\X:\" or "\\?\UNC\server\share\";
// the whole folder when it ends inside its root, 0 when it has none ("dir\",
// "\dir\"). No level value reaches above the root: "\\server\" or "\" alone
// would name folders the entry is not in.
size_t folderRootLength(const char* folder) {
  if (isAsciiLetter(folder[0]) && folder[1] == ':') return folder[2] == '\\' ? 3 : 2;
  if (folder[0] != '\\' || folder[1] != '\\') return 0;
  int separators = 4;
  if ((folder[2] == '?' || folder[2] == '.') && folder[3] == '\\') {
    const char* unc = folder + 4;
    if ((unc[0] | 0x20) == 'u' && (unc[1] | 0x20) == 'n' && (unc[2] | 0x20) == 'c' &&
        unc[3] == '\\')
      separators = 6;
  }
  size_t folderLength = entryNames.folderLength;
  for (size_t i = 0; i < folderLength; ++i)
    if (folder[i] == '\\' && --separators == 0) return i + 1;
  return folderLength;
}

void computeLevelsFromEnd() {
  EntryNames& e = entryNames;
  const char* folder = e.folderMarked;
  size_t root = folderRootLength(folder);
  // The search stops at the root's last character; a folder without a root
  // is searched to its start.
  long lowest = root ? (long)root - 1 : 0;
  // The last character (a folder part's own final backslash) is never
  // looked at.
  long q = (long)e.folderLength - 2;
  for (int k = 0; k < kLevels; ++k) {
    int found = 0;
    for (; q >= lowest; --q) {
      if (folder[q] == '\\') {
        found = 1;
        break;
      }
    }
    if (found) {
      e.restFromEnd[k] = folder + q + 1;
      copyBytes(e.headFromEnd[k], kLevelCapacity, folder, (size_t)q + 1);
      copyFolderName(e.folderName[k], folder, (size_t)q + 1);
      // Without a root, a backslash at position 0 ("\dir\") is found
      // again by every remaining level.
      if (q > 0 || root) --q;
    } else {
      e.restFromEnd[k] = folder;
      // Past the top the head is the root itself; a folder without a root
      // repeats its last head (none at the first level).
      if (root) {
        copyBytes(e.headFromEnd[k], kLevelCapacity, folder, root);
      } else if (k == 0) {
        e.headFromEnd[0][0] = 0;
      } else {
        strcpy(e.headFromEnd[k], e.headFromEnd[k - 1]);
      }
      copyFolderName(e.folderName[k], folder, 0);
    }
    if (settings.debugMode) {
      printf("%s %i %s\n\t%s\n\t%s\n", "[DEBUG] get paths : ", k, e.restFromEnd[k],
             e.headFromEnd[k], e.folderPlain);
    }
  }
}

void computeLevelsFromStart() {
  EntryNames& e = entryNames;
  const char* folder = e.folderMarked;
  // Levels are counted from the root's own backslash.
  size_t root = folderRootLength(folder);
  const char* first = strchr(folder + (root ? root - 1 : 0), '\\');
  const char* next = first ? strchr(first + 1, '\\') : 0;
  for (int k = 0; k < kLevels; ++k) {
    if (next) {
      copyBytes(e.headFromStart[k], kLevelCapacity, folder, (size_t)(next - folder) + 1);
      e.tailFromStart[k] = next;
      next = strchr(next + 1, '\\');
    } else {
      copyBytes(e.headFromStart[k], kLevelCapacity, folder, e.folderLength);
      e.tailFromStart[k] = folder + e.folderLength;
    }
  }
}

// Which path rows can match, from one walk over the text, made before any
// row runs: the bytes that follow a "$", and those that follow a "$p". The
// path values carry their "$" as the marker, so no value brings a "$" of
// its own; when the text holds a "$$" (a parameter value ending in "$"
// makes one), every row runs.
// This is not the same as running the rows one after the other: there,
// "$n" in "$p$n" puts the name right after "$p", and a name that starts
// with a digit, "!", "-", "+", "*" or "#" would then be read as part of a
// level token ("$p1" of 1file.txt). Here a "$p" that the walk finds right
// before another "$" is the folder, put in before any other row runs (see
// replaceFolderBeforeToken): "$p$n" is always folder and name, the result a
// template means, whatever level tokens the rest of the text holds.
struct PathTokenScan {
  ByteSet afterDollar;
  ByteSet afterDollarP;

  bool dollar(char c) const { return afterDollar.holds(c); }
  bool dollarP(char c) const { return afterDollarP.holds(c); }
};

void scanPathTokens(const char* text, PathTokenScan* scan) {
  scan->afterDollar.clear();
  scan->afterDollarP.clear();
  for (const char* at = strchr(text, '$'); at; at = strchr(at + 1, '$')) {
    if (at[1] == '$') {
      scan->afterDollar.fill();
      scan->afterDollarP.fill();
      return;
    }
    scan->afterDollar.add(at[1]);
    if (at[1] == 'p') scan->afterDollarP.add(at[2]);
  }
}

// Every "$p" directly followed by a "$" becomes the folder. This runs
// before "$f" and "$n", so their values can never complete it into a level
// token that a row of the same text would then read. Folder values hold no
// "$" (it travels as the marker), so the search goes on after each one.
void replaceFolderBeforeToken(char* text, const char* folder) {
  size_t folderLength = strlen(folder);
  size_t length = strlen(text);
  for (char* at = strstr(text, "$p$"); at; at = strstr(at, "$p$")) {
    size_t newLength = length - 2 + folderLength;
    if (newLength + 1 > kPassLimit) return;
    // The tail from the "$" after "$p", its terminator included.
    memmove(at + folderLength, at + 2, length - (size_t)(at - text) - 1);
    memcpy(at, folder, folderLength);
    length = newLength;
    at += folderLength;
  }
}

}  // namespace

void setCurrentDirectoryCache(const char* directory) {
  if (!directory) {
    cwdCached = 0;
    return;
  }
  copyBytes(cwdPlain, sizeof cwdPlain, directory, strlen(directory));
  cwdLength = strlen(cwdPlain);
  for (size_t i = 0; i <= cwdLength; ++i)
    cwdMarked[i] = cwdPlain[i] == '$' ? kEscapeMarker : cwdPlain[i];
  cwdHasMarker = memchr(cwdMarked, kEscapeMarker, cwdLength) != 0;
  cwdCached = 1;
}

size_t makeEntryForms(const char* entry, size_t length, bool mayHoldSigns, bool doublePercent,
                      char* plain, char* marked) {
  if (!mayHoldSigns) {
    copyByteRun(plain, entry, length + 1);
    copyByteRun(marked, entry, length + 1);
    return length;
  }
  // One walk that copies the runs between signs into both, instead of a
  // search and a shift of the tail for each sign.
  size_t made = 0;
  for (size_t i = 0;;) {
    // A "%" is looked for only in front of the next "$".
    const char* dollarAt = findByteIn(entry + i, length - i, '$');
    size_t beforeDollar = dollarAt ? (size_t)(dollarAt - entry) - i : length - i;
    const char* percentAt = findByteIn(entry + i, beforeDollar, '%');
    const char* sign = percentAt ? percentAt : dollarAt;
    size_t end = sign ? (size_t)(sign - entry) : length;
    copyByteRun(plain + made, entry + i, end - i);
    copyByteRun(marked + made, entry + i, end - i);
    made += end - i;
    if (end == length) break;
    bool dollar = entry[end] == '$';
    plain[made] = entry[end];
    marked[made++] = dollar ? kEscapeMarker : entry[end];
    if (!dollar && doublePercent) plain[made] = marked[made] = '%', ++made;
    i = end + 1;
  }
  plain[made] = marked[made] = 0;
  return made;
}

void computeEntryNames(const char* entryPlain, const char* entryMarked, char driveLetter) {
  EntryNames& e = entryNames;
  e.entryPlain = entryPlain;
  e.entryMarked = entryMarked;
  e.driveText[0] = driveLetter;
  e.driveText[1] = 0;
  e.levelsComputed = 0;
  // The kept current directory belongs to one run: the first entry of a
  // run reads it afresh (a process can hold several runs, as in tests).
  if (counters.entryIndex == 0) cwdCached = 0;

  // Both forms have the same length and differ only in the marker, so an
  // offset found in one holds for the other.
  EntryShape shape = measureEntry(entryMarked);
  size_t length = shape.length;
  e.entryLength = length;
  const char* lastSlash = lastSeparator(entryMarked, shape.lastSlash);
  // A lone backslash in front ("\file") is not a folder part.
  int hasFolder = lastSlash && lastSlash != entryMarked;
  size_t nameStart = 0;
  if (hasFolder) {
    nameStart = (size_t)(lastSlash - entryMarked) + 1;
    bool fits = copyBytes(e.folderMarked, kFolderCapacity, entryMarked, nameStart) &&
                copyBytes(e.folderPlain, kFolderCapacity, entryPlain, nameStart);
    e.folderLength = fits ? nameStart : 0;
  } else {
    useCurrentDirectory();
  }
  e.nameStart = nameStart;
  e.nameMarked = entryMarked + nameStart;
  e.namePlain = entryPlain + nameStart;
  if (settings.debugMode) {
    size_t from = lastSlash ? (size_t)(lastSlash - entryMarked) : 0;
    printf("%s %s\n", "[DEBUG] get filename: ", entryPlain + from);
  }

  // The last "." of the name: one before the name's start is in the folder.
  const char* dot = shape.lastDot && shape.lastDot >= entryMarked + nameStart ? shape.lastDot : 0;
  splitExtension(entryPlain, entryMarked, length, nameStart, hasFolder, dot);
  // Every path value is a piece of the entry or of its folder, and a folder
  // part is a piece of the entry.
  e.valuesHoldMarker = shape.marker || (!hasFolder && cwdHasMarker);
  e.folderNoDrive = driveLetter && e.folderLength >= 2 ? e.folderMarked + 2 : e.folderMarked;

  // The debug trace shows the levels of every entry, so make them now.
  if (settings.debugMode) computeFolderLevels();
}

void computeFolderLevels() {
  if (entryNames.levelsComputed) return;
  entryNames.levelsComputed = 1;
  computeLevelsFromEnd();
  computeLevelsFromStart();
}

const char* pathRowToken(int row) { return kPathRows[row].token; }

const char* pathRowValue(int row, size_t* length) {
  const EntryNames& e = entryNames;
  const PathRow& r = kPathRows[row];
  const char* value = "";
  size_t known = (size_t)-1;
  switch (r.value) {
    case kWholeEntry: value = e.entryMarked; known = e.entryLength; break;
    case kName: value = e.nameMarked; known = e.entryLength - e.nameStart; break;
    case kFolderNoDrive:
      value = e.folderNoDrive;
      known = e.folderLength - (size_t)(e.folderNoDrive - e.folderMarked);
      break;
    case kRestFromEnd: computeFolderLevels(); value = e.restFromEnd[r.level]; break;
    case kHeadFromEnd: computeFolderLevels(); value = e.headFromEnd[r.level]; break;
    case kHeadFromStart: computeFolderLevels(); value = e.headFromStart[r.level]; break;
    case kTailFromStart: computeFolderLevels(); value = e.tailFromStart[r.level]; break;
    case kFolderNameAt: computeFolderLevels(); value = e.folderName[r.level]; break;
    case kFolder: value = e.folderMarked; known = e.folderLength; break;
    case kDrive: value = e.driveText; known = e.driveText[0] ? 1 : 0; break;
    case kEntryNoExt: value = e.entryNoExtMarked; known = e.entryNoExtLength; break;
    case kNameNoExt:
      value = e.nameNoExtMarked;
      known = e.nameNoExtLength;
      break;
    case kExtension:
      value = e.extensionMarked;
      known = e.entryLength - (size_t)(e.extensionMarked - e.entryMarked);
      break;
  }
  *length = known != (size_t)-1 ? known : strlen(value);
  return value;
}

void replacePathTokens(char* text) {
  EntryNames& e = entryNames;
  PathTokenScan scan;
  scanPathTokens(text, &scan);
  // Which "$p" forms are read is decided above, before any value goes in
  // (the rule for "$p$n"); only the skipping of the other rows is a
  // shortcut.
  if (settings.noShortcuts) scan.afterDollar.fill();
  if (scan.dollarP('$')) replaceFolderBeforeToken(text, e.folderMarked);
  for (int row = 0; row < kPathRowCount; ++row) {
    const char* token = kPathRows[row].token;
    if (!scan.dollar(token[1])) continue;
    // The longer "$p" forms run only where the walk saw them.
    if (token[1] == 'p' && token[2] && !scan.dollarP(token[2])) continue;
    size_t length;
    replaceAllLimited(text, token, pathRowValue(row, &length), kPassLimit);
  }
}
