#include "driver/list_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <ctype.h>
#include <stdint.h>
#include <string.h>

#include "common/byte_runs.h"
#include "common/run_state.h"
#include "common/text.h"
#include "platform/platform.h"

namespace {

const char kEndOfFileMark = 0x1a;  // Ctrl-Z

// The UTF-8 form of one code point; a surrogate gets the three bytes of its
// own value, which no valid UTF-8 holds.
size_t putUtf8(unsigned c, char* out) {
  if (c < 0x80) {
    out[0] = (char)c;
    return 1;
  }
  if (c < 0x800) {
    out[0] = (char)(0xC0 | (c >> 6));
    out[1] = (char)(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = (char)(0xE0 | (c >> 12));
    out[1] = (char)(0x80 | ((c >> 6) & 0x3F));
    out[2] = (char)(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 | (c >> 18));
  out[1] = (char)(0x80 | ((c >> 12) & 0x3F));
  out[2] = (char)(0x80 | ((c >> 6) & 0x3F));
  out[3] = (char)(0x80 | (c & 0x3F));
  return 4;
}

// Room one step of decoding may need: a lone high surrogate and the unit
// after it, three bytes each.
const size_t kDecodeReserve = 8;

// Converts the UTF-16 units in reader->units to UTF-8 at out, reading more
// units when none are left. Returns what it wrote, 0 at the end of the list
// (or when capacity is below kDecodeReserve). A pair split between two reads
// waits for its second unit; an odd byte waits for its partner byte.
size_t decodeUnits(ListReader* reader, char* out, size_t capacity) {
  size_t made = 0;
  for (;;) {
    while (made + kDecodeReserve <= capacity && reader->unitsEnd - reader->unitsStart >= 2) {
      // Most names are mostly ASCII: one byte each, nothing to pair.
      if (!reader->pendingHigh) {
        size_t count = (reader->unitsEnd - reader->unitsStart) / 2;
        if (count > capacity - made) count = capacity - made;
        size_t ascii = narrowAsciiUnits(reader->units + reader->unitsStart, count, out + made);
        made += ascii;
        reader->unitsStart += 2 * ascii;
        if (ascii > 0) continue;
      }
      const unsigned char* at = (const unsigned char*)reader->units + reader->unitsStart;
      reader->unitsStart += 2;
      unsigned unit = at[0] | (unsigned)at[1] << 8;
      if (reader->pendingHigh) {
        unsigned high = reader->pendingHigh;
        reader->pendingHigh = 0;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
          made += putUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out + made);
          continue;
        }
        made += putUtf8(high, out + made);  // no partner
      }
      if (unit >= 0xD800 && unit <= 0xDBFF) reader->pendingHigh = unit;
      else made += putUtf8(unit, out + made);
    }
    // A pipe or the console is not waited on while there is something to
    // hand on.
    if (made > 0 || made + kDecodeReserve > capacity) return made;
    size_t left = reader->unitsEnd - reader->unitsStart;
    if (left) reader->units[0] = reader->units[reader->unitsStart];
    reader->unitsStart = 0;
    reader->unitsEnd = left;
    size_t got = platformReadBlock(reader->file, reader->units + left, sizeof reader->units - left);
    if (got == 0) {
      if (left) reader->oddByte = (unsigned char)reader->units[0];
      reader->unitsEnd = 0;
      if (reader->pendingHigh) made += putUtf8(reader->pendingHigh, out);
      reader->pendingHigh = 0;
      return made;
    }
    reader->unitsEnd += got;
  }
}

}  // namespace

size_t narrowAsciiUnitsInWords(const char* units, size_t count, char* out) {
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint32_t pair;
    memcpy(&pair, units + 2 * i, 4);
    if (pair & 0xFF80FF80u) break;
    out[i] = (char)pair;
    out[i + 1] = (char)(pair >> 16);
  }
  for (; i < count; ++i) {
    const unsigned char* at = (const unsigned char*)units + 2 * i;
    if (at[1] != 0 || at[0] >= 0x80) break;
    out[i] = (char)at[0];
  }
  return i;
}

