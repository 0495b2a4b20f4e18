// Searching and copying runs of bytes without a C-runtime call. They run
// for every list entry, and some C runtimes (msvcrt) take memchr a byte per
// step and memcpy through several calls for a copy of a few dozen bytes.
// With SSE2 they walk 16 bytes per step; without it (the 32-bit Windows
// build) a machine word per step. Neither reads a byte outside the run it
// is given: the last step takes the last 16 (or word-size) bytes again,
// overlapping the step before, instead of reading past the end.
#ifndef ZELK_COMMON_BYTE_RUNS_H_
#define ZELK_COMMON_BYTE_RUNS_H_

#include <stddef.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first byte of from[0, length) that equals byte, or null: memchr.
const char* findByteIn(const char* from, size_t length, char byte);

// Copies length bytes; the two areas must not overlap: memcpy.
void copyByteRunOutOfLine(char* out, const char* from, size_t length);

// Many runs copied per entry (names, folders, the entry) are 16 to 32 bytes
// long: two blocks that overlap in the middle copy them in place.
inline void copyByteRun(char* out, const char* from, size_t length) {
#if defined(__SSE2__)
  if (length - 16 <= 16) {
    __m128i head = _mm_loadu_si128((const __m128i*)from);
    __m128i tail = _mm_loadu_si128((const __m128i*)(from + length - 16));
    _mm_storeu_si128((__m128i*)out, head);
    _mm_storeu_si128((__m128i*)(out + length - 16), tail);
    return;
  }
#endif
  copyByteRunOutOfLine(out, from, length);
}

// How many bytes from the start of from[0, length) are below 0x80.
size_t asciiRunLength(const char* from, size_t length);

// The word-at-a-time forms, which the 32-bit build uses; kept callable on
// every build so that tests compare them with the 16-byte forms.
const char* findByteInWords(const char* from, size_t length, char byte);
void copyByteRunInWords(char* out, const char* from, size_t length);
size_t asciiRunLengthInWords(const char* from, size_t length);

#endif  // ZELK_COMMON_BYTE_RUNS_H_
