// Placeholder until the matcher lands.
#include "filters/pattern.h"

int matchPattern(const char*, const char*, int, PatternCapture*, int, int) { return -1; }
