#include "common/byte_runs.h"

#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <string>

namespace {

// A run of exactly length bytes at a given distance from an allocation's
// start, so that the sanitizer reports any byte read past its end.
struct ExactRun {
  std::unique_ptr<char[]> storage;
  char* bytes;
  ExactRun(size_t skew, size_t length)
      : storage(new char[skew + length]), bytes(storage.get() + skew) {}
};

// Every length across two 16-byte blocks and a word's edges, the byte at
// every place (first, last, either side of byte 15/16/17) or absent, each
// of the skews a 16-byte load can meet, with filler that holds bytes from
// 0x80 on and NUL, and searches for a NUL and for bytes from 0x80 on.
TEST(ByteRuns, FindMatchesMemchrAtEveryPlace) {
  const char kWanted[] = {'\n', '$', 0, '\x80', '\xff'};
  for (char wanted : kWanted)
    for (size_t skew = 0; skew < 16; skew += 5)
      for (size_t length = 0; length <= 40; ++length)
        for (long place = -1; place < (long)length; ++place) {
          ExactRun run(skew, length);
          for (size_t i = 0; i < length; ++i) {
            char filler = (char)("ab\x7f\x81\x01 "[i % 6]);
            run.bytes[i] = filler == wanted ? 'c' : filler;
          }
          if (place >= 0) run.bytes[place] = wanted;
          if (place + 3 < (long)length && place >= 0) run.bytes[place + 3] = wanted;
          const char* expected = (const char*)memchr(run.bytes, wanted, length);
          SCOPED_TRACE("wanted " + std::to_string((unsigned char)wanted) + " length " +
                       std::to_string(length) + " place " + std::to_string(place));
          EXPECT_EQ(expected, findByteIn(run.bytes, length, wanted));
          EXPECT_EQ(expected, findByteInWords(run.bytes, length, wanted));
        }
}

// Bytes one off the wanted value around a hit: the word test's borrow may
// flag a byte above a true hit, and the hit given must be the true one.
TEST(ByteRuns, FindIsNotFooledByBorrows) {
  struct Case {
    const char* text;
    size_t length;
  } cases[] = {{"\x09\x0a", 2},
               {"\x0b\x09\x0a\x0b", 4},
               {"\x0b\x0b\x0b\x0a\x0b\x0b\x09\x0a", 8},
               {"\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x09\x0a", 17}};
  for (const Case& c : cases) {
    const char* expected = (const char*)memchr(c.text, '\n', c.length);
    EXPECT_EQ(expected, findByteIn(c.text, c.length, '\n'));
    EXPECT_EQ(expected, findByteInWords(c.text, c.length, '\n'));
  }
}

// The first byte from 0x80 on at every place (and none), with bytes just
// below it (0x7F) around: both forms give its offset, or the length.
TEST(ByteRuns, AsciiRunEndsAtTheFirstHighByte) {
  for (size_t skew = 0; skew < 16; skew += 7)
    for (size_t length = 0; length <= 40; ++length)
      for (long place = -1; place < (long)length; ++place) {
        ExactRun run(skew, length);
        for (size_t i = 0; i < length; ++i) run.bytes[i] = (char)("\x7f" "a\x01"[i % 3]);
        if (place >= 0) run.bytes[place] = (char)(place % 2 ? 0x80 : 0xFF);
        if (place >= 0 && place + 2 < (long)length) run.bytes[place + 2] = (char)0xC3;
        size_t expected = place >= 0 ? (size_t)place : length;
        SCOPED_TRACE("length " + std::to_string(length) + " place " + std::to_string(place));
        EXPECT_EQ(expected, asciiRunLength(run.bytes, length));
        EXPECT_EQ(expected, asciiRunLengthInWords(run.bytes, length));
      }
}

TEST(ByteRuns, CopyWritesExactlyTheRun) {
  for (size_t skew = 0; skew < 16; skew += 3)
    for (size_t length = 0; length <= 70; ++length) {
      ExactRun from(skew, length);
      for (size_t i = 0; i < length; ++i) from.bytes[i] = (char)(0x80 + i * 7);
      // The inline form, the one it calls outside 16..32 bytes, and the
      // 32-bit build's.
      for (int form = 0; form < 3; ++form) {
        std::string out(length + 4, '#');
        if (form == 0) copyByteRun(&out[2], from.bytes, length);
        if (form == 1) copyByteRunOutOfLine(&out[2], from.bytes, length);
        if (form == 2) copyByteRunInWords(&out[2], from.bytes, length);
        SCOPED_TRACE("length " + std::to_string(length) + " form " + std::to_string(form));
        EXPECT_EQ(std::string(from.bytes, length), out.substr(2, length));
        EXPECT_EQ("##", out.substr(0, 2));
        EXPECT_EQ("##", out.substr(length + 2));
      }
    }
}

}  // namespace
