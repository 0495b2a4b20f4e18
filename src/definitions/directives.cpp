// The ini= directives. Each one is applied as soon as its line is read, so
// a later line (or a later directive's dialog) sees what an earlier one set.
// The value is copied into one static work buffer and its read-time tokens
// replaced there; the directive's letter is taken from the value as written,
// so that a token at the start can never turn into another directive. The
// dialogs are reached through directiveDialogs, which tests replace.
#include "definitions/directives.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/run_state.h"
#include "common/text.h"
#include "dialogs/file_chooser.h"
#include "dialogs/input_box.h"
#include "expand/startup_values.h"
#include "expand/substitute.h"

namespace {

int askWithInputBox(const char* title, const char* prompt, char* buffer, size_t capacity) {
  return runInputBox(&inputBoxState, title, prompt, buffer, capacity);
}

}  // namespace

DirectiveDialogs directiveDialogs = {askWithInputBox, chooseFile};

namespace {

// The replacements may grow a value up to this size.
const size_t kWorkCapacity = 8192;
const size_t kReplaceLimit = 8192;
const size_t kTimeFormatLimit = kTimeFormatCapacity - 1;
const size_t kBatchNameLimit = kBatchNameCapacity - 1;
const size_t kLaunchCommandLimit = kPathCapacity - 1;

// The read-time values an ini= value may use. No escape marker here, so
// "$$" means nothing special in a directive.
void replaceDirectiveTokens(char* work) {
  replaceAllLimited(work, "$0-", startupValues.programFolder, kReplaceLimit);
  replaceAllLimited(work, "$0", startupValues.programPath, kReplaceLimit);
  char token[4] = {'$', '1', 0, 0};
  for (int i = 1; i <= 9; ++i) {
    token[1] = (char)('0' + i);
    replaceAllLimited(work, token, runParams.commandParams[i], kReplaceLimit);
  }
  replaceAllLimited(work, "$*", runParams.allParams, kReplaceLimit);
  char internal[4] = {'$', '_', '1', 0};
  for (int i = 1; i <= 9; ++i) {
    internal[2] = (char)('0' + i);
    replaceAllLimited(work, internal, runParams.internalParams[i - 1], kReplaceLimit);
  }
  // "$H" is not among them.
  static const char* const kDateTokens[] = {"$D", "$M", "$Y", "$W", "$w", "$t", "$d"};
  static const DateTimeSlot kDateSlots[] = {kDay,       kMonth,   kYear,   kWeekNumber,
                                            kWeekday,   kTimeHms, kDateYmd};
  for (int i = 0; i < 7; ++i)
    replaceAllLimited(work, kDateTokens[i], startupValues.dateTime[kDateSlots[i]], kReplaceLimit);
  replaceAllLimited(work, "$T", startupValues.startTime, kReplaceLimit);
  replaceAllLimited(work, "$L", runParams.listFileName, kReplaceLimit);
  replaceAllLimited(work, "$l", runParams.listFolder, kReplaceLimit);
  replaceAllLimited(work, "$K", startupValues.clipboard, kReplaceLimit);
}

const char* skipSpace(const char* text) {
  while (*text && isspace((unsigned char)*text)) ++text;
  return text;
}

// The value from its third character on; empty when it is shorter.
char* fromThird(char* work) { return work[0] && work[1] ? work + 2 : work + strlen(work); }

// A, a, O, o: the output file and its open mode.
void setOutputFile(char letter, const char* rest) {
  bool append = letter == 'A' || letter == 'a';
  copyTruncated(settings.outputMode, sizeof settings.outputMode, append ? "a" : "w");
  if (append) settings.keepOutput = letter;
  if (strlen(rest) <= kBatchNameLimit) {
    copyTruncated(settings.batchFileName, sizeof settings.batchFileName, rest);
    expandEnvironment(settings.batchFileName, sizeof settings.batchFileName);
  }
}

// x, X: the launch command; an empty one switches the launch off.
void setLaunchCommand(char letter, const char* rest) {
  if (letter == 'X') settings.launchMode = kLaunchWholeCommand;
  if (strlen(rest) <= kLaunchCommandLimit)
    copyTruncated(settings.launchCommand, sizeof settings.launchCommand, rest);
  if (!settings.launchCommand[0]) settings.launchMode = kLaunchNone;
  expandEnvironment(settings.launchCommand, sizeof settings.launchCommand);
}

void setCodePage(const char* text) {
  text = skipSpace(text);
  if (!isdigit((unsigned char)*text)) return;
  settings.codePage = (unsigned)strtoul(text, 0, 10);
  settings.codePageChosen = 'C';
}

// S: precision digits, "S" for a divisor of 1000, "," for a decimal comma.
void setSizeFormat(const char* text) {
  text = skipSpace(text);
  if (isdigit((unsigned char)text[0])) {
    int precision = text[0] - '0';
    if (isdigit((unsigned char)text[1])) precision = precision * 10 + (text[1] - '0');
    snprintf(settings.sizeFormat, sizeof settings.sizeFormat, "%%.%dg", precision);
  } else if (text[0] == 'S') {
    settings.sizeDivisor = 1000.0;
  } else if (text[0] == ',') {
    settings.decimalComma = ',';
  }
}

// W: a ShowWindow command; 3 (maximize) unless the character names another.
void setWindowState(char c) {
  if (c == '-' || c == '6')
    settings.windowState = 6;
  else if (c >= '0' && c <= '9' && c != '3')
    settings.windowState = c - '0';
  else
    settings.windowState = 3;
}

void setCounters(const char* text) {
  int start, step;
  int count = sscanf(text, "%d %d", &start, &step);
  if (count >= 1) settings.counterStart = start;
  if (count >= 2) settings.counterStep = step;
}

// 1..9: asks for $_N by the input box, or by the file chooser when the
// second character is F (file must exist) or f. Fields: title, tab, prompt
// (the filter for the chooser), tab, default text (the initial path).
void askInternalParameter(char* work, size_t valueLength) {
  int digit = work[0] - '0';
  char* parameter = runParams.internalParams[digit - 1];
  char kind = work[1];
  const char* title = "ZELK input";
  char defaultPrompt[32];
  snprintf(defaultPrompt, sizeof defaultPrompt, "Parameters (%d): ", digit);
  char* prompt = defaultPrompt;

  // A third character is the title's start, so "5 2" is titled "2".
  if (valueLength > 2) {
    char* text = fromThird(work);
    title = text;
    if (char* tab = strchr(text, '\t')) {
      *tab = 0;
      prompt = tab + 1;
      if (*prompt) {
        if (char* second = strchr(prompt, '\t')) {
          *second = 0;
          copyTruncated(parameter, kParamCapacity, second + 1);
        } else {
          parameter[0] = 0;
        }
      }
    }
  }
  if (kind == 'F' || kind == 'f')
    directiveDialogs.chooseFile(parameter, title, prompt, kind == 'F');
  else
    directiveDialogs.askText(title, prompt, parameter, kParamCapacity);
}

}  // namespace