#if defined(__SSE2__)
size_t narrowAsciiUnits(const char* units, size_t count, char* out) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i eight = _mm_loadu_si128((const __m128i*)(units + 2 * i));
    __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(eight, _mm_set1_epi16((short)0xFF80)),
                                    _mm_setzero_si128());
    // The eight as bytes (each below 0x80, so the saturation never acts);
    // the bytes from the first other unit on are written over later.
    _mm_storel_epi64((__m128i*)(out + i), _mm_packus_epi16(eight, eight));
    unsigned other = ~(unsigned)_mm_movemask_epi8(plain) & 0xFFFF;
    if (other) return i + __builtin_ctz(other) / 2;
  }
  return i + narrowAsciiUnitsInWords(units + 2 * i, count - i, out + i);
}
#else
size_t narrowAsciiUnits(const char* units, size_t count, char* out) {
  return narrowAsciiUnitsInWords(units, count, out);
}
#endif

namespace {

// The next bytes of the list as the lines are split: the file's own, or
// from a UTF-16 list its text in UTF-8.
size_t readBytes(ListReader* reader, char* out, size_t capacity) {
  if (reader->encoding == kEncodingUtf16) return decodeUnits(reader, out, capacity);
  return platformReadBlock(reader->file, out, capacity);
}

bool refill(ListReader* reader) {
  reader->start = 0;
  reader->marksScanned = 0;
  reader->end = readBytes(reader, reader->block, sizeof reader->block);
  return reader->end > 0;
}

// The first block holds at least the three bytes of a byte order mark when
// the list has them: a pipe may hand over its first bytes one by one.
void fillFirstBlock(ListReader* reader) {
  reader->start = 0;
  reader->marksScanned = 0;
  reader->end = platformReadBlock(reader->file, reader->block, sizeof reader->block);
  while (reader->end > 0 && reader->end < 3) {
    size_t got = platformReadBlock(reader->file, reader->block + reader->end,
                                   sizeof reader->block - reader->end);
    if (got == 0) break;
    reader->end += got;
  }
}

bool isEndMarkOrBreak(char c) { return c == kEndOfFileMark || c == '\r' || c == '\n'; }

// True when nothing but line breaks and Ctrl-Z follows in the list up to its
// end, within kEndMarkLookAhead bytes. The bytes looked at stay in the block
// for the lines that follow when something else does, or when the run is
// longer; the Ctrl-Z is then taken as part of its line. How far the last
// look found nothing else is kept, so that each line of a long run of marks
// and breaks does not walk (and move) the whole run again.
bool onlyEndMarksFollow(ListReader* reader) {
  static_assert(2 * kEndMarkLookAhead <= sizeof(ListReader::block), "the look fits a block");
  size_t scanned = reader->marksScanned > reader->start ? reader->marksScanned : reader->start;
  for (;;) {
    size_t limit = reader->start + kEndMarkLookAhead;
    size_t upTo = reader->end < limit ? reader->end : limit;
    while (scanned < upTo && isEndMarkOrBreak(reader->block[scanned])) ++scanned;
    reader->marksScanned = scanned;
    if (scanned < upTo || upTo == limit) return false;
    // Decoding UTF-16 needs a few bytes of room to make progress. The block
    // is full only when the line has moved on by more than the look holds:
    // the bytes in front of it were all read.
    size_t room = reader->encoding == kEncodingUtf16 ? kDecodeReserve : 1;
    if (sizeof reader->block - reader->end < room) {
      memmove(reader->block, reader->block + reader->start, reader->end - reader->start);
      reader->end -= reader->start;
      scanned -= reader->start;
      reader->marksScanned = scanned;
      reader->start = 0;
    }
    size_t got = readBytes(reader, reader->block + reader->end, sizeof reader->block - reader->end);
    if (got == 0) return true;
    reader->end += got;
  }
}

// A line whose Ctrl-Z is followed only by more of them (and its CR) ends the
// list when the rest of the list is empty too; the line keeps its text in
// front of the mark. Returns the length left, or length when the Ctrl-Z is
// inside a line that goes on.
size_t cutAtEndMark(ListReader* reader, const char* line, size_t length) {
  const char* mark = findByteIn(line, length, kEndOfFileMark);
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

// A Unicode list's line is checked whole before anything else: what it
// holds cannot be judged when its characters cannot be told apart. Plain
// ASCII is valid UTF-8, and a NUL is a control byte.
ListLineResult classifyLine(const ListReader* reader, const char* line, size_t length,
                            unsigned kinds) {
  if (reader->encoding != kEncodingAnsi && (kinds & kLineHasHigh) && !isValidUtf8(line, length))
    return kListLineBadEncoding;
  return (kinds & kLineHasControl) && findByteIn(line, length, 0) ? kListLineControl : kListLine;
}

// What listLineBytes reports for each byte value.
struct LineByteKinds {
  unsigned char of[256];
  constexpr LineByteKinds() : of() {
    for (int c = 0; c < 256; ++c) {
      unsigned kind = 0;
      if (c < 0x20) kind = kLineHasControl;
      else if (c >= 0x80) kind = kLineHasHigh;
      else if (c == '$') kind = kLineHasDollar;
      else if (c == '%') kind = kLineHasPercent;
      else if (c == '?' || c == '*' || c == '"' || c == '<' || c == '>' || c == '|')
        kind = kLineHasSign;
      of[c] = (unsigned char)kind;
    }
  }
};
constexpr LineByteKinds kLineByteKinds;

#if defined(__SSE2__)
// The lanes of bytes that hold one of the signs no name holds. Pairs one bit
// apart share a compare: a double quote (0x22) or "*" (0x2A) with bit 3 set
// is 0x2A, "<" (0x3C) or ">" (0x3E) with bit 1 set is 0x3E, and no other
// byte becomes either.
__m128i signsIn(__m128i bytes) {
  __m128i quoteOrStar =
      _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x08)), _mm_set1_epi8(0x2A));
  __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x02)), _mm_set1_epi8(0x3E));
  __m128i question = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('?'));
  __m128i bar = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('|'));
  return _mm_or_si128(_mm_or_si128(quoteOrStar, angle), _mm_or_si128(question, bar));
}

