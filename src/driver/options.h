// The command line: option word, argument layout, command parameters.
#ifndef ZELK_DRIVER_OPTIONS_H_
#define ZELK_DRIVER_OPTIONS_H_

// True when the run shows the usage text instead: no argument at all, a
// single argument that begins with "-", or "/?" as the first argument.
bool wantsUsage(int argc, char** argv);

// True when the option word (argument 1, when it begins with "-") holds
// letter.
bool optionWordHas(int argc, char** argv, char letter);

// Reads the option word (when argument 1 begins with "-") into settings and
// returns the position of the list file argument (which may lie beyond the
// last argument). Returns -1 when the definition file name does not fit.
int readOptions(int argc, char** argv);

// Fills commandParams and allParams from the arguments after the command
// name (at listIndex + 2 onward). Strips one trailing double quote from each
// of the first ten, in place. Returns -1 when "$*" would exceed its buffer.
int collectParameters(int argc, char** argv, int listIndex);

#endif  // ZELK_DRIVER_OPTIONS_H_
