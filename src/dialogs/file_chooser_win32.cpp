// The file chooser on the common dialog library's wide file-open dialog,
// whose texts are converted from and to the run's: UTF-8 in a Unicode run,
// the ANSI code page otherwise. The dialog changes the process's current
// folder when the user browses, whatever its flags say; the run's relative
// names depend on that folder, so it is saved before and restored after.
#include "dialogs/file_chooser.h"

#include "common/messages.h"
#include "platform/platform.h"

#include <string.h>
#include <windows.h>
#include <commdlg.h>

namespace {

const size_t kPathBufferCapacity = 8192;

// The run's text (UTF-8, or the ANSI code page in an ANSI run) of at most
// length bytes as UTF-16 in out (capacity units, terminator included);
// false, out empty, when it does not convert or fit.
bool toWide(UINT codePage, const char* text, size_t length, wchar_t* out, int capacity) {
  out[0] = 0;
  if (length == 0) return true;
  int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, (int)length, out,
                                  capacity - 1);
  out[units > 0 ? units : 0] = 0;
  return units > 0;
}

// The dialog's filter list: "|" becomes NUL and the list ends with an empty
// description (two closing NULs past the text).
void buildWideFilterList(UINT codePage, const char* filterText, wchar_t* list, size_t capacity) {
  size_t length = strnlen(filterText, capacity - 3);
  if (!toWide(codePage, filterText, length, list, (int)(capacity - 2))) list[0] = 0;
  size_t units = wcslen(list);
  for (size_t i = 0; i < units; ++i)
    if (list[i] == '|') list[i] = 0;
  list[units + 1] = 0;
  list[units + 2] = 0;
}

// The answer in the run's text: UTF-8, or in an ANSI run the ANSI code page,
// exactly. False when the path does not fit, or when the ANSI code page
// lacks one of its characters: the ANSI dialog would put "?" or a look-alike
// letter there, a name for other files.
bool fromWide(UINT codePage, const wchar_t* path, char* out, size_t capacity) {
  BOOL usedDefault = FALSE;
  bool ansi = codePage != CP_UTF8;
  DWORD flags = ansi ? WC_NO_BEST_FIT_CHARS : WC_ERR_INVALID_CHARS;
  BOOL* lossy = ansi ? &usedDefault : NULL;
  int length = WideCharToMultiByte(codePage, flags, path, -1, NULL, 0, NULL, lossy);
  if (length <= 0 || (size_t)length > capacity || usedDefault) return false;
  return WideCharToMultiByte(codePage, flags, path, -1, out, length, NULL, lossy) == length &&
         !usedDefault;
}

int chooseFileWide(UINT codePage, char* buffer, const char* title, const char* filterText,
                   int mustExist) {
  static wchar_t filterList[kPathBufferCapacity + 3];
  static wchar_t fileName[kPathBufferCapacity];
  static wchar_t initialFolder[kPathBufferCapacity];
  static wchar_t caption[kPathBufferCapacity];
  buildWideFilterList(codePage, filterText, filterList, kPathBufferCapacity + 3);
  fileName[0] = 0;
  bool haveFolder = toWide(codePage, buffer, strnlen(buffer, kPathBufferCapacity - 1), initialFolder,
                           kPathBufferCapacity);
  bool haveCaption = toWide(codePage, title, strnlen(title, kPathBufferCapacity - 1), caption,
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

  // The open dialog makes every folder the user opens the current one, and
  // OFN_NOCHANGEDIR does not stop it there. Relative names of the run (the
  // list's entries, an output file, the launch) must keep meaning what they
  // meant before the question, so the folder is put back whatever the
  // answer, by its wide name, which the ANSI one may not be able to spell.
  static wchar_t currentFolder[kPathBufferCapacity];
  DWORD folderLength = GetCurrentDirectoryW(kPathBufferCapacity, currentFolder);
  bool folderSaved = folderLength != 0 && folderLength < kPathBufferCapacity;
  BOOL chosen = GetOpenFileNameW(&request);
  if (folderSaved) SetCurrentDirectoryW(currentFolder);

  // The path within the parameter's capacity; a path that would not fit,
  // or that the ANSI code page cannot spell, is no answer rather than a
  // cut or altered one.
  fileName[kPathBufferCapacity - 1] = 0;
  if (chosen && fromWide(codePage, fileName, buffer, kPathBufferCapacity)) return 0;
  if (chosen && codePage != CP_UTF8) tell(kMsgChosenNameNotAnsi);
  buffer[0] = 0;
  return -1;
}

}  // namespace

// An ANSI run takes the wide dialog too, its texts converted from and to
// the ANSI code page, so that a name the code page cannot spell is refused
// instead of coming back with "?" or look-alike letters in it.
int chooseFile(char* buffer, const char* title, char* filterText, int mustExist) {
  return chooseFileWide(platformUnicode() ? CP_UTF8 : CP_ACP, buffer, title, filterText,
                        mustExist);
}
