// The real Windows services behind platform.h: kernel32, user32, shell32 and
// the C runtime (msvcrt). Each function is a thin wrapper; the only policy
// here is turning the system's "needed size" answers into failures so that
// no caller ever reads a truncated or unterminated text.
#include "platform/platform.h"

#include <windows.h>
#include <shellapi.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <wchar.h>

namespace {

DWORD dwordCapacity(size_t capacity) {
  return capacity > MAXDWORD ? MAXDWORD : (DWORD)capacity;
}

// A Win32 path function returns the length written, 0 on failure, or the
// size it needs (terminator included) when the buffer was too small.
size_t acceptLength(DWORD length, char* out, size_t capacity) {
  if (length == 0 || length >= capacity) {
    if (capacity) out[0] = 0;
    return 0;
  }
  return length;
}

bool isAsciiLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// After "\\.\": "C:\..." or "UNC\..." reach a file or folder like any
// path; the rest ("COM1", "C:", "pipe\x") are devices. For the ANSI and the
// wide form of the system's answer alike.
template <typename Char>
bool namesFileInDeviceNamespace(const Char* rest) {
  if (isAsciiLetter((unsigned)rest[0]) && rest[1] == ':' && rest[2] == '\\') return true;
  return (rest[0] == 'U' || rest[0] == 'u') && (rest[1] == 'N' || rest[1] == 'n') &&
         (rest[2] == 'C' || rest[2] == 'c') && rest[3] == '\\';
}

unsigned getConsoleCP() { return GetConsoleCP(); }
unsigned getConsoleOutputCP() { return GetConsoleOutputCP(); }
unsigned getACP() { return GetACP(); }
int isLeadByte(unsigned codePage, unsigned char byte) {
  return IsDBCSLeadByteEx(codePage, byte) != 0;
}
int setConsoleCP(unsigned codePage) { return SetConsoleCP(codePage) != 0; }
int setConsoleOutputCP(unsigned codePage) { return SetConsoleOutputCP(codePage) != 0; }
void setConsoleTitle(const char* title) { SetConsoleTitleA(title); }

void showConsoleWindow(int showCommand) {
  // Without a console window (output redirected, or no desktop) there is
  // nothing to show.
  HWND window = GetConsoleWindow();
  if (!window) return;
  ShowWindow(window, SW_SHOWDEFAULT);
  ShowWindow(window, showCommand);
}

size_t tempPath(char* out, size_t capacity) {
  size_t length = acceptLength(GetTempPathA(dwordCapacity(capacity), out), out, capacity);
  if (!length) return 0;
  // In place: the short form stays when the long one is not available or
  // would not fit.
  DWORD longLength = GetLongPathNameA(out, out, dwordCapacity(capacity));
  if (longLength == 0 || longLength >= capacity) return strlen(out);
  return longLength;
}

size_t fullPath(const char* name, char* out, size_t capacity, long* filePart) {
  *filePart = -1;
  char* part = 0;
  size_t length =
      acceptLength(GetFullPathNameA(name, dwordCapacity(capacity), out, &part), out, capacity);
  if (length && part) *filePart = (long)(part - out);
  return length;
}

int deviceName(const char* name, char* device, size_t capacity) {
  // The system gives a device name the full path "\\.\NAME", by the rules
  // of the Windows version at hand (extensions, folders, trailing blanks).
  static char full[32768];
  DWORD length = GetFullPathNameA(name, sizeof full, full, 0);
  if (length == 0 || length >= sizeof full || strncmp(full, "\\\\.\\", 4) != 0) return 0;
  if (namesFileInDeviceNamespace(full + 4)) return 0;
  if (capacity) {
    size_t n = strlen(full + 4);
    if (n >= capacity) n = capacity - 1;
    memcpy(device, full + 4, n);
    device[n] = 0;
  }
  return 1;
}

size_t moduleFileName(char* out, size_t capacity) {
  // A path that fills the buffer exactly has been cut (and, on older
  // systems, left unterminated).
  return acceptLength(GetModuleFileNameA(NULL, out, dwordCapacity(capacity)), out, capacity);
}

size_t shortPath(const char* path, char* out, size_t capacity) {
  // The system may write into a buffer that turns out too small; work in
  // a buffer of our own so that a failure leaves out as it was.
  static char shortForm[32768];
  DWORD length = GetShortPathNameA(path, shortForm, sizeof shortForm);
  if (length == 0 || length >= sizeof shortForm || length >= capacity) return 0;
  memcpy(out, shortForm, length + 1);
  return length;
}

size_t expandEnvironment(const char* text, char* out, size_t capacity) {
  return ExpandEnvironmentStringsA(text, out, dwordCapacity(capacity));
}

void getCwd(char* out, size_t capacity) {
  int size = capacity > 0x7fffffff ? 0x7fffffff : (int)capacity;
  if (!_getcwd(out, size) && capacity) out[0] = 0;
}

int stat(const char* path, PlatformFileStatus* status) {
  struct _stat64 st;
  if (_stat64(path, &st) != 0) return -1;
  // The C runtime's mode bits are the ones the header promises.
  status->mode = (unsigned)st.st_mode;
  status->accessTime = st.st_atime;
  status->modifyTime = st.st_mtime;
  status->changeTime = st.st_ctime;
  status->size = st.st_size;
  return 0;
}

int64_t sizeBySeek(const char* path) {
  int fd = _open(path, _O_RDONLY | _O_BINARY);
  if (fd < 0) return -1;
  int64_t end = _lseeki64(fd, 0, SEEK_END);
  _close(fd);
  return end;
}

int deleteFile(const char* path) { return DeleteFileA(path) != 0; }

// The share mode and attributes are those the C runtime's fopen used for
// the batch file, so that other programs (an editor, another run's hold)
// meet the file as before.
HANDLE createForWriting(const char* path, DWORD creation) {
  return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, creation,
                     FILE_ATTRIBUTE_NORMAL, NULL);
}

