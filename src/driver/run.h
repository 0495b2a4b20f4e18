// One run of zelk from start to end.
#ifndef ZELK_DRIVER_RUN_H_
#define ZELK_DRIVER_RUN_H_

// Returns the exit status.
int runZelk(int argc, char** argv);

// The one reset between runs: every record that lives for a run, in every
// room, goes back to its start-of-run value (each room's reset calls the
// one below it: definitions, expand, common). runZelk starts with it; a
// test or fuzz target that drives parts of a run calls it first.
void resetRun();

#endif  // ZELK_DRIVER_RUN_H_