// The kinds seen so far, one mask per kind: a byte's lane is all ones once
// a byte of that kind was in it. Sums of overlapping blocks stay exact.
struct LineKindSums {
  __m128i control = _mm_setzero_si128();
  __m128i any = _mm_setzero_si128();  // its top bits: bytes from 0x80 on
  __m128i dollar = _mm_setzero_si128();
  __m128i percent = _mm_setzero_si128();
  __m128i sign = _mm_setzero_si128();

  void add(__m128i bytes) {
    // Below 0x20 without sign tricks: the unsigned minimum with 0x1F.
    __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    control = _mm_or_si128(control, below);
    any = _mm_or_si128(any, bytes);
    dollar = _mm_or_si128(dollar, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('$')));
    percent = _mm_or_si128(percent, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('%')));
    sign = _mm_or_si128(sign, signsIn(bytes));
  }

  unsigned kinds() const {
    unsigned found = 0;
    if (_mm_movemask_epi8(control)) found |= kLineHasControl;
    if (_mm_movemask_epi8(any)) found |= kLineHasHigh;
    if (_mm_movemask_epi8(dollar)) found |= kLineHasDollar;
    if (_mm_movemask_epi8(percent)) found |= kLineHasPercent;
    if (_mm_movemask_epi8(sign)) found |= kLineHasSign;
    return found;
  }
};
#endif

}  // namespace

unsigned listLineBytesByTable(const char* text, size_t length) {
  unsigned kinds = 0;
  for (size_t i = 0; i < length; ++i) kinds |= kLineByteKinds.of[(unsigned char)text[i]];
  return kinds;
}

#if defined(__SSE2__)
namespace {

// The lanes of bytes of a kind listLineBytes reports, all kinds in one mask.
__m128i kindLanes(__m128i bytes) {
  // Below 0x20 and from 0x80 on are the bytes below 0x20 as signed bytes;
  // "$" and "%" differ only in bit 0.
  __m128i odd = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
  __m128i dollarOrPercent =
      _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x01)), _mm_set1_epi8(0x25));
  odd = _mm_or_si128(odd, dollarOrPercent);
  return _mm_or_si128(odd, signsIn(bytes));
}

