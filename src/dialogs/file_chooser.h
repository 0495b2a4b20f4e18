// The file-open dialog that fills an internal parameter with a path.
#ifndef ZELK_DIALOGS_FILE_CHOOSER_H_
#define ZELK_DIALOGS_FILE_CHOOSER_H_

// buffer: 8192 bytes, the initial folder on entry, the chosen path (or the
// empty text) on return. filterText is converted in place. 0 when chosen.
int chooseFile(char* buffer, const char* title, char* filterText, int mustExist);

#endif  // ZELK_DIALOGS_FILE_CHOOSER_H_
