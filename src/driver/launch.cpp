// The end sequence that follows the list loop. Its order matters: the user
// edits the file before it runs, the code pages are switched only for the
// launch, and the batch file is deleted only after everything that could
// still read it is done.
#include "driver/launch.h"

#include <stdio.h>
#include <string.h>

#include "common/messages.h"
#include "common/run_state.h"
#include "common/text.h"
#include "definitions/definition_file.h"
#include "dialogs/input_box.h"
#include "expand/plugin_bridge.h"
#include "expand/substitute.h"
#include "platform/platform.h"

static const char kHookFileName[] = "zelkEdit.bat";

// Holds one command line at a time and the answers typed at the prompts.
static char scratchBuffer[kScratchCapacity];

// Appends a blank and the batch file name in double quotes.
static int appendQuotedBatchName(char* out, size_t capacity, size_t* length) {
  if (!appendBounded(out, capacity, length, " \"")) return -1;
  if (!appendBounded(out, capacity, length, batchOutput.fileName)) return -1;
  return appendBounded(out, capacity, length, "\"") ? 0 : -1;
}

static int refuse(char* out, size_t capacity) {
  if (capacity > 0) out[0] = 0;
  return -1;
}

// The command interpreter drops the first and the last double quote of a
// command line whenever the line is not one simply quoted program name:
// a "(", "&" or "^" in the script's path, or a launch command in front of
// it, is enough. One more pair around the whole line is what it drops, so
// the quotes the line holds reach it as written and it runs the script it
// was given, not a namesake in the current folder.
static int closeOuterQuotes(char* out, size_t capacity, size_t* length) {
  if (*length + 3 > capacity) return -1;
  memmove(out + 1, out, *length + 1);
  out[0] = '"';
  *length += 1;
  return appendBounded(out, capacity, length, "\"") ? 0 : -1;
}

int buildLaunchLine(char* out, size_t capacity) {
  if (capacity == 0) return -1;
  size_t length = 0;
  if (!appendBounded(out, capacity, &length, settings.launchCommand))
    return refuse(out, capacity);
  expandGlobals(out, capacity, 0);
  length = strlen(out);
  // A whole command names the batch file itself through "$-".
  if (settings.launchMode == 0 &&
      appendQuotedBatchName(out, capacity, &length) < 0)
    return refuse(out, capacity);
  if (closeOuterQuotes(out, capacity, &length) < 0) return refuse(out, capacity);
  return (int)length;
}

int buildEditHookLine(char* out, size_t capacity) {
  if (capacity == 0) return -1;
  size_t length = 0;
  // The short form of the folder where there is one; otherwise the folder
  // as it stands. Either way the hook's path is quoted: a short name can
  // still hold "&" or "(".
  const char* folder = startupValues.programFolder;
  char shortFolder[kPathCapacity];
  size_t shortLength = platformShortPath(folder, shortFolder, sizeof shortFolder);
  if (shortLength > 0 && shortLength < sizeof shortFolder) folder = shortFolder;
  if (!appendBounded(out, capacity, &length, "\"") ||
      !appendBounded(out, capacity, &length, folder) ||
      !appendBounded(out, capacity, &length, kHookFileName) ||
      !appendBounded(out, capacity, &length, "\" ") ||
      appendQuotedBatchName(out, capacity, &length) < 0 ||
      closeOuterQuotes(out, capacity, &length))
    return refuse(out, capacity);
  return (int)length;
}

// Prints the prompt and waits for one line. At end of input (no console
// behind standard input) it returns at once.
static void pauseForEnter(MessageId prompt) {
  tell(prompt);
  fflush(stdout);
  // A line longer than the buffer is still one answer.
  while (platformReadPromptLine(scratchBuffer, (int)sizeof scratchBuffer)) {
    if (strchr(scratchBuffer, '\n')) break;
  }
}

// Runs a command line after everything printed so far has left the buffers,
// so that our output comes before the child's.
static int runCommandLine(const char* commandLine) {
  fflush(stdout);
  fflush(stderr);
  return platformSystem(commandLine);
}

static void editBatchFile() {
  if (settings.editMode == 'E') {
    if (buildEditHookLine(scratchBuffer, sizeof scratchBuffer) >= 0)
      runCommandLine(scratchBuffer);
    pauseForEnter(kMsgPausePrompt);
  } else if (settings.editMode == 'e') {
    platformShellEdit(batchOutput.fileName);
    pauseForEnter(kMsgEditPausePrompt);
  }
}

static void applyLaunchConsole() {
  platformSetConsoleCP(settings.codePage);
  int switched = platformSetConsoleOutputCP(settings.codePage);
  platformSetConsoleTitle(settings.consoleTitle);
  if (settings.debugMode)
    printf("[DEBUG-INIT] CodePage oldCP:%u, oldOutputCP:%u, newCP:%u %i\n",
           batchOutput.savedInputCodePage, batchOutput.savedOutputCodePage,
           settings.codePage, switched);
}

static int launchBatchFile() {
  if (!batchOutput.entriesWritten) return 0;
  if (settings.launchMode == kLaunchNone) return 1;
  // A command line cut short could run something else; report it the way
  // the command interpreter reports a command it could not start.
  if (buildLaunchLine(scratchBuffer, sizeof scratchBuffer) < 0) {
    tell(kMsgLaunchTooLong, (int)sizeof scratchBuffer - 1);
    return -1;
  }
  if (settings.windowState != -1) platformShowConsoleWindow(settings.windowState);
  return runCommandLine(scratchBuffer);
}

void pauseAtEndWhenAsked() {
  if (settings.pauseAtEnd || settings.debugMode) pauseForEnter(kMsgPausePrompt);
}

// Set for a named batch file, which another run may name too.
static bool holdWanted = false;

void holdBatchFileWhileRunning() { holdWanted = true; }

void resetLaunchState() { holdWanted = false; }

int runEndSequence() {
  // The editor must be able to save the file, so with an edit step the
  // hold starts after it.
  void* hold = 0;
  if (holdWanted && !settings.editMode) hold = platformHoldAgainstWriters(batchOutput.fileName);
  editBatchFile();
  if (holdWanted && settings.editMode) hold = platformHoldAgainstWriters(batchOutput.fileName);
  holdWanted = false;
  if (settings.iniMode) releaseCommandLines();
  applyLaunchConsole();
  int status = launchBatchFile();
  pauseAtEndWhenAsked();
  unregisterInputBox(&inputBoxState);
  releasePlugin();
  platformSetConsoleCP(batchOutput.savedInputCodePage);
  platformSetConsoleOutputCP(batchOutput.savedOutputCodePage);
  platformReleaseHold(hold);
  if (!settings.keepOutput) platformDeleteFile(batchOutput.fileName);
  fflush(stdout);
  return status;
}
