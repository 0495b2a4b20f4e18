// Small text helpers that every room uses: a set of byte values and bounded
// copies. Each copy says what happens when the text does not fit, because
// the callers differ: a path must never be cut short (it would name another
// file), while a title or a prompt may be.
#ifndef ZELK_COMMON_TEXT_H_
#define ZELK_COMMON_TEXT_H_

#include <stddef.h>
#include <stdint.h>

// A set of byte values. The expansion passes note which bytes follow a "$"
// in a text: every token is "$" and at least one more byte, so a row whose
// second byte is not in the set cannot match and its scan is skipped.
struct ByteSet {
  uint32_t bits[8];

  void clear() {
    for (uint32_t& word : bits) word = 0;
  }
  void fill() {
    for (uint32_t& word : bits) word = ~0u;
  }
  void add(char c) {
    unsigned char byte = (unsigned char)c;
    bits[byte >> 5] |= 1u << (byte & 31);
  }
  bool holds(char c) const {
    unsigned char byte = (unsigned char)c;
    return (bits[byte >> 5] >> (byte & 31)) & 1u;
  }
};

// Copies text whole into out (capacity bytes, terminator included). Returns
// false, leaving out as it was, when it does not fit.
bool copyBounded(char* out, size_t capacity, const char* text);

// Copies the first length bytes of from and terminates them. Returns false,
// leaving out empty, when they do not fit: an empty text is safer than a
// cut one wherever a path is formed.
bool copyBytes(char* out, size_t capacity, const char* from, size_t length);

// Copies as much of text as fits, always terminated: for texts such as a
// title or a format where a shortened value is harmless.
void copyTruncated(char* out, size_t capacity, const char* text);

// Appends text at out + *length and advances *length. Returns false,
// appending nothing, when it does not fit.
bool appendBounded(char* out, size_t capacity, size_t* length, const char* text);

// Whether the byte at at is the second byte of a two-byte character of the
// double-byte codePage, found by walking the characters from begin. In such
// code pages the byte of "\" also ends many letters (0x83 0x5C and 0x95
// 0x5C in code page 932): one that does is part of the letter.
bool isTrailByte(const char* begin, const char* at, unsigned codePage);

#endif  // ZELK_COMMON_TEXT_H_
