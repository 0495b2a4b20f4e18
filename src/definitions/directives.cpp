// Placeholder until named commands land.
#include "definitions/directives.h"

void applyDirective(const char*) {}
