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

// After "\\.\": "C:\..." or "UNC\..." reach a file or folder like any
// path; the rest ("COM1", "C:", "pipe\x") are devices.
bool namesFileInDeviceNamespace(const char* rest) {
  char c = rest[0];
  if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && rest[1] == ':' && rest[2] == '\\')
    return true;
  return _strnicmp(rest, "UNC\\", 4) == 0;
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
  while (count > 0) {
    DWORD piece = count > 0x40000000 ? 0x40000000 : (DWORD)count;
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

// The library name in folder (a text of folderLength bytes), loaded when
// such a file is there.
HMODULE loadFromFolder(const char* folder, size_t folderLength, const char* name) {
  static char path[32768];
  size_t nameLength = strlen(name);
  if (folderLength == 0 || folderLength + nameLength + 2 > sizeof path) return NULL;
  memcpy(path, folder, folderLength);
  size_t used = folderLength;
  if (path[used - 1] != '\\' && path[used - 1] != '/') path[used++] = '\\';
  memcpy(path + used, name, nameLength + 1);
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return NULL;
  // Libraries the plug-in needs are then looked for beside it first.
  return LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// A folder named from the root of a drive or a share. A relative one
// (".", "bin", "C:" alone) is read against the current folder.
bool isRootedFolder(const char* folder, size_t length) {
  if (length >= 1 && (folder[0] == '\\' || folder[0] == '/')) return true;
  return length >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
}

HMODULE loadFromPathVariable(const char* name) {
  static char path[32768];
  DWORD length = GetEnvironmentVariableA("PATH", path, sizeof path);
  if (length == 0 || length >= sizeof path) return NULL;
  for (const char* entry = path; *entry;) {
    const char* end = strchr(entry, ';');
    size_t entryLength = end ? (size_t)(end - entry) : strlen(entry);
    if (isRootedFolder(entry, entryLength)) {
      HMODULE library = loadFromFolder(entry, entryLength, name);
      if (library) return library;
    }
    entry += entryLength;
    if (*entry == ';') ++entry;
  }
  return NULL;
}

void* loadLibrary(const char* name) {
  if (strpbrk(name, "\\/:")) return (void*)LoadLibraryA(name);
  // The system's own search for a bare name also looks in the current
  // folder, where the files being processed lie (and not every system
  // drops it for SetDllDirectoryA("")). So the search is done here, in the
  // system's order less that folder: the program's folder, the system
  // folders, then PATH.
  static char folder[32768];
  DWORD length = GetModuleFileNameA(NULL, folder, sizeof folder);
  HMODULE library = NULL;
  if (length > 0 && length < sizeof folder) {
    char* slash = strrchr(folder, '\\');
    if (slash) library = loadFromFolder(folder, (size_t)(slash - folder) + 1, name);
  }
  length = GetSystemDirectoryA(folder, sizeof folder);
  if (!library && length > 0 && length < sizeof folder)
    library = loadFromFolder(folder, length, name);
  length = GetWindowsDirectoryA(folder, sizeof folder);
  if (!library && length > 0 && length < sizeof folder)
    library = loadFromFolder(folder, length, name);
  if (!library) library = loadFromPathVariable(name);
  return (void*)library;
}

void* getProcAddress(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress((HMODULE)library, name));
}

void freeLibrary(void* library) { FreeLibrary((HMODULE)library); }

FILE* openFile(const char* path, const char* mode) { return fopen(path, mode); }

// Filled in with the wide command line for Unicode runs.
size_t commandLineUtf8(char* out, size_t capacity) {
  if (capacity) out[0] = 0;
  return 0;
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

}  // namespace

// Both constant-initialized, so that the table is filled before any code of
// the program, static initializers included, can call through it.
const PlatformCalls platformDefaultCalls = kWin32Calls;
PlatformCalls platformCalls = kWin32Calls;

// What the C runtime's text mode wrote for every line feed.
const int kPlatformLineBreakIsCrLf = 1;

// Unicode runs: not yet switched to the wide calls.
static int unicodeRun = 0;
void platformSetUnicode(int on) { unicodeRun = on; }
int platformUnicode() { return unicodeRun; }

size_t platformUtf8ToAnsiExact(const char* text, char* out, size_t capacity) {
  (void)text;
  if (capacity) out[0] = 0;
  return 0;
}

size_t platformAnsiToUtf8(const char* text, size_t length, char* out, size_t capacity) {
  (void)text;
  (void)length;
  if (capacity) out[0] = 0;
  return 0;
}
