// The state of one run: a few plain records, one instance each, that every
// subsystem reads. resetRunState() puts them back to the start-of-run values;
// it is the bottom link of the one reset between runs (resetRun() in the
// driver), which each room above extends with its own records.
#ifndef ZELK_COMMON_RUN_STATE_H_
#define ZELK_COMMON_RUN_STATE_H_

#include <stddef.h>
#include <stdint.h>

// Capacities of the run's texts, terminator included.
const size_t kPathCapacity = 1024;        // program path, list file name, ...
const size_t kBatchNameCapacity = 4096;   // batchFileName and the value of "$-"
const size_t kScratchCapacity = 65535;    // scratchBuffer, entryPlain
const size_t kCommandCapacity = 65536;    // commandBuffer, perFilePart
const size_t kPartCapacity = 8192;        // prePart, endPart
const size_t kParamCapacity = 8192;       // each internal parameter
const size_t kEntryMarkedCapacity = 2048;
const size_t kListLineCapacity = 2048;
const int kListLineLimit = 1023;          // characters of one list line
const size_t kTimeFormatCapacity = 50;
const size_t kSizeFormatCapacity = 8;
const size_t kTitleCapacity = 1024;       // holds any title a definition line can carry
const size_t kClipboardCapacity = 512;
const size_t kDateTimeCapacity = 50;

// A literal "$" while one expansion pass runs; turned back at its end.
const char kEscapeMarker = 0x01;
// Put into the assembled encoded template where "$(" or ")$" stood.
const char kPartSeparator = 0x03;

// launchMode values: 0 is the ordinary launch (quoted batch file appended).
const char kLaunchNone = 'x';
const char kLaunchWholeCommand = 'X';

// listEncoding values. An ANSI run keeps every text in the system's ANSI
// code page; a Unicode run (a UTF-8 or UTF-16 list) keeps every text of the
// run in UTF-8 and converts at each boundary with the system.
const char kEncodingAnsi = 0;
const char kEncodingUtf8 = '8';
const char kEncodingUtf16 = 'W';

// Settings of the run: command-line options and ini= directives.
// A flag is 0 when off and holds the letter that set it when on.
struct RunSettings {
  char debugMode;
  char pauseAtEnd;
  char editMode;      // 0, 'e' or 'E'
  char keepOutput;
  char launchMode;    // 0, kLaunchNone or kLaunchWholeCommand
  char noQuote;
  char keepPercent;
  char iniMode;
  unsigned codePage;
  char codePageChosen;  // 0, or set when an option word or ini=C chose codePage
  char utf8Declared;    // 'u' when the option word declares a UTF-8 list
  char listEncoding;    // kEncodingAnsi, kEncodingUtf8 or kEncodingUtf16
  int32_t counterStart;
  int32_t counterStep;
  char timeFormat[kTimeFormatCapacity];
  char sizeFormat[kSizeFormatCapacity];
  double sizeDivisor;
  char decimalComma;
  char outputMode[2];  // "w" or "a"
  int windowState;     // a ShowWindow command, -1 to leave the window alone
  char definitionFileName[kPathCapacity];
  char batchFileName[kBatchNameCapacity];
  char launchCommand[kPathCapacity];
  char consoleTitle[kTitleCapacity];
  // Not an option: non-zero makes the expansion passes run every row and
  // every per-entry stage instead of skipping those whose token cannot
  // occur, so that a test can compare the two results byte for byte.
  char noShortcuts;
};

// Values captured once at start; never change afterwards.
enum DateTimeSlot {
  kDay, kMonth, kYear, kWeekNumber, kWeekday, kTimeHms, kDateYmd, kTimeHm,
  kDateTimeSlots
};
struct StartupValues {
  char programPath[kPathCapacity];
  char programFolder[kPathCapacity];  // with its final backslash, or empty
  char dateTime[kDateTimeSlots][kDateTimeCapacity];
  char startTime[kDateTimeCapacity];  // seconds since 1970, "%lu"
  int64_t startSeconds;
  char clipboard[kClipboardCapacity];
};

// Parameters and the other texts that the global tokens stand for.
struct RunParams {
  // Slots 1..9 are "$1".."$9"; never null once collected (the empty text).
  const char* commandParams[11];
  char allParams[kPathCapacity];
  char internalParams[9][kParamCapacity];
  char listFileName[kPathCapacity];   // "$L"
  char listFolder[kPathCapacity];     // "$l"
  // Once the batch file is open, "$-" is this copy of its name with every
  // "$" turned into kEscapeMarker; before that it is batchFileName itself.
  char batchNameMarked[kBatchNameCapacity];
  int batchFileOpened;
};

struct Counters {
  int32_t entryIndex;   // -1 before the first entry
  int32_t fileCounter;  // entryIndex * counterStep + counterStart
};

// What the end sequence needs to know about the batch file just written.
struct BatchOutput {
  char fileName[kBatchNameCapacity];  // the name the file was opened with
  int entriesWritten;
  unsigned savedInputCodePage;
  unsigned savedOutputCodePage;
};

extern RunSettings settings;
extern BatchOutput batchOutput;
extern StartupValues startupValues;
extern RunParams runParams;
extern Counters counters;

// Puts settings, parameters, counters and the batch output record back to
// their start-of-run values. Start-up values are cleared too;
// captureStartupValues() fills them. Records of the rooms above are not
// touched: reset a whole run with resetRun() (or a room's own reset).
void resetRunState();

// Advances the counters for the next list entry.
void advanceCounters();

#endif  // ZELK_COMMON_RUN_STATE_H_
