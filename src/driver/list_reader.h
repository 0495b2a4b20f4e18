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
  kListUtf16 = 4,         // the list begins with the UTF-16 byte order mark;
                          // told once, before the first line (line is empty)
};

// The list is read in large binary blocks straight from the system (never
// through the stream's own buffer, which stays unread) and split here, so
// that a NUL byte or a
// Ctrl-Z (which ends a text-mode read) cannot hide or cut a line: a CR LF or
// LF ends a line, as the text mode of the C runtime would read it. A Ctrl-Z
// followed by nothing but line breaks and further Ctrl-Z is the old
// end-of-file mark that older tools still write: it ends the list quietly.
struct ListReader {
  FILE* file;
  int lineNumber;  // every line read, from 1
  bool ended;      // an end-of-file mark was met
  size_t start;
  size_t end;
  char block[1 << 16];
};

void openListReader(ListReader* reader, FILE* file);

// True when the list name opens a device other than the console ("con") and
// NUL: AUX or COM1 waits for input for ever, and none of them holds a list.
bool isRefusedListDevice(const char* name);

// Reads the next line into line (kListLineCapacity bytes): its text, a line
// feed when it had one, and a terminator.
ListLineResult readListLine(ListReader* reader, char* line);

// Trims a line in place and returns the result's length; the result starts
// at *start. A line in double quotes is taken as it stands between them; any
// other loses its leading white space and its trailing run of white space.
// Either loses a trailing run of "\" and "/", except the one after a drive
// ("Y:\" stays a root and does not become "Y:", that drive's current folder).
size_t trimListLine(char* line, char** start);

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
// taken for a character of its own.
ListEntryFault checkListEntry(const char* entry, size_t length, unsigned codePage);

// The words of the message for a skipped line ("holds a control character").
const char* listEntryFaultText(ListEntryFault fault);

#endif  // ZELK_DRIVER_LIST_READER_H_