PlatformFile asPlatformFile(HANDLE file) {
  return file == INVALID_HANDLE_VALUE ? kNoPlatformFile : (PlatformFile)file;
}

PlatformFile createNewFile(const char* path) {
  // CREATE_NEW makes "exists" and "created" one step.
  return asPlatformFile(createForWriting(path, CREATE_NEW));
}

PlatformFile openOutputFile(const char* path, int append) {
  return asPlatformFile(createForWriting(path, append ? OPEN_ALWAYS : CREATE_ALWAYS));
}

int writeFile(PlatformFile file, int atEnd, const char* bytes, size_t count) {
  HANDLE handle = (HANDLE)file;
  // As the C runtime's append mode did before each write: another writer
  // may have made the file longer. A device (con, nul) cannot seek and is
  // written all the same.
  if (atEnd) SetFilePointer(handle, 0, NULL, FILE_END);
  // The console of older Windows refuses a single write much over 64 KiB
  // (it is passed through a buffer of that size), so a character device
  // gets smaller pieces; files and pipes take the whole block.
  size_t largest = GetFileType(handle) == FILE_TYPE_CHAR ? 16384 : 0x40000000;
  while (count > 0) {
    DWORD piece = count > largest ? (DWORD)largest : (DWORD)count;
    DWORD written = 0;
    if (!WriteFile(handle, bytes, piece, &written, NULL) || written == 0) return -1;
    bytes += written;
    count -= written;
  }
  return 0;
}

int closeFile(PlatformFile file) { return CloseHandle((HANDLE)file) ? 0 : -1; }

size_t readBlock(FILE* file, char* out, size_t capacity) {
  HANDLE handle = (HANDLE)_get_osfhandle(_fileno(file));
  if (handle == INVALID_HANDLE_VALUE) return 0;
  DWORD piece = capacity > 0x40000000 ? 0x40000000 : (DWORD)capacity;
  DWORD got = 0;
  // A pipe whose writer has gone reports ERROR_BROKEN_PIPE: the end of the
  // list, like any other failure to read on.
  if (!ReadFile(handle, out, piece, &got, NULL)) return 0;
  return got;
}

int fileExists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void* holdAgainstWriters(const char* path) {
  // Sharing read only: a writer (another run's fopen) and a deleter are
  // refused while the command interpreter may still read the file.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  return file == INVALID_HANDLE_VALUE ? 0 : (void*)file;
}

void releaseHold(void* hold) {
  if (hold) CloseHandle((HANDLE)hold);
}

