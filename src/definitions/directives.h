// The ini= directives of a named command.
#ifndef ZELK_DEFINITIONS_DIRECTIVES_H_
#define ZELK_DEFINITIONS_DIRECTIVES_H_

// Applies one ini= value (line feed removed).
void applyDirective(const char* value);

#endif  // ZELK_DEFINITIONS_DIRECTIVES_H_