// Whether any byte of text[0, length) (16 or more) is of a kind
// listLineBytes reports: one mask for all of them, which is all most lines
// need.
bool anyKindIn(const char* text, size_t length) {
  __m128i odd = _mm_setzero_si128();
  for (size_t at = 0;; at += 16) {
    bool last = at + 16 >= length;
    __m128i bytes = _mm_loadu_si128((const __m128i*)(text + (last ? length - 16 : at)));
    odd = _mm_or_si128(odd, kindLanes(bytes));
    if (last) return _mm_movemask_epi8(odd) != 0;
  }
}

}  // namespace

unsigned listLineBytes(const char* text, size_t length) {
  char padded[16];
  if (length < 16) {
    // A short line padded with a plain byte to one block.
    _mm_storeu_si128((__m128i*)padded, _mm_set1_epi8('a'));
    copyByteRun(padded, text, length);
    text = padded;
    length = 16;
  }
  if (!anyKindIn(text, length)) return 0;
  LineKindSums sums;
  for (size_t at = 0; at + 16 < length; at += 16)
    sums.add(_mm_loadu_si128((const __m128i*)(text + at)));
  sums.add(_mm_loadu_si128((const __m128i*)(text + length - 16)));
  return sums.kinds();
}
#else
unsigned listLineBytes(const char* text, size_t length) {
  return listLineBytesByTable(text, length);
}
#endif

void openListReader(ListReader* reader, FILE* file) {
  reader->file = file;
  reader->lineNumber = 0;
  reader->ended = false;
  reader->started = false;
  reader->encoding = kEncodingAnsi;
  reader->oddByte = -1;
  reader->pendingHigh = 0;
  reader->start = 0;
  reader->end = 0;
  reader->marksScanned = 0;
  reader->unitsStart = 0;
  reader->unitsEnd = 0;
  reader->lineLength = 0;
  reader->lineBytes = 0;
}

char startListReader(ListReader* reader, bool utf8Declared) {
  reader->started = true;
  fillFirstBlock(reader);
  const unsigned char* at = (const unsigned char*)reader->block;
  reader->encoding = utf8Declared ? kEncodingUtf8 : kEncodingAnsi;
  if (reader->end >= 2 && at[0] == 0xFF && at[1] == 0xFE) {
    // The block read so far is UTF-16: it becomes the first units.
    reader->encoding = kEncodingUtf16;
    reader->unitsEnd = reader->end - 2;
    memcpy(reader->units, reader->block + 2, reader->unitsEnd);
    reader->start = reader->end = 0;
  } else if (reader->end >= 3 && at[0] == 0xEF && at[1] == 0xBB && at[2] == 0xBF) {
    reader->encoding = kEncodingUtf8;
    reader->start = 3;
  }
  return reader->encoding;
}

