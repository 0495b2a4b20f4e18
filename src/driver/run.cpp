// The run sequence, and the one place that knows where each text of a run
// lives. Every text is a fixed buffer in `work`, allocated once for the
// process, so a list of a million entries allocates nothing:
//   perFilePart    the per-file template; an encoded template builds it once,
//                  a named command rebuilds it for each entry from the
//                  stored cmd= lines its filters select.
//   commandBuffer  the text being expanded and written: a copy of
//                  perFilePart per entry (only as long as the template, never
//                  the whole buffer), and of the end part at the end, which
//                  with counters and long values can outgrow its own buffer.
//   scratchBuffer  entryPlain (the trimmed entry with "%" doubled), and the
//                  template words while an encoded template is assembled.
//   entryMarked    the entry with "$" hidden as the escape marker, so that a
//                  name holding "$n" is never taken for a token.
//   listLine       the raw list line; entryLine points into it, trimmed.
//   prePart, endPart, defaultBatchName, batchNameExpanded: one each per run.
//   batchWriteBuffer  the batch writer's buffer (work.batch): the script
//                  reaches the file one full buffer at a time, its line
//                  breaks made on the way, not one write per entry.
//   commandLine, words  a Unicode run's command line in UTF-8, split in
//                  place; words then stands for argv for the rest of the run.
// A Unicode run (a UTF-8 or UTF-16 list) is decided as soon as the list's
// first block is read, before any text of the run is built: from there on
// every text is UTF-8, and the platform converts at each call.
// The early returns are the run's failures, each with its message and exit
// status; a run that returns early leaves its records for resetRun().
#include "driver/run.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "common/byte_runs.h"
#include "common/messages.h"
#include "common/run_state.h"
#include "common/text.h"
#include "definitions/definition_file.h"
#include "dialogs/input_box.h"
#include "driver/batch_writer.h"
#include "driver/command_line.h"
#include "driver/encoded_template.h"
#include "driver/launch.h"
#include "driver/list_reader.h"
#include "driver/options.h"
#include "driver/usage.h"
#include "expand/entry_names.h"
#include "expand/entry_pass.h"
#include "expand/file_info.h"
#include "expand/startup_values.h"
#include "expand/substitute.h"
#include "expand/token_warnings.h"
#include "filters/line_filters.h"
#include "platform/platform.h"

