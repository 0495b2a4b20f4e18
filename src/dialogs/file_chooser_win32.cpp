// The file chooser on the common dialog library's file-open dialog.
// The dialog changes the process's current folder when the user browses,
// whatever its flags say; the run's relative names depend on that folder,
// so it is saved before and restored after.
#include "dialogs/file_chooser.h"

#include <string.h>
#include <windows.h>
#include <commdlg.h>

namespace {

const size_t kPathBufferCapacity = 8192;

// The dialog's filter list: "|" becomes NUL and the list ends with an empty
// description. The two closing NULs would lie past the caller's text, so the
// list is built in a copy that has room for them.
void buildFilterList(const char* filterText, char* list, size_t capacity) {
  size_t length = strnlen(filterText, capacity - 3);
  memcpy(list, filterText, length);
  for (size_t i = 0; i < length; ++i)
    if (list[i] == '|') list[i] = 0;
  list[length] = 0;
  list[length + 1] = 0;
  list[length + 2] = 0;
}

}  // namespace

int chooseFile(char* buffer, const char* title, char* filterText, int mustExist) {
  static char filterList[kPathBufferCapacity + 3];
  static char fileName[kPathBufferCapacity];
  buildFilterList(filterText, filterList, sizeof filterList);
  fileName[0] = 0;

  OPENFILENAMEA request;
  memset(&request, 0, sizeof request);
  request.lStructSize = sizeof request;
  request.lpstrFilter = filterList;
  request.nFilterIndex = 1;
  request.lpstrFile = fileName;
  request.nMaxFile = sizeof fileName;
  request.lpstrInitialDir = buffer;
  request.lpstrTitle = title;
  request.Flags = mustExist ? OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST : 0;

  // The open dialog makes every folder the user opens the current one, and
  // OFN_NOCHANGEDIR does not stop it there. Relative names of the run (the
  // list's entries, an output file, the launch) must keep meaning what they
  // meant before the question, so the folder is put back whatever the
  // answer.
  static char currentFolder[kPathBufferCapacity];
  DWORD folderLength = GetCurrentDirectoryA(sizeof currentFolder, currentFolder);
  bool folderSaved = folderLength != 0 && folderLength < sizeof currentFolder;

  BOOL chosen = GetOpenFileNameA(&request);
  if (folderSaved) SetCurrentDirectoryA(currentFolder);

  if (chosen) {
    fileName[kPathBufferCapacity - 1] = 0;
    memcpy(buffer, fileName, strlen(fileName) + 1);
    return 0;
  }
  buffer[0] = 0;
  return -1;
}
