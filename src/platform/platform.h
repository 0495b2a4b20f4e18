// The operating system as zelk sees it. platform_win32.cpp calls the real
// Win32 and C-runtime functions; platform_posix.cpp is a small stand-in of our
// own so that the portable core can be tested natively. Nothing outside
// src/platform/ (and the dialogs' window code) includes <windows.h>.
//
// Every call goes through one table, platformCalls, that each platform file
// fills with its defaults. The platform...() functions below forward to it,
// so callers never see the table; a test swaps one member to fail a call or
// to stand in for the clock, the temporary folder or the command
// interpreter, and platformRestoreDefaults() puts every default back.
#ifndef ZELK_PLATFORM_PLATFORM_H_
#define ZELK_PLATFORM_PLATFORM_H_

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

// Calling convention of the content plug-in's exported functions.
#ifdef _WIN32
#define ZELK_STDCALL __stdcall
#else
#define ZELK_STDCALL
#endif

// Console code pages, title and window.
unsigned platformGetConsoleCP();
unsigned platformGetConsoleOutputCP();
unsigned platformGetACP();
// 1 when byte opens a two-byte character in the code page (932, 936, 949,
// 950 and the like); 0 otherwise.
int platformIsLeadByte(unsigned codePage, unsigned char byte);
int platformSetConsoleCP(unsigned codePage);        // non-zero on success
int platformSetConsoleOutputCP(unsigned codePage);  // non-zero on success
void platformSetConsoleTitle(const char* title);
// Shows the console window with SW_SHOWDEFAULT, then with showCommand.
void platformShowConsoleWindow(int showCommand);

// Paths. Each writes a NUL-terminated text of at most capacity bytes and
// returns its length, or 0 on failure (the output is then the empty text,
// except where said).
// The temporary folder in its long form, ending with a backslash.
size_t platformTempPath(char* out, size_t capacity);
// Full path of name; *filePart receives the offset of the file part within
// out, or -1 when there is none.
size_t platformFullPath(const char* name, char* out, size_t capacity, long* filePart);
// The program's own path.
size_t platformModuleFileName(char* out, size_t capacity);
// Short (8.3) form of path; on failure the output is left untouched.
size_t platformShortPath(const char* path, char* out, size_t capacity);
// %NAME% references expanded; returns the system's count (0 on failure),
// which can exceed capacity when the result did not fit.
size_t platformExpandEnvironment(const char* text, char* out, size_t capacity);
// The current directory as the system reports it; empty on failure.
void platformGetCwd(char* out, size_t capacity);
// 1 when name opens a device rather than a file, as the system resolves it
// ("aux", "COM1.txt", "C:\x\lpt1.log", "\\.\COM1"), with the device's name
// ("AUX", at most capacity - 1 bytes) in device; 0 for any other name. A
// file named through the device namespace ("\\.\C:\x\a.lst",
// "\\.\UNC\server\share\a.lst") is a file.
int platformDeviceName(const char* name, char* device, size_t capacity);

// Files.
struct PlatformFileStatus {
  unsigned mode;       // _S_IFDIR 0x4000, _S_IFIFO 0x1000, _S_IFCHR 0x2000,
                       // _S_IFREG 0x8000; owner r/w/x 0x100/0x80/0x40
  int64_t accessTime;
  int64_t modifyTime;
  int64_t changeTime;
  int64_t size;
};
int platformStat(const char* path, PlatformFileStatus* status);  // 0 or -1
// Size found by opening read-only and seeking to the end; -1 on failure.
int64_t platformSizeBySeek(const char* path);
int platformDeleteFile(const char* path);  // non-zero on success

// A file opened for writing by the calls below: a handle on Windows, a file
// descriptor on the host. The program buffers and translates line breaks
// itself (see kPlatformLineBreakIsCrLf), so these calls write bytes as they
// are given.
typedef intptr_t PlatformFile;
const PlatformFile kNoPlatformFile = -1;
// Creates a new file for writing; kNoPlatformFile when the name exists or
// cannot be created.
PlatformFile platformCreateNewFile(const char* path);
// Opens path for writing: emptied or created (append 0), or created when
// missing and written at its end (append 1). kNoPlatformFile on failure.
PlatformFile platformOpenOutputFile(const char* path, int append);
// Writes all count bytes, at the file's end as it is now when atEnd (a file
// opened to append: another writer may have made it longer); 0 on success,
// -1 when any was not written.
int platformWriteFile(PlatformFile file, int atEnd, const char* bytes, size_t count);
// 0 on success, -1 when the system reports a failure (the file is closed
// either way).
int platformCloseFile(PlatformFile file);
// 1 when a text file holds CR LF line breaks (Windows), 0 when LF alone.
extern const int kPlatformLineBreakIsCrLf;

// Reads up to capacity bytes of an open input stream past its own buffer,
// from the system's file (which must not have been read through the stream
// before). Returns the count, or 0 at the end of the input or on failure.
size_t platformReadBlock(FILE* file, char* out, size_t capacity);
int platformFileExists(const char* path);
// Opens path for reading so that, until platformReleaseHold, no process can
// open it for writing or delete it (readers are let in). Null when the file
// cannot be held.
void* platformHoldAgainstWriters(const char* path);
void platformReleaseHold(void* hold);
// 1 when a and b name one existing file or folder, however written: another
// case, a short name, a link; 0 otherwise (also when either is missing).
int platformSameFile(const char* a, const char* b);

