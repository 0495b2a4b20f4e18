// Reading a named command. The file is read line by line into one fixed
// line buffer (a line of up to 1023 characters plus room for its
// build-time expansion, done in place): nothing is allocated except the
// stored cmd= lines, which must outlive the reading and are freed by the end
// sequence or by the next reset. Keys and section names are compared
// through a fold table rather than the C runtime's tolower, which depends on
// the locale. A cmd= line is expanded in place before its filter is parsed
// (a filter may use the run's values), so `written` keeps the line as the
// user wrote it for the messages about it.
//
// In a Unicode run every text is UTF-8: a file that begins with the UTF-8
// mark is read as it stands, any other is taken to be in the ANSI code page
// and each line is converted as it is read. Section names are then compared
// by characters, so that a byte of a multi-byte sequence is never folded on
// its own. The mark is never part of the first line, in any run.
#include "definitions/definition_file.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "common/messages.h"
#include "common/run_state.h"
#include "common/text.h"
#include "definitions/directives.h"
#include "definitions/word_splitter.h"
#include "expand/expand_state.h"
#include "expand/substitute.h"
#include "expand/token_warnings.h"
#include "filters/utf8_chars.h"
#include "platform/platform.h"

CommandSlot commandLineTable[kCommandSlots];
int lineCount = -1;

