// The file chooser on the common dialog library's file-open dialog: the
// ANSI one, or in a Unicode run the wide one, whose texts are converted
// from and to zelk's UTF-8. The dialog changes the process's current folder when the user browses,
// whatever its flags say; the run's relative names depend on that folder,
// so it is saved before and restored after.
#include "dialogs/file_chooser.h"

#include "platform/platform.h"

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


int chooseFileAnsi(char* buffer, const char* title, const char* filterText, int mustExist) {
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

// The UTF-8 text of at most length bytes as UTF-16 in out (capacity units,
// terminator included); false, out empty, when it does not convert or fit.
bool toWide(const char* text, size_t length, wchar_t* out, int capacity) {
  out[0] = 0;
  if (length == 0) return true;
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, (int)length, out,
                                  capacity - 1);
  out[units > 0 ? units : 0] = 0;
  return units > 0;
}

// As buildFilterList, from a UTF-8 text into the wide dialog's list.
void buildWideFilterList(const char* filterText, wchar_t* list, size_t capacity) {
  size_t length = strnlen(filterText, capacity - 3);
  if (!toWide(filterText, length, list, (int)(capacity - 2))) list[0] = 0;
  size_t units = wcslen(list);
  for (size_t i = 0; i < units; ++i)
    if (list[i] == '|') list[i] = 0;
  list[units + 1] = 0;
  list[units + 2] = 0;
}

int chooseFileWide(char* buffer, const char* title, const char* filterText, int mustExist) {
  static wchar_t filterList[kPathBufferCapacity + 3];
  static wchar_t fileName[kPathBufferCapacity];
  static wchar_t initialFolder[kPathBufferCapacity];
  static wchar_t caption[kPathBufferCapacity];
  buildWideFilterList(filterText, filterList, kPathBufferCapacity + 3);
  fileName[0] = 0;
  bool haveFolder = toWide(buffer, strnlen(buffer, kPathBufferCapacity - 1), initialFolder,
                           kPathBufferCapacity);
  bool haveCaption = toWide(title, strnlen(title, kPathBufferCapacity - 1), caption,
                            kPathBufferCapacity);

  OPENFILENAMEW request;
  memset(&request, 0, sizeof request);
  request.lStructSize = sizeof request;
  request.lpstrFilter = filterList;
  request.nFilterIndex = 1;
  request.lpstrFile = fileName;
  request.nMaxFile = kPathBufferCapacity;
  request.lpstrInitialDir = haveFolder ? initialFolder : NULL;
  request.lpstrTitle = haveCaption ? caption : NULL;
  request.Flags = mustExist ? OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST : 0;

  // The current folder is put back as in chooseFileAnsi, by its wide name,
  // which the ANSI one may not be able to spell.
  static wchar_t currentFolder[kPathBufferCapacity];
  DWORD folderLength = GetCurrentDirectoryW(kPathBufferCapacity, currentFolder);
  bool folderSaved = folderLength != 0 && folderLength < kPathBufferCapacity;
  BOOL chosen = GetOpenFileNameW(&request);
  if (folderSaved) SetCurrentDirectoryW(currentFolder);

  // The path as UTF-8 within the parameter's capacity; a path that would
  // not fit is no answer rather than a cut one.
  fileName[kPathBufferCapacity - 1] = 0;
  int length = chosen ? WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, fileName, -1, NULL, 0,
                                            NULL, NULL)
                      : 0;
  if (length > 0 && (size_t)length <= kPathBufferCapacity) {
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, fileName, -1, buffer, length, NULL, NULL);
    return 0;
  }
  buffer[0] = 0;
  return -1;
}

}  // namespace

int chooseFile(char* buffer, const char* title, char* filterText, int mustExist) {
  if (platformUnicode()) return chooseFileWide(buffer, title, filterText, mustExist);
  return chooseFileAnsi(buffer, title, filterText, mustExist);
}