void applyDirective(const char* value) {
  char first = value[0];
  size_t valueLength = strlen(value);
  static char work[kWorkCapacity];
  copyTruncated(work, sizeof work, value);
  replaceDirectiveTokens(work);
  const char* rest = skipSpace(work[0] ? work + 1 : work);

  switch (first) {
    case '#':
      if (strlen(rest) <= kTimeFormatLimit)
        copyTruncated(settings.timeFormat, sizeof settings.timeFormat, rest);
      break;
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      askInternalParameter(work, valueLength);
      break;
    case 'A': case 'a': case 'O': case 'o':
      setOutputFile(first, rest);
      break;
    case 'C': case 'c':
      setCodePage(fromThird(work));
      break;
    case 'D': case 'd':
      settings.keepOutput = 0;
      break;
    case 'K': case 'k':
      settings.keepOutput = first;
      break;
    case 'P': case 'p':
      settings.pauseAtEnd = first;
      break;
    case 'Q':
      settings.keepPercent = first;
      settings.noQuote = first;
      break;
    case 'q':
      settings.noQuote = first;
      break;
    case 'S':
      setSizeFormat(work + 1);
      break;
    case 'W':
      setWindowState(work[0] ? work[1] : 0);
      break;
    case 'X': case 'x':
      setLaunchCommand(first, rest);
      break;
    case 't':
      // Cut to the title's capacity: replacements can make a value longer.
      copyTruncated(settings.consoleTitle, sizeof settings.consoleTitle, fromThird(work));
      break;
    default:
      setCounters(work);
      break;
  }
}