// A handle that asks nothing of the file but its identity: no access, every
// share mode, folders too.
HANDLE openForIdentity(const char* path) {
  return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

// Whether the two handles (closed here) are one file: the same volume and
// file index, which no other spelling of its name changes.
int sameIdentity(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  int same = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE &&
             GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
             first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
             first.nFileIndexHigh == second.nFileIndexHigh &&
             first.nFileIndexLow == second.nFileIndexLow;
  if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
  if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
  return same;
}

int sameFile(const char* a, const char* b) {
  return sameIdentity(openForIdentity(a), openForIdentity(b));
}

int64_t time() { return _time64(NULL); }

int localTime(int64_t t, struct tm* out) {
  __time64_t value = t;
  struct tm* local = _localtime64(&value);
  if (!local) return -1;
  *out = *local;
  return 0;
}

int system(const char* commandLine) { return ::system(commandLine); }

void shellEdit(const char* path) {
  ShellExecuteA(NULL, "edit", path, NULL, NULL, SW_SHOW);
}

void reopenStdinOnConsole() {
  // freopen closes standard input even when "con" cannot be opened, so look
  // for a console first: without one the old stream stays usable.
  HANDLE console = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  if (console == INVALID_HANDLE_VALUE) return;
  CloseHandle(console);
  if (!freopen("con", "r", stdin)) clearerr(stdin);
}

void setStdinBinary() { _setmode(_fileno(stdin), _O_BINARY); }

void discardStdinBuffer() {
  // The Microsoft C runtime empties an input stream's buffer on fflush.
  fflush(stdin);
}

char* readPromptLine(char* out, int capacity) { return fgets(out, capacity, stdin); }

void clipboardText(char* out, size_t capacity) {
  if (!capacity) return;
  out[0] = 0;
  if (!OpenClipboard(NULL)) return;
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* text = data ? (const char*)GlobalLock(data) : 0;
  if (text) {
    // Look for the terminator only within the clipboard's own block and
    // within what fits: a text that does not fit is dropped, not cut.
    size_t limit = GlobalSize(data);
    if (limit > capacity) limit = capacity;
    const char* end = (const char*)memchr(text, 0, limit);
    if (end) memcpy(out, text, (size_t)(end - text) + 1);
    GlobalUnlock(data);
  }
  CloseClipboard();
}

void restrictLibrarySearch() {
  // An empty text removes the current folder from LoadLibrary's search.
  SetDllDirectoryA("");
}

// The system's calls for the library search, in their ANSI and wide forms,
// so that one search serves both kinds of run.
DWORD fileAttributes(const char* path) { return GetFileAttributesA(path); }
DWORD fileAttributes(const wchar_t* path) { return GetFileAttributesW(path); }
HMODULE loadBesideItsLibraries(const char* path) {
  return LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}
HMODULE loadBesideItsLibraries(const wchar_t* path) {
  return LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}
HMODULE loadByPath(const char* path) { return LoadLibraryA(path); }
HMODULE loadByPath(const wchar_t* path) { return LoadLibraryW(path); }
DWORD pathVariable(char* out, DWORD capacity) {
  return GetEnvironmentVariableA("PATH", out, capacity);
}
DWORD pathVariable(wchar_t* out, DWORD capacity) {
  return GetEnvironmentVariableW(L"PATH", out, capacity);
}
DWORD programFile(char* out, DWORD capacity) { return GetModuleFileNameA(NULL, out, capacity); }
DWORD programFile(wchar_t* out, DWORD capacity) {
  return GetModuleFileNameW(NULL, out, capacity);
}
DWORD systemFolder(char* out, DWORD capacity) { return GetSystemDirectoryA(out, capacity); }
DWORD systemFolder(wchar_t* out, DWORD capacity) { return GetSystemDirectoryW(out, capacity); }
DWORD windowsFolder(char* out, DWORD capacity) { return GetWindowsDirectoryA(out, capacity); }
DWORD windowsFolder(wchar_t* out, DWORD capacity) { return GetWindowsDirectoryW(out, capacity); }

template <typename Char>
size_t textLength(const Char* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

template <typename Char>
const Char* findSeparator(const Char* text, Char separator) {
  for (; *text; ++text)
    if (*text == separator) return text;
  return 0;
}

template <typename Char>
bool namesAFolder(const Char* name) {
  for (; *name; ++name)
    if (*name == '\\' || *name == '/' || *name == ':') return true;
  return false;
}

// The library name in folder (a text of folderLength characters), loaded
// when such a file is there.
template <typename Char>
HMODULE loadFromFolder(const Char* folder, size_t folderLength, const Char* name) {
  static Char path[32768];
  size_t nameLength = textLength(name);
  if (folderLength == 0 || folderLength + nameLength + 2 > 32768) return NULL;
  memcpy(path, folder, folderLength * sizeof(Char));
  size_t used = folderLength;
  if (path[used - 1] != '\\' && path[used - 1] != '/') path[used++] = '\\';
  memcpy(path + used, name, (nameLength + 1) * sizeof(Char));
  if (fileAttributes(path) == INVALID_FILE_ATTRIBUTES) return NULL;
  // Libraries the plug-in needs are then looked for beside it first.
  return loadBesideItsLibraries(path);
}

// A folder named from the root of a drive or a share. A relative one
// (".", "bin", "C:" alone) is read against the current folder.
template <typename Char>
bool isRootedFolder(const Char* folder, size_t length) {
  if (length >= 1 && (folder[0] == '\\' || folder[0] == '/')) return true;
  return length >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
}

template <typename Char>
HMODULE loadFromPathVariable(const Char* name) {
  static Char path[32768];
  DWORD length = pathVariable(path, 32768);
  if (length == 0 || length >= 32768) return NULL;
  for (const Char* entry = path; *entry;) {
    const Char* end = findSeparator(entry, (Char)';');
    size_t entryLength = end ? (size_t)(end - entry) : textLength(entry);
    if (isRootedFolder(entry, entryLength)) {
      HMODULE library = loadFromFolder(entry, entryLength, name);
      if (library) return library;
    }
    entry += entryLength;
    if (*entry == ';') ++entry;
  }
  return NULL;
}

template <typename Char>
HMODULE loadLibraryByName(const Char* name) {
  if (namesAFolder(name)) return loadByPath(name);
  // The system's own search for a bare name also looks in the current
  // folder, where the files being processed lie (and not every system
  // drops it for SetDllDirectoryA("")). So the search is done here, in the
  // system's order less that folder: the program's folder, the system
  // folders, then PATH.
  static Char folder[32768];
  DWORD length = programFile(folder, 32768);
  HMODULE library = NULL;
  if (length > 0 && length < 32768) {
    const Char* slash = 0;
    for (const Char* at = folder; *at; ++at)
      if (*at == '\\') slash = at;
    if (slash) library = loadFromFolder(folder, (size_t)(slash - folder) + 1, name);
  }
  length = systemFolder(folder, 32768);
  if (!library && length > 0 && length < 32768) library = loadFromFolder(folder, length, name);
  length = windowsFolder(folder, 32768);
  if (!library && length > 0 && length < 32768) library = loadFromFolder(folder, length, name);
  if (!library) library = loadFromPathVariable(name);
  return library;
}

void* loadLibrary(const char* name) { return (void*)loadLibraryByName(name); }

void* getProcAddress(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress((HMODULE)library, name));
}

void freeLibrary(void* library) { FreeLibrary((HMODULE)library); }

FILE* openFile(const char* path, const char* mode) { return fopen(path, mode); }

// --- Unicode runs ----------------------------------------------------------
// zelk's texts are UTF-8; each call below converts them to UTF-16 for the
// wide (W) function and its answer back to UTF-8. A text that is not valid
// UTF-8, or an answer that is not valid UTF-16 (a lone surrogate in a file
// name), fails the call: a name turned into another by a replacement
// character could be a different, existing file.

// Every path the system takes or gives fits 32767 UTF-16 units and the
// terminator.
const int kWideCapacity = 32768;
// Other texts (a definition line, a command line) may be longer.
const int kWideTextCapacity = 65536;

// The calls use these in turn; none keeps a text in them past its return.
wchar_t wideIn[kWideCapacity];
wchar_t wideOut[kWideCapacity];

// text as UTF-16 in out (capacity units, terminator included); false when
// it is not valid UTF-8 or does not fit.
bool toWide(const char* text, wchar_t* out, int capacity) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out, capacity) > 0;
}

