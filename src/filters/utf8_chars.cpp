// Decoding is strict, so that a byte is either part of one well-formed
// sequence or a character of its own: the same text always splits the same
// way, forwards or backwards.
#include "filters/utf8_chars.h"

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

unsigned singleByte(unsigned char c) {
  return c < 0x80 ? c : kInvalidByteBase + c;
}

}  // namespace

int decodeUtf8Char(const char* p, const char* end, unsigned* value) {
  const unsigned char* u = (const unsigned char*)p;
  unsigned char lead = u[0];
  *value = singleByte(lead);
  if (lead < 0x80 || p >= end) return 1;
  int length;
  unsigned code;
  // The first continuation byte's range rules out overlong forms,
  // surrogates and values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  if (end - p < length) return 1;
  // Checked one byte at a time: a NUL, never a continuation byte, stops
  // the walk before anything past it is read.
  for (int k = 1; k < length; ++k) {
    unsigned char c = u[k];
    if (k == 1 ? (c < low || c > high) : !isContinuation(c)) return 1;
    code = code << 6 | (c & 0x3F);
  }
  *value = code;
  return length;
}

const char* previousUtf8Char(const char* start, const char* end, const char* limit) {
  if (end <= start) return nullptr;
  // A well-formed sequence holds one lead byte and continuation bytes only,
  // so the lead byte before end is where a sequence ending at end begins;
  // when none does, the byte before end stood alone.
  const char* c = end - 1;
  while (c > start && end - c < 4 && isContinuation((unsigned char)*c)) --c;
  unsigned value;
  if (!isContinuation((unsigned char)*c) && c + decodeUtf8Char(c, limit, &value) == end)
    return c;
  return end - 1;
}

unsigned foldCodePoint(unsigned value) {
  if ((value >= 'A' && value <= 'Z') || (value >= 0xC1 && value <= 0xDA)) return value + 0x20;
  return value;
}
