// Characters of a UTF-8 text, for the comparisons a Unicode run makes by
// character rather than by byte: the matcher's and the section names'.
#ifndef ZELK_FILTERS_UTF8_CHARS_H_
#define ZELK_FILTERS_UTF8_CHARS_H_

// The value given to a byte that does not begin a valid sequence: above
// every code point, so that it equals only the same invalid byte.
const unsigned kInvalidByteBase = 0x110000;

// The character at p: its length in bytes (1 to 4) and, in *value, its code
// point. A sequence must be well formed (no overlong form, no surrogate,
// nothing above U+10FFFF) and end at or before end; otherwise the byte at p
// is a character of its own, of value kInvalidByteBase + byte (an ASCII
// byte is its own code point). At or past end only the byte at p is read.
int decodeUtf8Char(const char* p, const char* end, unsigned* value);

// The start of the character that ends at `end`, for a text whose
// characters were decoded with decodeUtf8Char from `start` on with the
// bound `limit`; null when end is start.
const char* previousUtf8Char(const char* start, const char* end, const char* limit);

// The case fold of a Unicode run: "A" to "Z" and U+00C1 to U+00DA become
// their small letters (U+00E1 to U+00FA), the same letters the fold of an
// ANSI run takes from bytes 0xC1 to 0xDA; everything else stays.
unsigned foldCodePoint(unsigned value);

#endif  // ZELK_FILTERS_UTF8_CHARS_H_