// count units of wide as UTF-8 in out with a terminator; its length in
// *length. false, with out untouched, when they do not convert or the text
// and its terminator do not fit in capacity. A UTF-8 text can be three
// times as long as its UTF-16 form, so the size is asked first.
bool wideToUtf8(const wchar_t* wide, size_t count, char* out, size_t capacity, size_t* length) {
  *length = 0;
  if (capacity == 0 || count > 0x7fffffff) return false;
  if (count == 0) {
    out[0] = 0;
    return true;
  }
  int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, (int)count, NULL, 0,
                                   NULL, NULL);
  if (needed <= 0 || (size_t)needed >= capacity) return false;
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, (int)count, out, needed, NULL, NULL);
  out[needed] = 0;
  *length = (size_t)needed;
  return true;
}

// A path answer (empty means failure) as UTF-8: its length, or 0 with out
// emptied.
size_t pathAnswer(const wchar_t* wide, char* out, size_t capacity) {
  size_t length = 0;
  if (!wideToUtf8(wide, wcslen(wide), out, capacity, &length) && capacity) out[0] = 0;
  return length;
}

size_t failedPath(char* out, size_t capacity) {
  if (capacity) out[0] = 0;
  return 0;
}

// A length answer of a W path function that is neither a failure nor the
// size it would need.
bool wideLengthFits(DWORD length) { return length != 0 && length < (DWORD)kWideCapacity; }

