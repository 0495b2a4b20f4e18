// One run of zelk from start to end.
#ifndef ZELK_DRIVER_RUN_H_
#define ZELK_DRIVER_RUN_H_

// Returns the exit status.
int runZelk(int argc, char** argv);

#endif  // ZELK_DRIVER_RUN_H_