// Time.
int64_t platformTime();
// Local time of t; 0 on success, -1 when t cannot be converted.
int platformLocalTime(int64_t t, struct tm* out);

// Processes and the shell.
int platformSystem(const char* commandLine);
void platformShellEdit(const char* path);  // the "edit" verb, SW_SHOW
// After reading the list from standard input, the pause prompts read from
// the console; where there is none, standard input is left as it is.
void platformReopenStdinOnConsole();
// Standard input in binary mode: the list reader splits lines itself.
void platformSetStdinBinary();
// Drops input already buffered for standard input.
void platformDiscardStdinBuffer();
// One line typed at a prompt, read from standard input like fgets (at most
// capacity - 1 bytes); null at the end of the input.
char* platformReadPromptLine(char* out, int capacity);

// The clipboard's text, at most capacity - 1 bytes; empty when there is no
// text or it does not fit.
void platformClipboardText(char* out, size_t capacity);

// Run-time libraries (the content plug-in).
// Takes the current folder out of the library search for the rest of the
// run; the program's folder, the system folders and PATH stay.
void platformRestrictLibrarySearch();
void* platformLoadLibrary(const char* name);
void* platformGetProcAddress(void* library, const char* name);
void platformFreeLibrary(void* library);

// Opening a file for reading (the list, the definition file); mode is "r"
// or "rb". Null when it cannot be opened.
FILE* platformOpenFile(const char* path, const char* mode);

// Unicode runs. After platformSetUnicode(1) every path, name and text that
// crosses the system is UTF-8 on zelk's side: the Windows build calls the
// wide (W) functions and converts at the boundary. The host build is UTF-8
// already. platformRestoreDefaults() ends it.
void platformSetUnicode(int on);
int platformUnicode();
// The process's own command line (the wide one on Windows) in UTF-8; its
// length, or 0 when there is none to give. capacity (or more) when there is
// one that cannot be given whole: it does not fit, or it holds half of a
// UTF-16 surrogate pair, which no UTF-8 text can carry.
size_t platformCommandLineUtf8(char* out, size_t capacity);
// text converted to the ANSI code page; 0 (out empty) when a character has
// no exact form there or the result does not fit.
size_t platformUtf8ToAnsiExact(const char* text, char* out, size_t capacity);
// length bytes of text in the ANSI code page converted to UTF-8; 0 (out
// empty) when it does not fit.
size_t platformAnsiToUtf8(const char* text, size_t length, char* out, size_t capacity);

// The table behind the functions above, one member per function, with the
// same signature.
struct PlatformCalls {
  unsigned (*getConsoleCP)();
  unsigned (*getConsoleOutputCP)();
  unsigned (*getACP)();
  int (*isLeadByte)(unsigned codePage, unsigned char byte);
  int (*setConsoleCP)(unsigned codePage);
  int (*setConsoleOutputCP)(unsigned codePage);
  void (*setConsoleTitle)(const char* title);
  void (*showConsoleWindow)(int showCommand);
  size_t (*tempPath)(char* out, size_t capacity);
  size_t (*fullPath)(const char* name, char* out, size_t capacity, long* filePart);
  size_t (*moduleFileName)(char* out, size_t capacity);
  size_t (*shortPath)(const char* path, char* out, size_t capacity);
  size_t (*expandEnvironment)(const char* text, char* out, size_t capacity);
  void (*getCwd)(char* out, size_t capacity);
  int (*deviceName)(const char* name, char* device, size_t capacity);
  int (*stat)(const char* path, PlatformFileStatus* status);
  int64_t (*sizeBySeek)(const char* path);
  int (*deleteFile)(const char* path);
  PlatformFile (*createNewFile)(const char* path);
  PlatformFile (*openOutputFile)(const char* path, int append);
  int (*writeFile)(PlatformFile file, int atEnd, const char* bytes, size_t count);
  int (*closeFile)(PlatformFile file);
  size_t (*readBlock)(FILE* file, char* out, size_t capacity);
  int (*fileExists)(const char* path);
  void* (*holdAgainstWriters)(const char* path);
  void (*releaseHold)(void* hold);
  int (*sameFile)(const char* a, const char* b);
  int64_t (*time)();
  int (*localTime)(int64_t t, struct tm* out);
  int (*system)(const char* commandLine);
  void (*shellEdit)(const char* path);
  void (*reopenStdinOnConsole)();
  void (*setStdinBinary)();
  void (*discardStdinBuffer)();
  char* (*readPromptLine)(char* out, int capacity);
  void (*clipboardText)(char* out, size_t capacity);
  void (*restrictLibrarySearch)();
  void* (*loadLibrary)(const char* name);
  void* (*getProcAddress)(void* library, const char* name);
  void (*freeLibrary)(void* library);
  FILE* (*openFile)(const char* path, const char* mode);
  size_t (*commandLineUtf8)(char* out, size_t capacity);
};

extern PlatformCalls platformCalls;
// The platform file's own calls, which platformCalls starts with.
extern const PlatformCalls platformDefaultCalls;
// The calls a Unicode run switches to: the wide ones on Windows, the
// defaults on the host. platformSetUnicode(1) moves each member that holds
// its default to its form here, and platformSetUnicode(0) moves it back; a
// member a test has replaced stays as the test set it.
extern const PlatformCalls platformUnicodeCalls;
// Puts every default back (after a test replaced some) and ends a Unicode
// run.
void platformRestoreDefaults();

#endif  // ZELK_PLATFORM_PLATFORM_H_