void setConsoleTitleW(const char* title) {
  if (toWide(title, wideIn, kWideCapacity)) SetConsoleTitleW(wideIn);
}

size_t tempPathW(char* out, size_t capacity) {
  if (!wideLengthFits(GetTempPathW(kWideCapacity, wideOut))) return failedPath(out, capacity);
  // The short form stays when the long one is not available or would not
  // fit.
  size_t length = 0;
  if (wideLengthFits(GetLongPathNameW(wideOut, wideIn, kWideCapacity)) &&
      wideToUtf8(wideIn, wcslen(wideIn), out, capacity, &length))
    return length;
  return pathAnswer(wideOut, out, capacity);
}

size_t fullPathW(const char* name, char* out, size_t capacity, long* filePart) {
  *filePart = -1;
  wchar_t* part = 0;
  if (!toWide(name, wideIn, kWideCapacity) ||
      !wideLengthFits(GetFullPathNameW(wideIn, kWideCapacity, wideOut, &part)))
    return failedPath(out, capacity);
  size_t length = pathAnswer(wideOut, out, capacity);
  if (length && part) {
    // The offset the callers use is in bytes of the UTF-8 text.
    size_t partOffset = 0;
    static char leading[3 * kWideCapacity];
    if (wideToUtf8(wideOut, (size_t)(part - wideOut), leading, sizeof leading, &partOffset))
      *filePart = (long)partOffset;
  }
  return length;
}

size_t moduleFileNameW(char* out, size_t capacity) {
  // A path that fills the buffer exactly has been cut.
  if (!wideLengthFits(GetModuleFileNameW(NULL, wideOut, kWideCapacity)))
    return failedPath(out, capacity);
  return pathAnswer(wideOut, out, capacity);
}

size_t shortPathW(const char* path, char* out, size_t capacity) {
  // wideToUtf8 leaves out as it was when the answer does not fit.
  size_t length = 0;
  if (!toWide(path, wideIn, kWideCapacity) ||
      !wideLengthFits(GetShortPathNameW(wideIn, wideOut, kWideCapacity)) ||
      !wideToUtf8(wideOut, wcslen(wideOut), out, capacity, &length))
    return 0;
  return length;
}

// Like ExpandEnvironmentStringsA: the bytes of the result with its
// terminator, more than capacity when it did not fit, 0 on failure.
size_t expandEnvironmentW(const char* text, char* out, size_t capacity) {
  if (capacity) out[0] = 0;
  if (!toWide(text, wideIn, kWideCapacity)) return 0;
  DWORD units = ExpandEnvironmentStringsW(wideIn, wideOut, kWideCapacity);
  if (units == 0) return 0;
  if (units > (DWORD)kWideCapacity) return capacity + 1;  // not even the wide form fitted
  size_t length = 0;
  if (wideToUtf8(wideOut, units - 1, out, capacity, &length)) return length + 1;
  int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wideOut, (int)units, NULL, 0,
                                   NULL, NULL);
  return needed > 0 ? (size_t)needed : 0;
}

void getCwdW(char* out, size_t capacity) {
  if (!_wgetcwd(wideOut, kWideCapacity)) {
    failedPath(out, capacity);
    return;
  }
  pathAnswer(wideOut, out, capacity);
}

