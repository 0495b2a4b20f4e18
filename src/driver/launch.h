// The end sequence: edit, launch, pause, clean up.
#ifndef ZELK_DRIVER_LAUNCH_H_
#define ZELK_DRIVER_LAUNCH_H_

// Runs after the batch file has been closed; returns the exit status.
int runEndSequence();

#endif  // ZELK_DRIVER_LAUNCH_H_
