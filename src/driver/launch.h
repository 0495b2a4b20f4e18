// The end sequence: edit, launch, pause, clean up.
#ifndef ZELK_DRIVER_LAUNCH_H_
#define ZELK_DRIVER_LAUNCH_H_

#include <stddef.h>

// Runs after the batch file has been closed; returns the exit status:
// 0 when no entry was written, 1 when the launch is switched off, otherwise
// the status of the launched command line.
int runEndSequence();

// The end sequence's final pause, on its own: with pauseAtEnd or debugMode
// it prompts and waits for one line. For runs that end before the end
// sequence, so that a console opened just for the run stays readable.
void pauseAtEndWhenAsked();

// Asks the end sequence to keep other processes from writing or deleting
// the batch file from its close until the launch is over (a named output
// file, which another run may open too).
void holdBatchFileWhileRunning();

// Forgets a hold asked for by a run that ended before its end sequence.
void resetLaunchState();

// The command line that runs the finished batch file: the launch command with
// its global tokens expanded, followed (ordinary launch) by a blank and the
// quoted batch file name. Returns its length, or -1 when it does not fit in
// capacity bytes; out is then the empty text.
int buildLaunchLine(char* out, size_t capacity);

// The command line that runs the zelkEdit.bat hook in the program's folder on
// the batch file. Returns its length, or -1 when it does not fit.
int buildEditHookLine(char* out, size_t capacity);

#endif  // ZELK_DRIVER_LAUNCH_H_