int deviceNameW(const char* name, char* device, size_t capacity) {
  if (!toWide(name, wideIn, kWideCapacity)) return 0;
  if (!wideLengthFits(GetFullPathNameW(wideIn, kWideCapacity, wideOut, 0))) return 0;
  if (wcsncmp(wideOut, L"\\\\.\\", 4) != 0 || namesFileInDeviceNamespace(wideOut + 4)) return 0;
  if (!capacity) return 1;
  // Cut like the ANSI answer, at the last whole character that fits.
  static char whole[3 * kWideCapacity];
  size_t n = 0;
  if (!wideToUtf8(wideOut + 4, wcslen(wideOut + 4), whole, sizeof whole, &n)) n = 0;
  if (n >= capacity) {
    n = capacity - 1;
    while (n > 0 && ((unsigned char)whole[n] & 0xC0) == 0x80) --n;
  }
  memcpy(device, whole, n);
  device[n] = 0;
  return 1;
}

int statW(const char* path, PlatformFileStatus* status) {
  struct _stat64 st;
  if (!toWide(path, wideIn, kWideCapacity) || _wstat64(wideIn, &st) != 0) return -1;
  status->mode = (unsigned)st.st_mode;
  status->accessTime = st.st_atime;
  status->modifyTime = st.st_mtime;
  status->changeTime = st.st_ctime;
  status->size = st.st_size;
  return 0;
}

int64_t sizeBySeekW(const char* path) {
  if (!toWide(path, wideIn, kWideCapacity)) return -1;
  int fd = _wopen(wideIn, _O_RDONLY | _O_BINARY);
  if (fd < 0) return -1;
  int64_t end = _lseeki64(fd, 0, SEEK_END);
  _close(fd);
  return end;
}

int deleteFileW(const char* path) {
  return toWide(path, wideIn, kWideCapacity) && DeleteFileW(wideIn) != 0;
}

// The same sharing and attributes as the ANSI calls.
PlatformFile createForWritingW(const char* path, DWORD creation) {
  if (!toWide(path, wideIn, kWideCapacity)) return kNoPlatformFile;
  return asPlatformFile(CreateFileW(wideIn, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    NULL, creation, FILE_ATTRIBUTE_NORMAL, NULL));
}

PlatformFile createNewFileW(const char* path) { return createForWritingW(path, CREATE_NEW); }

PlatformFile openOutputFileW(const char* path, int append) {
  return createForWritingW(path, append ? OPEN_ALWAYS : CREATE_ALWAYS);
}

int fileExistsW(const char* path) {
  return toWide(path, wideIn, kWideCapacity) &&
         GetFileAttributesW(wideIn) != INVALID_FILE_ATTRIBUTES;
}

