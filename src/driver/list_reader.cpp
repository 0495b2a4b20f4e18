#include "driver/list_reader.h"

#include <ctype.h>
#include <string.h>

#include "driver/run_state.h"

namespace {

bool refill(ListReader* reader) {
  reader->start = 0;
  reader->end = fread(reader->block, 1, sizeof reader->block, reader->file);
  return reader->end > 0;
}

}  // namespace

void openListReader(ListReader* reader, FILE* file) {
  reader->file = file;
  reader->lineNumber = 0;
  reader->start = 0;
  reader->end = 0;
}

ListLineResult readListLine(ListReader* reader, char* line) {
  // Up to the limit, one CR of a CR LF pair and one spare byte are kept; the
  // rest of a longer line is only walked over.
  const size_t keep = (size_t)kListLineLimit + 2;
  size_t length = 0;
  bool read = false, lineFeed = false;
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
  // line feed is unquoted like any other.
  if (length > 0 && line[0] == '"' && line[length - 1] == '"') {
    begin = line + 1;
    end = length > 1 ? line + length - 1 : begin;
  }
  while (begin < end && isspace((unsigned char)*begin)) ++begin;
  while (end > begin && (isspace((unsigned char)end[-1]) || end[-1] == '\\' || end[-1] == '/'))
    --end;
  *end = 0;
  *start = begin;
  return (size_t)(end - begin);
}

bool holdsControlCharacter(const char* entry, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if ((unsigned char)entry[i] < 0x20) return true;
  return false;
}
