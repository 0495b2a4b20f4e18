// Reading and trimming the lines of the list file.
#ifndef ZELK_DRIVER_LIST_READER_H_
#define ZELK_DRIVER_LIST_READER_H_

#include <stddef.h>
#include <stdio.h>

enum ListLineResult {
  kListEnd = 0,
  kListLine = 1,
  kListLineTooLong = 2,   // over kListLineLimit characters, consumed whole
  kListLineControl = 3,   // holds a NUL byte or a control character
  kListLineBadEncoding = 4,  // a Unicode list's line that is not valid UTF-8
                             // (from a UTF-16 list: a unit with no partner)
};

// The list is read in large binary blocks straight from the system (never
// through the stream's own buffer, which stays unread) and split here, so
// that a NUL byte or a
// Ctrl-Z (which ends a text-mode read) cannot hide or cut a line: a CR LF or
// LF ends a line, as the text mode of the C runtime would read it. A Ctrl-Z
// followed by nothing but line breaks and further Ctrl-Z is the old
// end-of-file mark that older tools still write: it ends the list quietly.
// The rest of the list is looked at for that up to kEndMarkLookAhead bytes
// past the mark's line; a longer run of breaks is not waited out.
const size_t kEndMarkLookAhead = 1 << 16;

// A UTF-16 list is turned into UTF-8 as it streams: its bytes go to units[]
// and come out converted in block[], so that the line splitting below never
// sees anything but bytes. A unit with no partner is written as the
// three-byte form of its surrogate, which is no valid UTF-8: the line that
// holds it is refused by the same check as a bad line of a UTF-8 list.
struct ListReader {
  FILE* file;
  int lineNumber;  // every line read, from 1
  bool ended;      // an end-of-file mark was met
  bool started;    // the first block was read and its mark looked at
  char encoding;   // kEncodingAnsi, kEncodingUtf8 or kEncodingUtf16
  int oddByte;     // a UTF-16 list's last byte, when it had an odd one; else -1
  unsigned pendingHigh;  // a high surrogate waiting for its partner, or 0
  size_t start;
  size_t end;
  // From start up to here the block holds only line breaks and Ctrl-Z, as
  // the look past a Ctrl-Z found (when it is past start).
  size_t marksScanned;
  size_t unitsStart;
  size_t unitsEnd;
  // The line readListLine gave last: the bytes before its terminator (its
  // line feed included), and the kinds of byte its text holds
  // (ListLineBytes).
  size_t lineLength;
  unsigned lineBytes;
  // 256 KiB per read: under Wine each read is a call to its server, and
  // larger blocks measured faster up to about this size.
  char block[1 << 18];
  char units[1 << 18];
};

void openListReader(ListReader* reader, FILE* file);

// Reads the first block of the list and tells its encoding from what it
// begins with: EF BB BF is UTF-8, FF FE is UTF-16 little-endian, and
// anything else is the ANSI code page, or UTF-8 when utf8Declared. The byte
// order mark is dropped: it is never part of the first entry. Returns the
// encoding (also kept in the reader).
char startListReader(ListReader* reader, bool utf8Declared);

// Copies the leading units below 0x80 of count UTF-16 little-endian units
// (2 * count bytes) to out, a byte each; returns how many there were. Most
// of a UTF-16 list is such units: eight at a time with SSE2, two without.
size_t narrowAsciiUnits(const char* units, size_t count, char* out);
// The two-at-a-time form of the 32-bit build, kept for the tests.
size_t narrowAsciiUnitsInWords(const char* units, size_t count, char* out);

// True when length bytes of text are well-formed UTF-8: no overlong form,
// no surrogate, nothing above U+10FFFF, no sequence cut short.
bool isValidUtf8(const char* text, size_t length);

// True when the list name opens a device other than the console ("con") and
// NUL: AUX or COM1 waits for input for ever, and none of them holds a list.
bool isRefusedListDevice(const char* name);

// The kinds of byte in a line's text (without its line feed and the CR
// before it), found as the line is read so that the trimming, the entry
// check and the entry forms need not walk it again for a byte that is not
// there. A bit is set exactly when the text holds such a byte.
enum ListLineBytes : unsigned {
  kLineHasDollar = 1,
  kLineHasPercent = 2,
  kLineHasControl = 4,  // below 0x20: NUL, tab, CR, Ctrl-Z, ...
  kLineHasHigh = 8,     // 0x80 and above
  kLineHasSign = 16,    // "?", "*", a double quote, "<", ">" or "|"
};
unsigned listLineBytes(const char* text, size_t length);
// The same a byte at a time from a table: what the 32-bit build runs, kept
// on every build for the tests to compare.
unsigned listLineBytesByTable(const char* text, size_t length);

// Reads the next line into line (kListLineCapacity bytes): its text, a line
// feed when it had one, and a terminator. Starts the reader (without a
// declared encoding) when startListReader was not called.
ListLineResult readListLine(ListReader* reader, char* line);

// Trims a line in place and returns the result's length; the result starts
// at *start. A line in double quotes is taken as it stands between them; any
// other loses its leading white space and its trailing run of white space.
// Either loses a trailing run of "\" and "/", except the one after a drive
// ("Y:\" stays a root and does not become "Y:", that drive's current folder).
// In a double-byte codePage a "\" byte that is the second byte of a
// character (0x5C ends many: 0x83 0x5C, 0x95 0x5C in code page 932) is part
// of that letter and stays; 0 (or UTF-8) means no such characters.
size_t trimListLine(char* line, char** start, unsigned codePage = 0);
// The same for a line whose length (strlen) is known.
size_t trimListLineOf(char* line, size_t length, char** start, unsigned codePage = 0);

enum ListEntryFault {
  kEntrySound = 0,
  kEntryControl = 1,   // a byte below 0x20
  kEntryWildcard = 2,  // "?" or "*"
  kEntryReserved = 3,  // a double quote, "<", ">" or "|"
};

// What keeps a trimmed entry from being a file name, if anything. No Windows
// name holds any of these: a control character written into the script could
// end the command early, a wildcard makes the command act on every file it
// matches, and a quote or redirection character breaks out of the quotes
// around the name. The "?" of a "\\?\" long-path prefix is allowed. The
// entry is in codePage: the second byte of a two-byte character is never
// taken for a character of its own. A Unicode run passes kUtf8CodePage:
// every byte of a UTF-8 sequence is 0x80 or above, and none is a lead byte.
const unsigned kUtf8CodePage = 65001;
ListEntryFault checkListEntry(const char* entry, size_t length, unsigned codePage);

// The words of the message for a skipped line ("holds a control character").
const char* listEntryFaultText(ListEntryFault fault);

#endif  // ZELK_DRIVER_LIST_READER_H_