HANDLE openForIdentityW(const char* path) {
  if (!toWide(path, wideIn, kWideCapacity)) return INVALID_HANDLE_VALUE;
  return CreateFileW(wideIn, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

int sameFileW(const char* a, const char* b) {
  HANDLE first = openForIdentityW(a);
  return sameIdentity(first, openForIdentityW(b));
}

void* holdAgainstWritersW(const char* path) {
  if (!toWide(path, wideIn, kWideCapacity)) return 0;
  HANDLE file = CreateFileW(wideIn, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  return file == INVALID_HANDLE_VALUE ? 0 : (void*)file;
}

// A command line the interpreter could not be given is one it could not
// start (the system's own limit is 32767 characters).
int systemW(const char* commandLine) {
  if (!toWide(commandLine, wideIn, kWideCapacity)) return -1;
  return _wsystem(wideIn);
}

void shellEditW(const char* path) {
  if (toWide(path, wideIn, kWideCapacity)) ShellExecuteW(NULL, L"edit", wideIn, NULL, NULL, SW_SHOW);
}

void clipboardTextW(char* out, size_t capacity) {
  if (!capacity) return;
  out[0] = 0;
  if (!OpenClipboard(NULL)) return;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* text = data ? (const wchar_t*)GlobalLock(data) : 0;
  if (text) {
    // The terminator within the clipboard's own block; each unit is at
    // least one byte of UTF-8, so a text longer than capacity units cannot
    // fit. What does not fit is dropped, not cut.
    size_t limit = GlobalSize(data) / sizeof(wchar_t);
    if (limit > capacity) limit = capacity;
    const wchar_t* end = wmemchr(text, 0, limit);
    size_t length = 0;
    if (end && !wideToUtf8(text, (size_t)(end - text), out, capacity, &length)) out[0] = 0;
    GlobalUnlock(data);
  }
  CloseClipboard();
}

void* loadLibraryW(const char* name) {
  static wchar_t wideName[kWideCapacity];
  if (!toWide(name, wideName, kWideCapacity)) return 0;
  return (void*)loadLibraryByName(wideName);
}

FILE* openFileW(const char* path, const char* mode) {
  wchar_t wideMode[8];
  size_t i = 0;
  for (; mode[i] && i + 1 < sizeof wideMode / sizeof wideMode[0]; ++i) wideMode[i] = mode[i];
  wideMode[i] = 0;
  if (!toWide(path, wideIn, kWideCapacity)) return 0;
  return _wfopen(wideIn, wideMode);
}

// The wide command line, which holds every character the caller typed
// whatever the ANSI code page. Both tables give it; it is asked for only
// in a Unicode run.
size_t commandLineUtf8(char* out, size_t capacity) {
  const wchar_t* line = GetCommandLineW();
  size_t length = 0;
  if (!line) return failedPath(out, capacity);
  if (!wideToUtf8(line, wcslen(line), out, capacity, &length)) {
    failedPath(out, capacity);
    return capacity;
  }
  return length;
}

// In the order of the members.
constexpr PlatformCalls kWin32Calls = {
    getConsoleCP,
    getConsoleOutputCP,
    getACP,
    isLeadByte,
    setConsoleCP,
    setConsoleOutputCP,
    setConsoleTitle,
    showConsoleWindow,
    tempPath,
    fullPath,
    moduleFileName,
    shortPath,
    expandEnvironment,
    getCwd,
    deviceName,
    stat,
    sizeBySeek,
    deleteFile,
    createNewFile,
    openOutputFile,
    writeFile,
    closeFile,
    readBlock,
    fileExists,
    holdAgainstWriters,
    releaseHold,
    sameFile,
    time,
    localTime,
    system,
    shellEdit,
    reopenStdinOnConsole,
    setStdinBinary,
    discardStdinBuffer,
    readPromptLine,
    clipboardText,
    restrictLibrarySearch,
    loadLibrary,
    getProcAddress,
    freeLibrary,
    openFile,
    commandLineUtf8,
};

// A Unicode run's calls: the ANSI ones where no text crosses the system.
constexpr PlatformCalls kWin32UnicodeCalls = {
    getConsoleCP,
    getConsoleOutputCP,
    getACP,
    isLeadByte,
    setConsoleCP,
    setConsoleOutputCP,
    setConsoleTitleW,
    showConsoleWindow,
    tempPathW,
    fullPathW,
    moduleFileNameW,
    shortPathW,
    expandEnvironmentW,
    getCwdW,
    deviceNameW,
    statW,
    sizeBySeekW,
    deleteFileW,
    createNewFileW,
    openOutputFileW,
    writeFile,
    closeFile,
    readBlock,
    fileExistsW,
    holdAgainstWritersW,
    releaseHold,
    sameFileW,
    time,
    localTime,
    systemW,
    shellEditW,
    reopenStdinOnConsole,
    setStdinBinary,
    discardStdinBuffer,
    readPromptLine,
    clipboardTextW,
    restrictLibrarySearch,
    loadLibraryW,
    getProcAddress,
    freeLibrary,
    openFileW,
    commandLineUtf8,
};

// Moves one member from its from form to its to form, unless a test has
// put a stand-in of its own there.
template <typename Member>
void switchMember(Member PlatformCalls::*member, const PlatformCalls& from,
                  const PlatformCalls& to) {
  if (platformCalls.*member == from.*member) platformCalls.*member = to.*member;
}

void switchCalls(const PlatformCalls& from, const PlatformCalls& to) {
  switchMember(&PlatformCalls::getConsoleCP, from, to);
  switchMember(&PlatformCalls::getConsoleOutputCP, from, to);
  switchMember(&PlatformCalls::getACP, from, to);
  switchMember(&PlatformCalls::isLeadByte, from, to);
  switchMember(&PlatformCalls::setConsoleCP, from, to);
  switchMember(&PlatformCalls::setConsoleOutputCP, from, to);
  switchMember(&PlatformCalls::setConsoleTitle, from, to);
  switchMember(&PlatformCalls::showConsoleWindow, from, to);
  switchMember(&PlatformCalls::tempPath, from, to);
  switchMember(&PlatformCalls::fullPath, from, to);
  switchMember(&PlatformCalls::moduleFileName, from, to);
  switchMember(&PlatformCalls::shortPath, from, to);
  switchMember(&PlatformCalls::expandEnvironment, from, to);
  switchMember(&PlatformCalls::getCwd, from, to);
  switchMember(&PlatformCalls::deviceName, from, to);
  switchMember(&PlatformCalls::stat, from, to);
  switchMember(&PlatformCalls::sizeBySeek, from, to);
  switchMember(&PlatformCalls::deleteFile, from, to);
  switchMember(&PlatformCalls::createNewFile, from, to);
  switchMember(&PlatformCalls::openOutputFile, from, to);
  switchMember(&PlatformCalls::writeFile, from, to);
  switchMember(&PlatformCalls::closeFile, from, to);
  switchMember(&PlatformCalls::readBlock, from, to);
  switchMember(&PlatformCalls::fileExists, from, to);
  switchMember(&PlatformCalls::holdAgainstWriters, from, to);
  switchMember(&PlatformCalls::releaseHold, from, to);
  switchMember(&PlatformCalls::sameFile, from, to);
  switchMember(&PlatformCalls::time, from, to);
  switchMember(&PlatformCalls::localTime, from, to);
  switchMember(&PlatformCalls::system, from, to);
  switchMember(&PlatformCalls::shellEdit, from, to);
  switchMember(&PlatformCalls::reopenStdinOnConsole, from, to);
  switchMember(&PlatformCalls::setStdinBinary, from, to);
  switchMember(&PlatformCalls::discardStdinBuffer, from, to);
  switchMember(&PlatformCalls::readPromptLine, from, to);
  switchMember(&PlatformCalls::clipboardText, from, to);
  switchMember(&PlatformCalls::restrictLibrarySearch, from, to);
  switchMember(&PlatformCalls::loadLibrary, from, to);
  switchMember(&PlatformCalls::getProcAddress, from, to);
  switchMember(&PlatformCalls::freeLibrary, from, to);
  switchMember(&PlatformCalls::openFile, from, to);
  switchMember(&PlatformCalls::commandLineUtf8, from, to);
}

}  // namespace

// Both constant-initialized, so that the table is filled before any code of
// the program, static initializers included, can call through it.
const PlatformCalls platformDefaultCalls = kWin32Calls;
PlatformCalls platformCalls = kWin32Calls;

// What the C runtime's text mode wrote for every line feed.
const int kPlatformLineBreakIsCrLf = 1;

const PlatformCalls platformUnicodeCalls = kWin32UnicodeCalls;

static int unicodeRun = 0;

void platformSetUnicode(int on) {
  if (on) {
    switchCalls(kWin32Calls, kWin32UnicodeCalls);
  } else {
    switchCalls(kWin32UnicodeCalls, kWin32Calls);
  }
  unicodeRun = on ? 1 : 0;
}

int platformUnicode() { return unicodeRun; }

// Exact or nothing: a character the code page has no form for would
// otherwise become "?" or a look-alike ("A" for U+0100), naming another
// file.
size_t platformUtf8ToAnsiExact(const char* text, char* out, size_t capacity) {
  static wchar_t wide[kWideTextCapacity];
  if (!capacity) return 0;
  out[0] = 0;
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, kWideTextCapacity);
  if (units <= 0) return 0;
  // Where the ANSI code page is UTF-8 itself the conversion has no default
  // character, and the system refuses the flag and the question.
  UINT codePage = GetACP();
  DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* askDefault = codePage == CP_UTF8 ? NULL : &usedDefault;
  int needed = WideCharToMultiByte(codePage, flags, wide, units, NULL, 0, NULL, askDefault);
  if (needed <= 0 || usedDefault || (size_t)needed > capacity) return 0;
  WideCharToMultiByte(codePage, flags, wide, units, out, needed, NULL, askDefault);
  if (usedDefault) {
    out[0] = 0;
    return 0;
  }
  return (size_t)needed - 1;
}

size_t platformAnsiToUtf8(const char* text, size_t length, char* out, size_t capacity) {
  static wchar_t wide[kWideTextCapacity];
  if (capacity) out[0] = 0;
  // Each ANSI byte gives at most one UTF-16 unit.
  if (length == 0 || length > (size_t)kWideTextCapacity) return 0;
  int units = MultiByteToWideChar(CP_ACP, 0, text, (int)length, wide, kWideTextCapacity);
  size_t written = 0;
  if (units <= 0 || !wideToUtf8(wide, (size_t)units, out, capacity, &written)) return 0;
  return written;
}
