// The program's entry: everything a run does is in runZelk, so that tests
// can run it in-process; main only adds what must hold before anything
// else happens, such as where a library may be loaded from.
#include "driver/run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // A plug-in library lying among the files being processed must never be
  // the one that gets loaded.
  platformRestrictLibrarySearch();
  return runZelk(argc, argv);
}
