#include "common/byte_runs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <stdint.h>
#include <string.h>

namespace {

// A machine word of bytes: 8 on x86-64, 4 on i686. Fixed-size memcpy calls
// below become plain loads and stores; the compiler calls nothing for them.
typedef size_t Word;
const Word kOnes = (Word)-1 / 255;  // 0x01 in every byte
const Word kHighs = kOnes * 0x80;   // 0x80 in every byte

Word loadWord(const char* at) {
  Word word;
  memcpy(&word, at, sizeof word);
  return word;
}

unsigned lowestBit(Word word) {
  return sizeof word > sizeof(unsigned) ? (unsigned)__builtin_ctzll((unsigned long long)word)
                                        : (unsigned)__builtin_ctz((unsigned)word);
}

// Where the first byte of word equal to the byte spread over pattern is, or
// sizeof(Word) when there is none. The lowest flag of the zero-byte test is
// exact (a borrow only ever flags bytes above a true zero); x86 stores the
// first byte lowest.
unsigned firstMatchIn(Word word, Word pattern) {
  Word x = word ^ pattern;
  Word zeros = (x - kOnes) & ~x & kHighs;
  return zeros ? lowestBit(zeros) / 8 : (unsigned)sizeof(Word);
}

// One move where a word holds eight bytes; two where the 32-bit build has
// no 8-byte register for one.
void copyEightBytes(char* out, const char* from) {
  if (sizeof(Word) == 8) {
    memcpy(out, from, 8);
  } else {
    memcpy(out, from, 4);
    memcpy(out + 4, from + 4, 4);
  }
}

// Up to 15 bytes by fixed-size pieces that overlap in the middle: a byte
// loop here would be turned back into a memcpy call by the compiler.
void copyFewBytes(char* out, const char* from, size_t length) {
  if (length >= 8) {
    copyEightBytes(out, from);
    copyEightBytes(out + length - 8, from + length - 8);
  } else if (length >= 4) {
    memcpy(out, from, 4);
    memcpy(out + length - 4, from + length - 4, 4);
  } else if (length >= 2) {
    memcpy(out, from, 2);
    memcpy(out + length - 2, from + length - 2, 2);
  } else if (length == 1) {
    out[0] = from[0];
  }
}

}  // namespace

const char* findByteInWords(const char* from, size_t length, char byte) {
  const Word pattern = kOnes * (unsigned char)byte;
  size_t at = 0;
  for (; at + sizeof(Word) <= length; at += sizeof(Word)) {
    unsigned hit = firstMatchIn(loadWord(from + at), pattern);
    if (hit < sizeof(Word)) return from + at + hit;
  }
  for (; at < length; ++at)
    if (from[at] == byte) return from + at;
  return 0;
}

size_t asciiRunLengthInWords(const char* from, size_t length) {
  size_t at = 0;
  for (; at + sizeof(Word) <= length; at += sizeof(Word)) {
    Word high = loadWord(from + at) & kHighs;
    if (high) return at + lowestBit(high) / 8;
  }
  while (at < length && (unsigned char)from[at] < 0x80) ++at;
  return at;
}

void copyByteRunInWords(char* out, const char* from, size_t length) {
  if (length < 16) {
    copyFewBytes(out, from, length);
    return;
  }
  size_t at = 0;
  for (; at + 8 < length; at += 8) copyEightBytes(out + at, from + at);
  copyEightBytes(out + length - 8, from + length - 8);
}

#if defined(__SSE2__)

const char* findByteIn(const char* from, size_t length, char byte) {
  if (length < 16) return findByteInWords(from, length, byte);
  const __m128i wanted = _mm_set1_epi8(byte);
  size_t at = 0;
  for (; at + 16 <= length; at += 16) {
    __m128i bytes = _mm_loadu_si128((const __m128i*)(from + at));
    unsigned hits = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted));
    if (hits) return from + at + __builtin_ctz(hits);
  }
  if (at == length) return 0;
  // The last 16 bytes, of which the first (at - last) were looked at.
  size_t last = length - 16;
  __m128i bytes = _mm_loadu_si128((const __m128i*)(from + last));
  unsigned hits = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)) >> (at - last);
  return hits ? from + at + __builtin_ctz(hits) : 0;
}

void copyByteRunOutOfLine(char* out, const char* from, size_t length) {
  if (length < 16) {
    copyFewBytes(out, from, length);
    return;
  }
  for (size_t at = 0; at + 16 < length; at += 16)
    _mm_storeu_si128((__m128i*)(out + at), _mm_loadu_si128((const __m128i*)(from + at)));
  size_t last = length - 16;
  _mm_storeu_si128((__m128i*)(out + last), _mm_loadu_si128((const __m128i*)(from + last)));
}

size_t asciiRunLength(const char* from, size_t length) {
  size_t at = 0;
  for (; at + 16 <= length; at += 16) {
    // A byte's top bit is its sign: movemask gathers them.
    unsigned high = (unsigned)_mm_movemask_epi8(_mm_loadu_si128((const __m128i*)(from + at)));
    if (high) return at + __builtin_ctz(high);
  }
  return at + asciiRunLengthInWords(from + at, length - at);
}

#else

const char* findByteIn(const char* from, size_t length, char byte) {
  return findByteInWords(from, length, byte);
}

void copyByteRunOutOfLine(char* out, const char* from, size_t length) {
  copyByteRunInWords(out, from, length);
}

size_t asciiRunLength(const char* from, size_t length) {
  return asciiRunLengthInWords(from, length);
}

#endif