namespace {

const int kStatusUsage = 1;
const int kStatusNotFound = -2;
const int kStatusBatchNotOpened = 10;
const size_t kBatchNameExpansion = 1024;

// The run's work texts; they live for the whole run.
struct WorkTexts {
  char commandBuffer[kCommandCapacity];
  char perFilePart[kCommandCapacity];
  char scratchBuffer[kScratchCapacity];  // entryPlain, template words
  char prePart[kPartCapacity];
  char endPart[kPartCapacity];
  char listLine[kListLineCapacity];
  char entryMarked[kEntryMarkedCapacity];
  char defaultBatchName[kBatchNameCapacity];
  char batchNameExpanded[kBatchNameCapacity];
  char batchWriteBuffer[1 << 20];  // 1 MiB per write: fewer system calls
  ListReader listReader;
  BatchWriter batch;
  // The longest wide command line, 32767 units, is at most three bytes per
  // unit in UTF-8, and holds at most one word per two units.
  char commandLine[3 * 32768];
  char* words[16386];
  long batchSeconds;  // the clock reading in the default batch name
};
WorkTexts work;

struct ListSource {
  FILE* file;
  bool fromStdin;
};

// "%szelk_%ld.cmd" in the temporary folder. Two runs in the same second
// must not share a script, so a name already taken gets "_2", "_3", ...
void formDefaultBatchName(long seconds) {
  work.batchSeconds = seconds;
  char folder[kPathCapacity];
  platformTempPath(folder, sizeof folder);
  snprintf(work.defaultBatchName, sizeof work.defaultBatchName, "%szelk_%ld.cmd", folder, seconds);
  for (int n = 2; platformFileExists(work.defaultBatchName) && n < 10000; ++n)
    snprintf(work.defaultBatchName, sizeof work.defaultBatchName, "%szelk_%ld_%d.cmd", folder,
             seconds, n);
  copyBounded(settings.batchFileName, sizeof settings.batchFileName, work.defaultBatchName);
}

PlatformFile createDefaultBatchFile() {
  PlatformFile batch = platformCreateNewFile(settings.batchFileName);
  if (batch != kNoPlatformFile) return batch;
  // Taken since the name was formed: look for the next free one.
  char formed[kBatchNameCapacity];
  copyBounded(formed, sizeof formed, settings.batchFileName);
  size_t length = strlen(formed);
  if (length < 4) return kNoPlatformFile;
  char base[kBatchNameCapacity];
  memcpy(base, formed, length - 4);  // without ".cmd"
  base[length - 4] = 0;
  for (int n = 2; n < 10000; ++n) {
    int written =
        snprintf(settings.batchFileName, sizeof settings.batchFileName, "%s_%d.cmd", base, n);
    if (written < 0 || (size_t)written >= sizeof settings.batchFileName) break;  // cut short
    batch = platformCreateNewFile(settings.batchFileName);
    if (batch != kNoPlatformFile) return batch;
    if (!platformFileExists(settings.batchFileName)) break;
  }
  // The failure is told under the name the run chose, not under a suffix
  // that was only tried (a missing folder fails every one of them).
  copyBounded(settings.batchFileName, sizeof settings.batchFileName, formed);
  return kNoPlatformFile;
}

// reason: the system's word on the failed open; null when the command line
// names no list file at all.
int failListOpen(const char* name, const char* reason) {
  tell(kMsgListNotOpened, name);
  fflush(stdout);
  if (reason) tell(kMsgListOpenFailed, name, reason);
  else tell(kMsgNoListFile);
  return kStatusNotFound;
}

// "$L" and "$l": the list's name as written and its folder.
void nameList(const char* name) {
  copyBounded(runParams.listFileName, sizeof runParams.listFileName, name);
  long filePart = -1;
  if (platformFullPath(name, runParams.listFolder, sizeof runParams.listFolder, &filePart) &&
      filePart > 0)
    runParams.listFolder[filePart - 1] = 0;
}

// reason: on failure, the system's word on it, or why the name is refused.
bool openList(const char* name, ListSource* list, const char** reason) {
  list->fromStdin = strcmp(name, "-") == 0;
  if (list->fromStdin) {
    if (settings.debugMode) printf("%s %s (stdin)\n", "[DEBUG-INIT] Input file opened: ", "-");
    list->file = stdin;
    platformSetStdinBinary();
  } else {
    if (isRefusedListDevice(name)) {
      *reason = "it names a device, not a file";
      return false;
    }
    list->file = platformOpenFile(name, "rb");
    if (!list->file) {
      *reason = strerror(errno);
      return false;
    }
  }
  if (settings.debugMode) printf("%s %s\n", "[DEBUG-INIT] Input file opened: ", name);
  nameList(name);
  return true;
}

// The list's word of the wide command line, or null when there is none
// that pairs one to one with argv's words.
const char* wideListWord(int argc, int listIndex) {
  size_t length = platformCommandLineUtf8(work.commandLine, sizeof work.commandLine);
  if (length == 0 || length >= sizeof work.commandLine) return nullptr;
  int count = splitCommandLine(work.commandLine, work.words,
                               (int)(sizeof work.words / sizeof work.words[0]) - 1);
  if (count != argc || listIndex >= count) return nullptr;
  return work.words[listIndex];
}

// Whether argv's list word only stands in for the real name: the ANSI code
// page lacks a character of it, and the system put a "?" or a look-alike in
// its place ("\u0142ista.lst" reaches argv as "lista.lst"), which may name
// another file that exists.
bool listWordIsStandIn(int argc, int listIndex) {
  const char* name = wideListWord(argc, listIndex);
  if (!name || !name[0]) return false;
  char ansi[kPathCapacity];
  return platformUtf8ToAnsiExact(name, ansi, sizeof ansi) == 0;
}

// A list whose name holds a character the ANSI code page lacks is opened by
// its word on the wide command line. Only a Unicode list may be read so
// (the caller checks): an ANSI run would go on naming it by the word that
// argv has spoiled.
bool openListByWideName(int argc, int listIndex, ListSource* list) {
  const char* name = wideListWord(argc, listIndex);
  if (!name) return false;
  if (strcmp(name, "-") == 0) return false;
  platformSetUnicode(1);
  list->file = isRefusedListDevice(name) ? nullptr : platformOpenFile(name, "rb");
  if (!list->file) {
    platformSetUnicode(0);
    return false;
  }
  list->fromStdin = false;
  if (settings.debugMode) printf("%s %s\n", "[DEBUG-INIT] Input file opened: ", name);
  return true;
}

// A run that ends before its list is read still closes the list file: a
// process may hold further runs (tests, fuzzing), and on Windows an open
// list can be neither deleted nor rewritten by them. Standard input stays.
int endBeforeList(const ListSource* list, int status) {
  if (!list->fromStdin) fclose(list->file);
  return status;
}

// The line before says why: the caller has told the cause (a line of the
// definition file, a limit, a missing file or section).
int failCommand() {
  tell(kMsgCommandNotFound);
  return kStatusNotFound;
}

int failDefinitionOpen(int error) {
  if (error == ENOENT) tell(kMsgNoDefinitionFile, settings.definitionFileName);
  else tell(kMsgDefinitionOpenFailed, settings.definitionFileName, strerror(error));
  return failCommand();
}

int failNoSection(const char* commandName) {
  tell(kMsgNoSection, commandName, settings.definitionFileName);
  return failCommand();
}

// Every token a template of this run's kind may hold: a named command also
// has the parameters.
void startTemplateWarnings() {
  ByteSet starts;
  starts.clear();
  addGlobalTokenStarts(&starts, settings.iniMode != 0);
  addEntryTokenStarts(&starts);
  startTokenWarnings(starts);
}

void warnTemplateWords(char** words, int count) {
  for (int i = 0; i < count; ++i) {
    // The part separators are words of their own, not tokens.
    if (strcmp(words[i], "$(") == 0 || strcmp(words[i], ")$") == 0) continue;
    warnUnknownTokens(words[i]);
  }
}

int readNamedCommand(int argc, char** argv, int listIndex) {
  if (settings.debugMode)
    printf("[DEBUG-Start] reading from IniFile %s\n", settings.definitionFileName);
  if (!settings.definitionFileName[0]) {
    char name[kPathCapacity];
    if ((size_t)snprintf(name, sizeof name, "%szelk.ini", startupValues.programFolder) >=
        sizeof name) {
      tell(kMsgDefinitionPathTooLong, name);
      return failCommand();
    }
    copyBounded(settings.definitionFileName, sizeof settings.definitionFileName, name);
  }
  if (collectParameters(argc, argv, listIndex) != 0) {
    tell(kMsgParametersTooLong, (int)sizeof runParams.allParams - 1);
    return failCommand();
  }
  if (settings.debugMode) printf("[DEBUG-Start] open IniFile %s\n", settings.definitionFileName);
  errno = 0;
  FILE* definitions = platformOpenFile(settings.definitionFileName, "r");
  int openError = errno;
  if (settings.debugMode) printf("[DEBUG-Start] opened IniFile\n");
  const char* commandName = listIndex + 1 < argc ? argv[listIndex + 1] : 0;
  if (!definitions) return failDefinitionOpen(openError);
  if (!commandName) {
    fclose(definitions);
    tell(kMsgNoCommandName, settings.definitionFileName);
    return failCommand();
  }
  if (!findSection(definitions, commandName)) {
    fclose(definitions);
    return failNoSection(commandName);
  }
  int found = readCommand(definitions, commandName, work.prePart, work.perFilePart, work.endPart);
  fclose(definitions);
  if (found == -1) return failCommand();
  return 0;
}

int readEncodedTemplate(int argc, char** argv, int listIndex, int* preIndicator,
                        int* endIndicator) {
  if (settings.debugMode) printf("[DEBUG-Start] reading from cmd Line");
  TemplateParts parts = {work.prePart, work.perFilePart, work.endPart, work.commandBuffer,
                         work.scratchBuffer, 0, 0};
  int first = listIndex + 1;
  int count = first < argc ? argc - first : 0;
  warnTemplateWords(argv + first, count);
  int built = buildEncodedTemplate(argv + first, count, &parts);
  if (built == -1) tell(kMsgTemplateTooLong, (int)kCommandCapacity - 1);
  if (built == -2) tell(kMsgTemplatePartTooLong, (int)kPartCapacity - 1);
  if (built != 0) return kStatusNotFound;
  *preIndicator = parts.preIndicator;
  *endIndicator = parts.endIndicator;
  return 0;
}

// Full paths compared without regard to case, as Windows compares names.
bool samePath(const char* a, const char* b) {
  char fullA[kPathCapacity], fullB[kPathCapacity];
  long part = -1;
  if (!platformFullPath(a, fullA, sizeof fullA, &part) ||
      !platformFullPath(b, fullB, sizeof fullB, &part))
    return false;
  for (size_t i = 0;; ++i) {
    unsigned char x = (unsigned char)fullA[i], y = (unsigned char)fullB[i];
    if (x >= 'A' && x <= 'Z') x = (unsigned char)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (unsigned char)(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
}

// Whether the names are one file: by their full paths, or, for a file that
// exists, by its identity, which also sees the case of letters outside A to
// Z, short names and links.
bool sameFile(const char* a, const char* b) {
  return samePath(a, b) || platformSameFile(a, b);
}

// What a named output file must never be: opened for writing it would empty
// (or endlessly grow) the file the run reads, or overwrite the program.
const char* forbiddenOutput(const char* name, const ListSource* list) {
  if (!list->fromStdin && sameFile(name, runParams.listFileName)) return "the list file";
  if (settings.iniMode && sameFile(name, settings.definitionFileName))
    return "the definition file";
  if (sameFile(name, startupValues.programPath)) return "the program";
  return 0;
}

// The batch file open in work.batch, written through the run's own buffer.
BatchWriter* openBatchFile(const ListSource* list) {
  bool isDefault = strcmp(settings.batchFileName, work.defaultBatchName) == 0;
  // Only a name the definition gave is a template: the temporary folder is
  // taken as it stands, even when it holds a "$".
  if (!isDefault) {
    // "$-" in the name stands for the name as written. Expanding a copy
    // keeps the value apart from the text it is put into: in place, the
    // second "$-" of a$-b$-c would get the half-expanded text, and the copy
    // into the gap would read bytes it is writing.
    char* expanded = work.batchNameExpanded;
    copyBounded(expanded, sizeof work.batchNameExpanded, settings.batchFileName);
    expandGlobalsAndUnmark(expanded, kBatchNameExpansion, 0);
    copyBounded(settings.batchFileName, sizeof settings.batchFileName, expanded);
    const char* what = forbiddenOutput(settings.batchFileName, list);
    if (what) {
      tell(kMsgOutputForbidden, what);
      return 0;
    }
  }
  int append = settings.outputMode[0] == 'a';
  PlatformFile file = isDefault ? createDefaultBatchFile()
                                : platformOpenOutputFile(settings.batchFileName, append);
  if (file == kNoPlatformFile) return 0;
  // Another run writing the same named file while this one runs it would
  // hand our interpreter the rest of its script.
  if (!isDefault) holdBatchFileWhileRunning();
  startBatchWriter(&work.batch, file, append, kPlatformLineBreakIsCrLf, work.batchWriteBuffer,
                   sizeof work.batchWriteBuffer);
  copyBounded(batchOutput.fileName, sizeof batchOutput.fileName, settings.batchFileName);
  copyBounded(runParams.batchNameMarked, sizeof runParams.batchNameMarked,
              settings.batchFileName);
  const char marker[] = {kEscapeMarker, 0};
  replaceAll(runParams.batchNameMarked, sizeof runParams.batchNameMarked, "$", marker);
  runParams.batchFileOpened = 1;
  return &work.batch;
}

void printPartsForDebug(int preIndicator, int endIndicator) {
  printf("%s %s\n", "[DEBUG-INIT] output  file is : ", settings.batchFileName);
  printf("%s %s\n", "[DEBUG-INIT] Batch file opened: ", settings.batchFileName);
  printf("%s %i %s\n\n", "[DEBUG-INIT] Command Line Pre: ", preIndicator, work.prePart);
  printf("%s %s\n\n", "[DEBUG-INIT] Command Line Orig: ", work.perFilePart);
  printf("%s %i %s\n\n", "[DEBUG-INIT] Command Line Post: ", endIndicator, work.endPart);
}

void writeLineFeed(BatchWriter* batch) { writeBatchBytes(batch, "\n", 1); }

char driveLetterOf(const char* entryPlain) {
  unsigned char first = (unsigned char)entryPlain[0];
  bool isLetter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  if (isLetter && entryPlain[1] == ':' && entryPlain[2] != 0) return (char)first;
  return 0;
}

// One list entry, from the trimmed line to the text written. templateLength
// is the length of an encoded template's per-file part, which stays the
// same for the whole list; named commands rebuild it for each entry.
void writeEntry(const char* entryLine, size_t length, unsigned lineBytes,
                size_t templateLength, BatchWriter* batch) {
  // A list line and so the entry holds at most kListLineLimit bytes: its
  // forms, at most twice as long, fit the two buffers.
  static_assert(2 * kListLineLimit + 1 <= kEntryMarkedCapacity, "entry forms fit");
  makeEntryForms(entryLine, length, (lineBytes & (kLineHasDollar | kLineHasPercent)) != 0,
                 !settings.keepPercent, work.scratchBuffer, work.entryMarked);
  const char* entryPlain = work.scratchBuffer;
  char drive = driveLetterOf(entryPlain);
  if (settings.debugMode) printf("%s %s\n", "[DEBUG] Read line : ", entryPlain);
  advanceCounters();
  computeEntryNames(entryPlain, work.entryMarked, drive);
  if (settings.iniMode) {
    FilterTexts texts = {entryNames.extensionPlain, entryNames.nameNoExtPlain,
                         entryNames.namePlain,      entryNames.folderPlain,
                         entryNames.driveText,      entryPlain,
                         entryLine};
    buildPerFilePart(texts, work.perFilePart, sizeof work.perFilePart, commandLineTable,
                     lineCount);
    templateLength = strlen(work.perFilePart);
  }
  copyByteRun(work.commandBuffer, work.perFilePart, templateLength + 1);
  size_t written = expandForEntry(work.commandBuffer, entryLine);
  // The line feed goes in with the text, over its terminator (inside the
  // buffer, which holds the text and its terminator): one write, not two.
  if (!settings.iniMode) work.commandBuffer[written++] = '\n';
  writeBatchBytes(batch, work.commandBuffer, written);
  batchOutput.entriesWritten = 1;
}

void skipLine(int lineNumber, const char* why) {
  tell(kMsgListLineSkipped, lineNumber, why);
}

void processList(BatchWriter* batch) {
  ListReader* reader = &work.listReader;
  size_t templateLength = strlen(work.perFilePart);
  // A file manager writes an ANSI list in the system's code page.
  unsigned listCodePage = settings.listEncoding ? kUtf8CodePage : platformGetACP();
  for (;;) {
    ListLineResult result = readListLine(reader, work.listLine);
    if (result == kListEnd) break;
    fileInfo.computed = 0;
    if (result == kListLineTooLong) {
      skipLine(reader->lineNumber, "is longer than 1023 characters");
      continue;
    }
    if (result == kListLineBadEncoding) {
      skipLine(reader->lineNumber, reader->encoding == kEncodingUtf16 ? "is not valid UTF-16"
                                                                      : "is not valid UTF-8");
      continue;
    }
    char* entryLine = 0;
    size_t length = trimListLineOf(work.listLine, reader->lineLength, &entryLine, listCodePage);
    // A NUL byte would cut the name short, and what checkListEntry finds is
    // in no file name: each could act on a file that was never listed. It
    // finds nothing in a line without a control byte or one of its signs.
    ListEntryFault fault = kEntrySound;
    if (result == kListLineControl) fault = kEntryControl;
    else if (reader->lineBytes & (kLineHasControl | kLineHasSign))
      fault = checkListEntry(entryLine, length, listCodePage);
    if (fault != kEntrySound) {
      skipLine(reader->lineNumber, listEntryFaultText(fault));
      continue;
    }
    if (length == 0) continue;
    writeEntry(entryLine, length, reader->lineBytes, templateLength, batch);
  }
  if (reader->oddByte >= 0) tell(kMsgListOddByte, reader->oddByte);
}

void writeEndPart(BatchWriter* batch) {
  // Expanded in the command buffer: with counters and a long clipboard or
  // list name the end part can outgrow its own buffer.
  memcpy(work.commandBuffer, work.endPart, strlen(work.endPart) + 1);
  expandGlobalsAndUnmark(work.commandBuffer, kScratchCapacity, 1);
  writeBatchText(batch, work.commandBuffer);
  writeLineFeed(batch);
}

// From here on every text of the run is UTF-8. The words and the start-up
// texts read so far came through the ANSI code page, where a name outside it
// is already lost: they are read again, from the wide command line and the
// W calls. The clock is not read again: the run keeps one time. Returns the
// list's position among the new words, -1 when a definition file name no
// longer fits, -2 when the wide command line cannot be read: argv, in the
// ANSI code page with "?" for what it lacks, would name other files.
int startUnicodeRun(int* argc, char*** argv, int listIndex) {
  settings.listEncoding = work.listReader.encoding;
  platformSetUnicode(1);
  size_t length = platformCommandLineUtf8(work.commandLine, sizeof work.commandLine);
  if (length >= sizeof work.commandLine) return -2;
  if (length > 0) {
    int count = splitCommandLine(work.commandLine, work.words,
                                 (int)(sizeof work.words / sizeof work.words[0]) - 1);
    if (count >= 2) {
      *argc = count;
      *argv = work.words;
      listIndex = readOptions(count, work.words);
      if (listIndex < 0) return -1;
    }
  }
  // cmd shows the names the script names only on a UTF-8 console.
  if (!settings.codePageChosen) settings.codePage = kUtf8CodePage;
  char path[kPathCapacity];
  if (platformModuleFileName(path, sizeof path)) setProgramPath(path);
  platformClipboardText(startupValues.clipboard, kClipboardCapacity);
  formDefaultBatchName(work.batchSeconds);
  if (listIndex < *argc) {
    runParams.listFolder[0] = 0;  // not the ANSI folder when the path fails
    nameList((*argv)[listIndex]);
  }
  return listIndex;
}

}  // namespace

void resetRun() {
  resetDefinitionsState();
  resetLaunchState();
  work.prePart[0] = work.perFilePart[0] = work.endPart[0] = 0;
  work.defaultBatchName[0] = 0;
}

int runZelk(int argc, char** argv) {
  resetRun();
  captureStartupValues();
  if (wantsUsage(argc, argv)) {
    printUsage(argv[0]);
    return kStatusUsage;
  }
  batchOutput.savedInputCodePage = platformGetConsoleCP();
  batchOutput.savedOutputCodePage = platformGetConsoleOutputCP();
  settings.codePage = platformGetACP();
  createInputBox(&inputBoxState, 0);

  int listIndex = readOptions(argc, argv);
  if (listIndex < 0) {
    tell(kMsgDefinitionNameTooLong, (int)sizeof settings.definitionFileName - 1);
    return failCommand();
  }
  formDefaultBatchName((long)(int32_t)platformTime());

  const char* listName = listIndex < argc ? argv[listIndex] : "";
  ListSource list = {0, false};
  if (listIndex >= argc) return failListOpen(listName, nullptr);
  errno = 0;
  const char* reason = nullptr;
  bool openedByWideName = false;
  // A stand-in word is never opened: it may name another file.
  bool standIn = listWordIsStandIn(argc, listIndex);
  if (standIn) reason = "its name holds a character the ANSI code page does not have";
  if (standIn || !openList(listName, &list, &reason)) {
    openedByWideName = openListByWideName(argc, listIndex, &list);
    if (!openedByWideName) return failListOpen(listName, reason);
  }
  openListReader(&work.listReader, list.file);
  if (startListReader(&work.listReader, settings.utf8Declared != 0) != kEncodingAnsi) {
    listIndex = startUnicodeRun(&argc, &argv, listIndex);
    if (listIndex == -2) {
      tell(kMsgCommandLineNotUtf16);
      return endBeforeList(&list, kStatusNotFound);
    }
    if (listIndex < 0) {
      tell(kMsgDefinitionNameTooLong, (int)sizeof settings.definitionFileName - 1);
      return failCommand();
    }
  } else if (openedByWideName) {
    // Refused as before: it is an ANSI list.
    fclose(list.file);
    platformSetUnicode(0);
    return failListOpen(listName, reason);
  }
  startTemplateWarnings();

  int preIndicator = 0, endIndicator = 0;
  work.prePart[0] = work.perFilePart[0] = work.endPart[0] = 0;
  int status = settings.iniMode
                   ? readNamedCommand(argc, argv, listIndex)
                   : readEncodedTemplate(argc, argv, listIndex, &preIndicator, &endIndicator);
  if (status != 0) return endBeforeList(&list, status);
  if (settings.iniMode) {
    preIndicator = work.prePart[0] != 0;
    endIndicator = work.endPart[0] != 0;
  }

  BatchWriter* batch = openBatchFile(&list);
  if (!batch) {
    tell(kMsgBatchNotOpened, settings.batchFileName);
    return endBeforeList(&list, kStatusBatchNotOpened);
  }
  if (settings.debugMode) printPartsForDebug(preIndicator, endIndicator);
  if (settings.debugMode)
    printf("%s %s\n\n", "[DEBUG-INIT] Command Line source with redirection :  ", work.perFilePart);

  if (preIndicator > 0) {
    if (settings.iniMode) replaceParameterTokens(work.prePart, kPartCapacity, kPartCapacity);
    writeBatchText(batch, work.prePart);
    writeLineFeed(batch);
  }
  processList(batch);
  if (endIndicator > 0) writeEndPart(batch);

  if (list.fromStdin) platformReopenStdinOnConsole();
  else fclose(list.file);
  if (finishBatchWriter(batch) != 0) {
    // A script cut short by a full disk must never run.
    tell(kMsgBatchNotWritten, batchOutput.fileName);
    if (!settings.keepOutput) platformDeleteFile(batchOutput.fileName);
    pauseAtEndWhenAsked();
    return kStatusBatchNotOpened;
  }
  fflush(stdout);
  int endStatus = runEndSequence();
  if (optionWordHas(argc, argv, 'k') && settings.keepOutput)
    tell(kMsgBatchKept, batchOutput.fileName);
  return endStatus;
}
