// The platform...() functions, each a call through the table, so that a
// test that swaps a member reaches every caller.
#include "platform/platform.h"

// Copying the whole default table drops every member a test replaced, the Unicode forms included;
// platformSetUnicode(0) then ends the Unicode run itself.
void platformRestoreDefaults() {
  platformCalls = platformDefaultCalls;
  platformSetUnicode(0);
}

// Each wrapper reads platformCalls at the moment of the call, so a member a test swaps in reaches
// the very next call from any caller.
unsigned platformGetConsoleCP() { return platformCalls.getConsoleCP(); }
unsigned platformGetConsoleOutputCP() { return platformCalls.getConsoleOutputCP(); }
unsigned platformGetACP() { return platformCalls.getACP(); }
int platformIsLeadByte(unsigned codePage, unsigned char byte) {
  return platformCalls.isLeadByte(codePage, byte);
}
int platformSetConsoleCP(unsigned codePage) { return platformCalls.setConsoleCP(codePage); }
int platformSetConsoleOutputCP(unsigned codePage) {
  return platformCalls.setConsoleOutputCP(codePage);
}
void platformSetConsoleTitle(const char* title) { platformCalls.setConsoleTitle(title); }
void platformShowConsoleWindow(int showCommand) { platformCalls.showConsoleWindow(showCommand); }
size_t platformTempPath(char* out, size_t capacity) {
  return platformCalls.tempPath(out, capacity);
}
size_t platformFullPath(const char* name, char* out, size_t capacity, long* filePart) {
  return platformCalls.fullPath(name, out, capacity, filePart);
}
size_t platformModuleFileName(char* out, size_t capacity) {
  return platformCalls.moduleFileName(out, capacity);
}
size_t platformShortPath(const char* path, char* out, size_t capacity) {
  return platformCalls.shortPath(path, out, capacity);
}
// A result of capacity or more means the text did not fit. The host counts the NUL too: "%X%" with
// X unset and capacity 2 gives 4, and out holds "%".
size_t platformExpandEnvironment(const char* text, char* out, size_t capacity) {
  return platformCalls.expandEnvironment(text, out, capacity);
}
void platformGetCwd(char* out, size_t capacity) { platformCalls.getCwd(out, capacity); }
int platformDeviceName(const char* name, char* device, size_t capacity) {
  return platformCalls.deviceName(name, device, capacity);
}
int platformStat(const char* path, PlatformFileStatus* status) {
  return platformCalls.stat(path, status);
}
int64_t platformSizeBySeek(const char* path) { return platformCalls.sizeBySeek(path); }
int platformDeleteFile(const char* path) { return platformCalls.deleteFile(path); }
PlatformFile platformCreateNewFile(const char* path) { return platformCalls.createNewFile(path); }
PlatformFile platformOpenOutputFile(const char* path, int append) {
  return platformCalls.openOutputFile(path, append);
}
// The host ignores atEnd, since a file opened to append writes at its end already; it retries
// writes cut short or interrupted until every byte is written.
int platformWriteFile(PlatformFile file, int atEnd, const char* bytes, size_t count) {
  return platformCalls.writeFile(file, atEnd, bytes, count);
}
// The file is closed even on -1, so the handle must not be closed again.
int platformCloseFile(PlatformFile file) { return platformCalls.closeFile(file); }
size_t platformReadBlock(FILE* file, char* out, size_t capacity) {
  return platformCalls.readBlock(file, out, capacity);
}
int platformFileExists(const char* path) { return platformCalls.fileExists(path); }
void* platformHoldAgainstWriters(const char* path) {
  return platformCalls.holdAgainstWriters(path);
}
void platformReleaseHold(void* hold) { platformCalls.releaseHold(hold); }
int platformSameFile(const char* a, const char* b) { return platformCalls.sameFile(a, b); }
int64_t platformTime() { return platformCalls.time(); }
int platformLocalTime(int64_t t, struct tm* out) { return platformCalls.localTime(t, out); }
int platformSystem(const char* commandLine) { return platformCalls.system(commandLine); }
void platformShellEdit(const char* path) { platformCalls.shellEdit(path); }
void platformReopenStdinOnConsole() { platformCalls.reopenStdinOnConsole(); }
void platformSetStdinBinary() { platformCalls.setStdinBinary(); }
void platformDiscardStdinBuffer() { platformCalls.discardStdinBuffer(); }
// capacity is an int, as fgets takes it.
char* platformReadPromptLine(char* out, int capacity) {
  return platformCalls.readPromptLine(out, capacity);
}
void platformClipboardText(char* out, size_t capacity) {
  platformCalls.clipboardText(out, capacity);
}
void platformRestrictLibrarySearch() { platformCalls.restrictLibrarySearch(); }
// On the host a bare name that dlopen cannot find is tried again as "./name", but only until
// platformRestrictLibrarySearch is called.
void* platformLoadLibrary(const char* name) { return platformCalls.loadLibrary(name); }
void* platformGetProcAddress(void* library, const char* name) {
  return platformCalls.getProcAddress(library, name);
}
void platformFreeLibrary(void* library) { platformCalls.freeLibrary(library); }
FILE* platformOpenFile(const char* path, const char* mode) {
  return platformCalls.openFile(path, mode);
}
// The host always gives 0 here, with out empty.
size_t platformCommandLineUtf8(char* out, size_t capacity) {
  return platformCalls.commandLineUtf8(out, capacity);
}
