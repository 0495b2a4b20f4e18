// The built-in manual.
#ifndef ZELK_DRIVER_USAGE_H_
#define ZELK_DRIVER_USAGE_H_

// Prints the usage text on standard error, then waits for one character.
void printUsage(const char* programPath);

#endif  // ZELK_DRIVER_USAGE_H_
