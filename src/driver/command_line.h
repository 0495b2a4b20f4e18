// Splitting a whole command line into its words, as the C runtime makes
// argv: a Unicode run takes its words from the wide command line, which the
// runtime never split for it.
#ifndef ZELK_DRIVER_COMMAND_LINE_H_
#define ZELK_DRIVER_COMMAND_LINE_H_

// Splits text in place into words, stores a pointer to each in argv (at
// most capacity of them, then a null pointer when there is room) and
// returns how many it stored. The first word is the program's path: it runs
// to the next blank, or between double quotes when it starts with one, and
// its backslashes are taken as they stand. Every later word follows the
// runtime's rules: blanks and tabs separate words outside double quotes;
// 2n backslashes before a double quote give n backslashes and the quote
// opens or closes a quoted run; 2n+1 backslashes before one give n
// backslashes and a literal quote; backslashes anywhere else stand as
// written; inside a quoted run "" gives one literal quote and the run goes
// on (the rule of the runtimes since 2008; the older one closed the run).
int splitCommandLine(char* text, char** argv, int capacity);

#endif  // ZELK_DRIVER_COMMAND_LINE_H_
