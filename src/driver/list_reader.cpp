#include "driver/list_reader.h"

#include <ctype.h>
#include <string.h>

#include "common/run_state.h"
#include "platform/platform.h"

namespace {

const char kEndOfFileMark = 0x1a;  // Ctrl-Z

bool refill(ListReader* reader) {
  reader->start = 0;
  reader->end = platformReadBlock(reader->file, reader->block, sizeof reader->block);
  return reader->end > 0;
}

// The first block holds at least the two bytes of a byte order mark when
// the list has them: a pipe may hand over its first byte alone.
bool fillFirstBlock(ListReader* reader) {
  refill(reader);
  while (reader->end == 1) {
    size_t got = platformReadBlock(reader->file, reader->block + 1, sizeof reader->block - 1);
    if (got == 0) break;
    reader->end += got;
  }
  return reader->end > 0;
}

bool isEndMarkOrBreak(char c) { return c == kEndOfFileMark || c == '\r' || c == '\n'; }

// True when nothing but line breaks and Ctrl-Z follows in the list. The bytes
// looked at stay in the block for the lines that follow when something else
// does; a run of them that fills the whole block is not waited out, and the
// Ctrl-Z is then taken as part of its line.
bool onlyEndMarksFollow(ListReader* reader) {
  size_t scanned = reader->start;
  for (;;) {
    for (; scanned < reader->end; ++scanned)
      if (!isEndMarkOrBreak(reader->block[scanned])) return false;
    if (reader->start > 0) {
      memmove(reader->block, reader->block + reader->start, reader->end - reader->start);
      reader->end -= reader->start;
      scanned = reader->end;
      reader->start = 0;
    }
    if (reader->end == sizeof reader->block) return false;
    size_t got = platformReadBlock(reader->file, reader->block + reader->end,
                                   sizeof reader->block - reader->end);
    if (got == 0) return true;
    reader->end += got;
  }
}

// A line whose Ctrl-Z is followed only by more of them (and its CR) ends the
// list when the rest of the list is empty too; the line keeps its text in
// front of the mark. Returns the length left, or length when the Ctrl-Z is
// inside a line that goes on.
size_t cutAtEndMark(ListReader* reader, const char* line, size_t length) {
  const char* mark = (const char*)memchr(line, kEndOfFileMark, length);
  if (!mark) return length;
  for (const char* at = mark; at < line + length; ++at)
    if (*at != kEndOfFileMark && *at != '\r') return length;
  if (!onlyEndMarksFollow(reader)) return length;
  reader->ended = true;
  return (size_t)(mark - line);
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "Y:" alone, or behind a "\\?\" or "\\.\" prefix: a drive without its root.
bool isBareDrive(const char* begin, const char* end) {
  if (end - begin == 6 && begin[0] == '\\' && begin[1] == '\\' &&
      (begin[2] == '?' || begin[2] == '.') && begin[3] == '\\')
    begin += 4;
  return end - begin == 2 && isAsciiLetter(begin[0]) && begin[1] == ':';
}

}  // namespace

void openListReader(ListReader* reader, FILE* file) {
  reader->file = file;
  reader->lineNumber = 0;
  reader->ended = false;
  reader->start = 0;
  reader->end = 0;
}

bool isRefusedListDevice(const char* name) {
  char device[8];
  if (!platformDeviceName(name, device, sizeof device)) return false;
  char upper[sizeof device];
  size_t i = 0;
  for (; device[i]; ++i) upper[i] = (char)toupper((unsigned char)device[i]);
  upper[i] = 0;
  return strcmp(upper, "CON") != 0 && strcmp(upper, "NUL") != 0;
}

ListLineResult readListLine(ListReader* reader, char* line) {
  // Up to the limit, one CR of a CR LF pair and one spare byte are kept; the
  // rest of a longer line is only walked over.
  const size_t keep = (size_t)kListLineLimit + 2;
  // A UTF-16 list would read as lines of NUL bytes and be skipped whole.
  if (reader->lineNumber == 0 && reader->end == 0 && fillFirstBlock(reader) && reader->end >= 2 &&
      (unsigned char)reader->block[0] == 0xFF && (unsigned char)reader->block[1] == 0xFE) {
    line[0] = 0;
    return kListUtf16;
  }
  size_t length = 0;
  bool read = false, lineFeed = false;
  if (reader->ended) return kListEnd;
  while (!lineFeed) {
    if (reader->start == reader->end && !refill(reader)) break;
    read = true;
    const char* from = reader->block + reader->start;
    size_t available = reader->end - reader->start;
    const char* feed = (const char*)memchr(from, '\n', available);
    size_t take = feed ? (size_t)(feed - from) : available;
    if (length < keep) memcpy(line + length, from, take < keep - length ? take : keep - length);
    length += take;
    reader->start += take + (feed ? 1 : 0);
    lineFeed = feed != 0;
  }
  if (!read) return kListEnd;
  ++reader->lineNumber;
  size_t kept = length < keep ? length : keep;
  if (lineFeed && kept > 0 && kept == length && line[kept - 1] == '\r') --length, --kept;
  if (length > (size_t)kListLineLimit) return kListLineTooLong;
  size_t beforeMark = cutAtEndMark(reader, line, kept);
  if (beforeMark < kept) {
    // The list ends here: what stood after the mark was no line.
    if (beforeMark == 0) return kListEnd;
    line[beforeMark] = 0;
    return memchr(line, 0, beforeMark) ? kListLineControl : kListLine;
  }
  bool control = memchr(line, 0, kept) != 0;
  if (lineFeed) line[kept++] = '\n';
  line[kept] = 0;
  return control ? kListLineControl : kListLine;
}

size_t trimListLine(char* line, char** start) {
  size_t length = strlen(line);
  if (length > 0 && line[length - 1] == '\n') --length;
  if (length > 0 && line[length - 1] == '\r') --length;
  char* begin = line;
  char* end = line + length;
  // The quotes must enclose the whole line: a quoted last line without a
  // line feed is unquoted like any other. Between them the name stands as
  // written, blanks included: " a.txt" is not a.txt.
  bool quoted = length > 0 && line[0] == '"' && line[length - 1] == '"';
  if (quoted) {
    begin = line + 1;
    end = length > 1 ? line + length - 1 : begin;
    const char* at = begin;
    while (at < end && isspace((unsigned char)*at)) ++at;
    if (at == end) begin = end;  // blanks alone name no file
  } else {
    while (begin < end && isspace((unsigned char)*begin)) ++begin;
  }
  bool separator = false;
  while (end > begin) {
    char c = end[-1];
    if (c == '\\' || c == '/') separator = true;
    else if (quoted || !isspace((unsigned char)c)) break;
    --end;
  }
  // A drive root keeps its backslash: "Y:" alone is the drive's current
  // folder, another folder than the one listed.
  if (separator && isBareDrive(begin, end)) *end++ = '\\';
  *end = 0;
  *start = begin;
  return (size_t)(end - begin);
}

ListEntryFault checkListEntry(const char* entry, size_t length, unsigned codePage) {
  // The "?" of a "\\?\" prefix is the one a long path must hold.
  size_t from = 0;
  if (length >= 4 && entry[0] == '\\' && entry[1] == '\\' && entry[2] == '?' &&
      entry[3] == '\\')
    from = 4;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = (unsigned char)entry[i];
    if (c < 0x20) return kEntryControl;
    if (i < from) continue;
    // The second byte of a two-byte character may be the byte of "|" (or,
    // in some code pages, of other ASCII characters): it is part of the
    // letter, not a character of its own.
    if (c >= 0x80 && i + 1 < length && platformIsLeadByte(codePage, c)) {
      if ((unsigned char)entry[++i] < 0x20) return kEntryControl;
      continue;
    }
    if (c == '?' || c == '*') return kEntryWildcard;
    if (c == '"' || c == '<' || c == '>' || c == '|') return kEntryReserved;
  }
  return kEntrySound;
}

const char* listEntryFaultText(ListEntryFault fault) {
  switch (fault) {
    case kEntryControl:
      return "holds a control character";
    case kEntryWildcard:
      return "holds a wildcard (\"?\" or \"*\")";
    case kEntryReserved:
      return "holds a quote, \"<\", \">\" or \"|\"";
    default:
      return "";
  }
}
