// The ini= directives of a named command.
#ifndef ZELK_DEFINITIONS_DIRECTIVES_H_
#define ZELK_DEFINITIONS_DIRECTIVES_H_

#include <stddef.h>

// Applies one ini= value (line feed removed).
void applyDirective(const char* value);

// The dialogs that the internal parameter directives open: by default the
// input box (inputBoxState) and the file chooser. Tests put fakes here.
struct DirectiveDialogs {
  int (*askText)(const char* title, const char* prompt, char* buffer, size_t capacity);
  int (*chooseFile)(char* buffer, const char* title, char* filterText, int mustExist);
};
extern DirectiveDialogs directiveDialogs;

#endif  // ZELK_DEFINITIONS_DIRECTIVES_H_