bool isValidUtf8(const char* text, size_t length) {
  const unsigned char* at = (const unsigned char*)text;
  size_t i = 0;
  while (i < length) {
    unsigned c = at[i];
    if (c < 0x80) {
      // Names are mostly ASCII: the run up to the next sequence at once.
      i += asciiRunLength(text + i, length - i);
      continue;
    }
    size_t follow;
    unsigned least, point;
    // C0 and C1 could only start an overlong form, F5 and above a value
    // past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) follow = 1, least = 0x80, point = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) follow = 2, least = 0x800, point = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) follow = 3, least = 0x10000, point = c & 0x07;
    else return false;
    if (length - i - 1 < follow) return false;
    for (size_t k = 1; k <= follow; ++k) {
      unsigned next = at[i + k];
      if ((next & 0xC0) != 0x80) return false;
      point = point << 6 | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += follow + 1;
  }
  return true;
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

namespace {

#if defined(__SSE2__)
// Copies from[0, available) up to its first line feed to out, at least the
// first room bytes of it, and returns the line feed's offset (available
// when there is none). Sets *mayHoldKinds (never clears it) when a byte
// before the line feed may be of a kind listLineBytes reports: the line
// feed is found, the line copied and those bytes looked for in one walk of
// 16-byte blocks. A whole block is stored, so out has 15 bytes to spare
// past room. The CR right before the line feed is no byte of the text; one
// in the block before, and any byte of fewer than 16 left at the end of
// what was read, are taken as may-be.
size_t scanToLineFeed(const char* from, size_t available, char* out, size_t room,
                      bool* mayHoldKinds) {
  size_t at = 0;
  for (; at + 16 <= available; at += 16) {
    __m128i bytes = _mm_loadu_si128((const __m128i*)(from + at));
    if (at < room) _mm_storeu_si128((__m128i*)(out + at), bytes);
    unsigned feeds = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    unsigned kinds = (unsigned)_mm_movemask_epi8(kindLanes(bytes));
    if (feeds) {
      unsigned feed = (unsigned)__builtin_ctz(feeds);
      kinds &= (1u << feed) - 1;
      if (feed > 0 && from[at + feed - 1] == '\r') kinds &= ~(1u << (feed - 1));
      if (kinds) *mayHoldKinds = true;
      return at + feed;
    }
    if (kinds) *mayHoldKinds = true;
  }
  *mayHoldKinds = true;
  const char* feed = findByteIn(from + at, available - at, '\n');
  size_t take = feed ? (size_t)(feed - from) : available;
  size_t copied = take < room ? take : room;
  if (at < copied) copyByteRun(out + at, from + at, copied - at);
  return take;
}
#else
size_t scanToLineFeed(const char* from, size_t available, char* out, size_t room,
                      bool* mayHoldKinds) {
  *mayHoldKinds = true;
  const char* feed = findByteIn(from, available, '\n');
  size_t take = feed ? (size_t)(feed - from) : available;
  copyByteRun(out, from, take < room ? take : room);
  return take;
}
#endif

}  // namespace

ListLineResult readListLine(ListReader* reader, char* line) {
  // Up to the limit, one CR of a CR LF pair and one spare byte are kept; the
  // rest of a longer line is only walked over.
  const size_t keep = (size_t)kListLineLimit + 2;
  if (!reader->started) startListReader(reader, false);
  size_t length = 0;
  bool read = false, lineFeed = false, mayHoldKinds = false;
  if (reader->ended) return kListEnd;
  while (!lineFeed) {
    if (reader->start == reader->end && !refill(reader)) break;
    read = true;
    size_t available = reader->end - reader->start;
    size_t copied = length < keep ? length : keep;
    size_t take = scanToLineFeed(reader->block + reader->start, available, line + copied,
                                 keep - copied, &mayHoldKinds);
    length += take;
    lineFeed = take < available;
    reader->start += take + (lineFeed ? 1 : 0);
  }
  if (!read) return kListEnd;
  ++reader->lineNumber;
  size_t kept = length < keep ? length : keep;
  if (lineFeed && kept > 0 && kept == length && line[kept - 1] == '\r') --length, --kept;
  if (length > (size_t)kListLineLimit) return kListLineTooLong;
  unsigned kinds = mayHoldKinds ? listLineBytes(line, kept) : 0;
  // A Ctrl-Z is a control byte: only such a line can end the list.
  size_t beforeMark = kinds & kLineHasControl ? cutAtEndMark(reader, line, kept) : kept;
  if (beforeMark < kept) {
    // The list ends here: what stood after the mark was no line.
    if (beforeMark == 0) return kListEnd;
    line[beforeMark] = 0;
    reader->lineLength = beforeMark;
    reader->lineBytes = listLineBytes(line, beforeMark);
    return classifyLine(reader, line, beforeMark, reader->lineBytes);
  }
  ListLineResult result = classifyLine(reader, line, kept, kinds);
  if (lineFeed) line[kept++] = '\n';
  line[kept] = 0;
  reader->lineLength = kept;
  reader->lineBytes = kinds;
  return result;
}

namespace {

// isspace, asked only for the bytes where it can say yes other than the
// blank: every other printable ASCII byte is no white space, and the call
// goes through the C runtime's locale on some systems.
bool isListSpace(unsigned char c) { return c == ' ' || ((c < 0x20 || c >= 0x80) && isspace(c)); }

}  // namespace

size_t trimListLine(char* line, char** start, unsigned codePage) {
  return trimListLineOf(line, strlen(line), start, codePage);
}

size_t trimListLineOf(char* line, size_t length, char** start, unsigned codePage) {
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
    while (at < end && isListSpace((unsigned char)*at)) ++at;
    if (at == end) begin = end;  // blanks alone name no file
  } else {
    while (begin < end && isListSpace((unsigned char)*begin)) ++begin;
  }
  bool separator = false;
  bool doubleByte = codePage != 0 && codePage != kUtf8CodePage;
  while (end > begin) {
    char c = end[-1];
    if (c == '\\' || c == '/') {
      // Cutting a letter's second byte would name another file. Only a "\"
      // after a byte from 0x80 on is walked up to, so the walk is rare.
      if (c == '\\' && doubleByte && end - begin >= 2 && (unsigned char)end[-2] >= 0x80 &&
          isTrailByte(begin, end - 1, codePage))
        break;
      separator = true;
    } else if (quoted || !isListSpace((unsigned char)c)) {
      break;
    }
    --end;
  }
  // A drive root keeps its backslash: "Y:" alone is the drive's current
  // folder, another folder than the one listed.
  if (separator && isBareDrive(begin, end)) *end++ = '\\';
  *end = 0;
  *start = begin;
  return (size_t)(end - begin);
}

namespace {

// What each byte value can mean to checkListEntry, looked up once per byte:
// nearly every byte of a name is plain, and this runs for every entry.
const unsigned char kPlainByte = 0;
const unsigned char kHighByte = 0xFF;  // may lead a two-byte character

struct EntryByteKinds {
  unsigned char of[256];
  constexpr EntryByteKinds() : of() {
    for (int c = 0; c < 256; ++c) {
      unsigned char kind = kPlainByte;
      if (c < 0x20) kind = kEntryControl;
      else if (c == '?' || c == '*') kind = kEntryWildcard;
      else if (c == '"' || c == '<' || c == '>' || c == '|') kind = kEntryReserved;
      else if (c >= 0x80) kind = kHighByte;
      of[c] = kind;
    }
  }
};
constexpr EntryByteKinds kEntryByteKinds;

}  // namespace

ListEntryFault checkListEntry(const char* entry, size_t length, unsigned codePage) {
  // The "?" of a "\\?\" prefix is the one a long path must hold.
  size_t from = 0;
  if (length >= 4 && entry[0] == '\\' && entry[1] == '\\' && entry[2] == '?' &&
      entry[3] == '\\')
    from = 4;
  for (size_t i = 0; i < length; ++i) {
#if defined(__SSE2__)
    // Sixteen plain bytes at a time: none below 0x20 or from 0x80 on (both
    // below 0x20 as signed bytes) and none of the six signs.
    while (i >= from && i + 16 <= length) {
      __m128i bytes = _mm_loadu_si128((const __m128i*)(entry + i));
      __m128i odd = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
      static const char kSigns[] = {'?', '*', '"', '<', '>', '|'};
      for (char sign : kSigns) odd = _mm_or_si128(odd, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(sign)));
      if (_mm_movemask_epi8(odd) != 0) break;
      i += 16;
    }
    if (i >= length) break;
#endif
    unsigned char c = (unsigned char)entry[i];
    unsigned char kind = kEntryByteKinds.of[c];
    if (kind == kPlainByte) continue;
    if (kind == kEntryControl) return kEntryControl;
    if (i < from) continue;
    if (kind == kHighByte) {
      // The second byte of a two-byte character may be the byte of "|" (or,
      // in some code pages, of other ASCII characters): it is part of the
      // letter, not a character of its own.
      if (i + 1 < length && codePage != kUtf8CodePage && platformIsLeadByte(codePage, c) &&
          (unsigned char)entry[++i] < 0x20)
        return kEntryControl;
      continue;
    }
    return (ListEntryFault)kind;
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
