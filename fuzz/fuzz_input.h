// Reading a fuzz input as a few header bytes followed by NUL-separated
// fields. A field can never hold a NUL byte, which suits the C strings the
// program works on; the last field (rest) may hold anything.
#ifndef ZELK_FUZZ_FUZZ_INPUT_H_
#define ZELK_FUZZ_FUZZ_INPUT_H_

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

struct FuzzInput {
  const uint8_t* data;
  size_t size;
  size_t pos;

  // The next header byte; 0 once the input is used up.
  unsigned byte() { return pos < size ? data[pos++] : 0; }
  unsigned u16() {
    unsigned low = byte();
    return low | (byte() << 8);
  }

  // The next field, up to its NUL byte (or the end of the input).
  const char* field(size_t* length) {
    const uint8_t* start = data + pos;
    const uint8_t* nul = (const uint8_t*)memchr(start, 0, size - pos);
    *length = nul ? (size_t)(nul - start) : size - pos;
    pos += *length + (nul ? 1 : 0);
    return (const char*)start;
  }

  // Copies the next field into out, cut to capacity - 1 bytes.
  void copyField(char* out, size_t capacity) {
    size_t length;
    const char* text = field(&length);
    if (length > capacity - 1) length = capacity - 1;
    memcpy(out, text, length);
    out[length] = 0;
  }

  // Everything not read yet, NUL bytes included.
  const uint8_t* rest(size_t* length) {
    *length = size - pos;
    const uint8_t* start = data + pos;
    pos = size;
    return start;
  }
};

// A heap copy of exactly capacity bytes holding text (cut to fit), so that
// AddressSanitizer reports the first byte written or read past the buffer.
inline char* exactBuffer(const char* text, size_t length, size_t capacity) {
  char* buffer = (char*)malloc(capacity);
  if (length > capacity - 1) length = capacity - 1;
  memcpy(buffer, text, length);
  buffer[length] = 0;
  return buffer;
}

#endif  // ZELK_FUZZ_FUZZ_INPUT_H_
