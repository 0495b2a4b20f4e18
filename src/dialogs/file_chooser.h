// The file-open dialog that fills an internal parameter with a path.
#ifndef ZELK_DIALOGS_FILE_CHOOSER_H_
#define ZELK_DIALOGS_FILE_CHOOSER_H_

// buffer: 8192 bytes, the initial folder on entry, the chosen path (or the
// empty text) on return. filterText is "description|pattern|..."; it is left
// as it is. 0 when a file was chosen, -1 when the user cancelled.
int chooseFile(char* buffer, const char* title, char* filterText, int mustExist);

#endif  // ZELK_DIALOGS_FILE_CHOOSER_H_