namespace {

struct FoldTable {
  unsigned char map[256];
};

constexpr FoldTable makeFoldTable() {
  FoldTable table{};
  for (int c = 0; c < 256; ++c) {
    bool upper = (c >= 0x41 && c <= 0x5A) || (c >= 0xC1 && c <= 0xDA);
    table.map[c] = (unsigned char)(upper ? c + 0x20 : c);
  }
  return table;
}

// Section names and line keys are compared through this table.
constexpr FoldTable nameFoldTable = makeFoldTable();

bool sameFolded(char a, char b) {
  return nameFoldTable.map[(unsigned char)a] == nameFoldTable.map[(unsigned char)b];
}

// The line buffer: a line of up to kDefinitionLineLimit characters and its
// line break are read into it; the rest is room for the build-time expansion
// of the value, which works in place.
const size_t kLineBufferCapacity = 2048;
const size_t kKeyLength = 4;  // "cmd="

enum ReaderMode { kInitialMode = -1, kCommandMode = 0, kEndMode = 1 };

enum LineStatus { kEndOfFile, kLineRead, kLineTooLong, kLineWithNul, kLineNotAnsi };

struct DefinitionReader {
  FILE* file;
  long lineNumber;  // of the line last read, counted from 1
  bool convert;     // lines are in the ANSI code page and the run is Unicode
  bool toAnsi;      // lines are UTF-8 (the file has the mark) and the run is ANSI
  char line[kLineBufferCapacity];
  // A line as read, before it is converted to UTF-8.
  char raw[kDefinitionLineLimit + 2];
  // A cmd= line as written: the line buffer is expanded in place before its
  // filter can be looked at, and a message shows what the user wrote.
  char written[kDefinitionLineLimit + 1];
};

// Reads one whole line with its line break. An over-long line is consumed
// to its end so that its tail is never taken for a line of its own; its
// first characters stay in the buffer. A NUL byte would silently cut the
// line short (what follows it could be a file name's end), so it is told.
LineStatus readRawLine(DefinitionReader* reader, char* target, size_t* keptOut) {
  int c = getc(reader->file);
  if (c == EOF) return kEndOfFile;
  ++reader->lineNumber;
  const size_t limit = (size_t)kDefinitionLineLimit;
  size_t count = 0;
  bool nul = false;
  for (; c != EOF && c != '\n'; c = getc(reader->file)) {
    if (c == 0) nul = true;
    if (count < limit) target[count] = (char)c;
    ++count;
  }
  size_t kept = count < limit ? count : limit;
  if (c == '\n' && count <= limit) target[kept++] = '\n';
  target[kept] = 0;
  *keptOut = kept;
  if (count > limit) return kLineTooLong;
  return nul ? kLineWithNul : kLineRead;
}

// The raw line converted into the line buffer. The converted line must fit
// the same limit as a line read as it stands; one that does not is refused
// like any over-long line, but still converted as far as the buffer goes,
// so that the start of it tells a comment or a section's end as it would.
LineStatus convertLine(DefinitionReader* reader, size_t kept, LineStatus status) {
  bool lineBreak = kept > 0 && reader->raw[kept - 1] == '\n';
  size_t length = lineBreak ? kept - 1 : kept;
  size_t converted = platformAnsiToUtf8(reader->raw, length, reader->line,
                                        (size_t)kDefinitionLineLimit + 1);
  if (converted == 0 && length > 0) {
    if (platformAnsiToUtf8(reader->raw, length, reader->line, kLineBufferCapacity) == 0)
      memcpy(reader->line, reader->raw, kept + 1);
    return kLineTooLong;
  }
  if (lineBreak) {
    reader->line[converted++] = '\n';
    reader->line[converted] = 0;
  }
  return status;
}

// The raw UTF-8 line in the ANSI code page, in the line buffer. A line with a
// character the code page lacks keeps its UTF-8 bytes there, so that its
// first characters still tell a comment or a section's end, and is refused:
// a "?" or a look-alike in its place could name another file.
LineStatus lineToAnsi(DefinitionReader* reader, size_t kept, LineStatus status) {
  bool lineBreak = kept > 0 && reader->raw[kept - 1] == '\n';
  size_t length = lineBreak ? kept - 1 : kept;
  reader->raw[length] = 0;
  // The ANSI form is never longer than the UTF-8 one.
  size_t converted =
      length > 0 ? platformUtf8ToAnsiExact(reader->raw, reader->line, kLineBufferCapacity) : 0;
  if (lineBreak) reader->raw[length] = '\n';
  if (length > 0 && converted == 0) {
    memcpy(reader->line, reader->raw, kept + 1);
    return status == kLineRead ? kLineNotAnsi : status;
  }
  if (lineBreak) reader->line[converted++] = '\n';
  reader->line[converted] = 0;
  return status;
}

LineStatus readLine(DefinitionReader* reader) {
  size_t kept = 0;
  if (!reader->convert && !reader->toAnsi) return readRawLine(reader, reader->line, &kept);
  LineStatus status = readRawLine(reader, reader->raw, &kept);
  if (status == kEndOfFile) return status;
  if (reader->toAnsi) return lineToAnsi(reader, kept, status);
  return convertLine(reader, kept, status);
}

// Rewinds the file past the UTF-8 mark, if it has one, and decides whether
// its lines are converted.
void startFile(DefinitionReader* reader) {
  rewind(reader->file);
  reader->lineNumber = 0;
  static const char kMark[] = "\xEF\xBB\xBF";
  int k = 0;
  while (k < 3 && getc(reader->file) == (unsigned char)kMark[k]) ++k;
  bool marked = k == 3;
  if (!marked) rewind(reader->file);
  reader->convert = settings.listEncoding != kEncodingAnsi && !marked;
  reader->toAnsi = settings.listEncoding == kEncodingAnsi && marked;
}

// The meaningless last field of the reader's debug lines.
long bufferTag(const void* buffer) { return (long)(intptr_t)buffer; }

// A Unicode run's comparison: character by character, each folded.
bool isHeaderForByCharacters(const char* line, const char* name) {
  const char* text = line + 1;
  const char* textEnd = text + strlen(text);
  const char* nameEnd = name + strlen(name);
  while (name < nameEnd) {
    if (text >= textEnd) return false;
    unsigned want, have;
    name += decodeUtf8Char(name, nameEnd, &want);
    text += decodeUtf8Char(text, textEnd, &have);
    if (foldCodePoint(want) != foldCodePoint(have)) return false;
  }
  return *text == ']';
}

bool isHeaderFor(const char* line, const char* name) {
  if (line[0] != '[') return false;
  if (settings.listEncoding != kEncodingAnsi) return isHeaderForByCharacters(line, name);
  size_t n = strlen(name);
  for (size_t k = 0; k < n; ++k) {
    if (!line[k + 1]) return false;
    if (!sameFolded(name[k], line[k + 1])) return false;
  }
  return line[n + 1] == ']';
}

int findSectionFrom(DefinitionReader* reader, const char* name) {
  startFile(reader);
  for (;;) {
    if (readLine(reader) == kEndOfFile) return 0;
    if (!isHeaderFor(reader->line, name)) continue;
    if (settings.debugMode) printf("[DEBUG-INI] found nore %s\n", name);
    return 1;
  }
}

bool keyIs(const char* line, const char* key) {
  for (int k = 0; k < 3; ++k)
    if (!sameFolded(line[k], key[k])) return false;
  return true;
}

// Appends text when it fits in the buffer's capacity; false (nothing
// written) otherwise.
bool append(char* target, size_t capacity, const char* text, size_t textLength) {
  size_t length = strlen(target);
  if (length + textLength + 1 > capacity) return false;
  memcpy(target + length, text, textLength);
  target[length + textLength] = 0;
  return true;
}

// Adds a value to a part or slot text: unchanged when quoting is off,
// otherwise word by word through the quoting rule, each word followed by the
// blank or tab that ended it. False when the target would overflow.
bool addWords(char* target, size_t capacity, char* value) {
  if (settings.noQuote) return append(target, capacity, value, strlen(value));
  WordSplitter splitter;
  startWords(&splitter, value);
  while (char* word = nextWord(&splitter)) {
    const char* quoted = quoteWord(word);
    if (!append(target, capacity, quoted, strlen(quoted))) return false;
    if (splitter.delimiter && !append(target, capacity, &splitter.delimiter, 1)) return false;
  }
  return true;
}

// A pre= or end= line: a line feed between lines, one build-time pass.
int storePartLine(char* part, char* value, const char* key) {
  warnUnknownTokens(value);
  expandGlobals(value, kLineBufferCapacity - kKeyLength, 0);
  bool fits = (!part[0] || append(part, kPartCapacity, "\n", 1)) &&
              addWords(part, kPartCapacity, value);
  if (fits) return 1;
  tell(kMsgPartTooLong, key, (int)kPartCapacity - 1);
  return -1;
}

// The line as written, for a message: without its line break.
const char* shownLine(char* line) {
  size_t length = strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
  line[length] = 0;
  return line;
}


// Lines that are skipped on purpose: blank ones and comments (also behind
// leading blanks). Any other skipped line is likely a typing slip, such as
// "cmd =del $f", whose command would silently never run. A lone key with its
// "=" and nothing after it is an empty line of that kind, nothing mistyped.
bool skippedSilently(const char* line) {
  while (*line == ' ' || *line == '\t' || *line == '\r' || *line == '\n') ++line;
  if (*line == 0 || *line == ';') return true;
  return strlen(line) == kKeyLength && line[3] == '=';
}

// A filter that the parser could only half read is kept as read, but said.
void reportFilterFault(const DefinitionReader* reader, const CommandSlot* slot,
                       const char* value, const char* commandText) {
  if (value[0] != '<') return;
  if (commandText == value) {
    tell(kMsgFilterNotClosed, reader->lineNumber, reader->written);
  } else if (slot->topic != kRefusedTopic && !isKnownTopic(slot->topic)) {
    tell(kMsgFilterTopicUnknown, reader->lineNumber, slot->topic, reader->written);
  }
}

// A cmd= line gets a slot of its own: filter prefix parsed, then a second
// build-time pass over the command text, so that "$$" followed by a
// read-time token yields that token's value.
int storeCommandLine(DefinitionReader* reader, char* value) {
  char* line = reader->line;
  copyTruncated(reader->written, sizeof reader->written, line);  // shown in messages
  shownLine(reader->written);
  // The filter's expression is no script text: its "$" signs follow the
  // matcher's rules, the command text after it the template's.
  const char* filterEnd = value[0] == '<' ? strchr(value, '>') : nullptr;
  if (filterEnd) {
    warnUnknownFilterTokens(value, (size_t)(filterEnd - value) + 1);
    warnUnknownTokens(filterEnd + 1);
  } else {
    warnUnknownTokens(value);
  }
  if (settings.debugMode) printf("[DEBUG-INI] command Mode  %s %ld\n", value, bufferTag(line));
  expandGlobals(value, kLineBufferCapacity - kKeyLength, 0);
  if (lineCount + 1 >= kCommandSlots) {
    tell(kMsgTooManyCommandLines, kCommandSlots);
    return -1;
  }
  CommandSlot* slot = &commandLineTable[++lineCount];
  slot->topic = 0;
  slot->filterArgument = 0;
  slot->pattern[0] = 0;
  slot->text = (char*)calloc(kSlotTextCapacity, 1);
  if (!slot->text) {
    --lineCount;
    tell(kMsgCommandLinesNoMemory);
    return -1;
  }
  char* commandText = parseFilter(slot, value, reader->lineNumber);
  reportFilterFault(reader, slot, value, commandText);
  if (settings.debugMode)
    printf("[DEBUG-INI_P] Topic %c Filter %s\n\t%s\n", slot->topic,
           slot->filterArgument ? slot->filterArgument : "(null)", slot->text);
  // The command text lies in the line buffer; it may grow to the buffer's end.
  size_t capacity = strlen(commandText) + 1;
  if (commandText >= line && commandText < line + kLineBufferCapacity)
    capacity = kLineBufferCapacity - (size_t)(commandText - line);
  expandGlobals(commandText, capacity, 0);
  if (addWords(slot->text, kSlotTextCapacity, commandText) &&
      guardEntryValues(slot->text, kSlotTextCapacity) == 0)
    return 1;
  tell(kMsgCommandTextTooLong, (int)kSlotTextCapacity - 1);
  return -1;
}

const char* canonicalKey(const char* line) {
  static const char* const kKeys[] = {"ini", "pre", "cmd", "end"};
  for (const char* key : kKeys)
    if (keyIs(line, key)) return key;
  return nullptr;
}

// A line refused where it stands: an unknown key, or a key out of order.
void reportRefusedLine(DefinitionReader* reader, int mode) {
  const char* key = canonicalKey(reader->line);
  const char* text = shownLine(reader->line);
  if (!key) {
    tell(kMsgDefinitionLineNoKey, reader->lineNumber, text);
    return;
  }
  const char* after = mode == kEndMode ? "end" : "cmd";
  tell(kMsgDefinitionLineMisplaced, reader->lineNumber,
       key[0] == 'i' || key[0] == 'e' ? "an" : "a", key, mode == kEndMode ? "an" : "a", after,
       text);
}

// Reads the lines of the section up to the next "[" line or the end of the
// file: 1, or -1 at the first line that is not allowed.
int readSectionLines(DefinitionReader* reader, char* prePart, char* endPart) {
  char* line = reader->line;
  int mode = kInitialMode;
  for (;;) {
    LineStatus status = readLine(reader);
    if (status == kEndOfFile) return 1;
    if (settings.debugMode)
      printf("[DEBUG-INI] mode : %d readline %s %ld\n", mode, line, bufferTag(line));
    if (line[0] == '[') return 1;
    // A comment is skipped whatever it holds, so a long or odd comment never
    // stops the command; every other line is refused as it stands.
    if (line[0] == ';') {
      if (settings.debugMode) printf("[DEBUG-INI] skip comment %s %ld\n", line, bufferTag(line));
      continue;
    }
    if (status == kLineTooLong) {
      tell(kMsgDefinitionLineTooLong, reader->lineNumber, kDefinitionLineLimit);
      return -1;
    }
    if (status == kLineWithNul) {
      tell(kMsgDefinitionLineNul, reader->lineNumber);
      return -1;
    }
    if (status == kLineNotAnsi) {
      tell(kMsgDefinitionLineNotAnsi, reader->lineNumber);
      return -1;
    }
    size_t length = strlen(line);
    if (length <= kKeyLength || line[3] != '=') {
      if (settings.debugMode) printf("[DEBUG-INI] skip comment %s %ld\n", line, bufferTag(line));
      if (!skippedSilently(line))
        tell(kMsgDefinitionLineSkipped, reader->lineNumber, shownLine(line));
      continue;
    }
    // A last line without a line break keeps its last character.
    if (strchr(line, '\n')) line[length - 1] = 0;
    char* value = line + kKeyLength;

    int result = 1;
    if (keyIs(line, "ini") && mode == kInitialMode) {
      applyDirective(value);
    } else if (keyIs(line, "pre") && mode == kInitialMode) {
      result = storePartLine(prePart, value, "pre");
    } else if (keyIs(line, "cmd") && mode != kEndMode) {
      result = storeCommandLine(reader, value);
      mode = kCommandMode;
    } else if (keyIs(line, "end")) {
      result = storePartLine(endPart, value, "end");
      mode = kEndMode;
    } else {
      reportRefusedLine(reader, mode);
      return -1;
    }
    if (result < 0) return -1;
  }
}

}  // namespace


int findSection(FILE* file, const char* name) {
  static DefinitionReader reader;
  reader.file = file;
  return findSectionFrom(&reader, name);
}

int readCommand(FILE* file, const char* commandName, char* prePart, char* perFilePart,
                char* endPart) {
  prePart[0] = 0;
  perFilePart[0] = 0;
  endPart[0] = 0;
  if (!file || !commandName) return -1;
  static DefinitionReader reader;
  reader.file = file;
  if (!findSectionFrom(&reader, commandName)) return -1;
  return readSectionLines(&reader, prePart, endPart);
}

void releaseCommandLines() {
  for (int i = 0; i <= lineCount; ++i) {
    free(commandLineTable[i].text);
    free(commandLineTable[i].filterArgument);
    commandLineTable[i].text = 0;
    commandLineTable[i].filterArgument = 0;
  }
  lineCount = -1;
}

void resetDefinitionsState() {
  releaseCommandLines();
  resetExpandState();
}
