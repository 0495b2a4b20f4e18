#include "driver/run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // A plug-in library lying among the files being processed must never be
  // the one that gets loaded.
  platformRestrictLibrarySearch();
  return runZelk(argc, argv);
}
