// Host stand-in for the Windows services, so that the portable core runs and
// is tested natively. It is not a product: no console code pages, no title,
// no clipboard, no shell; paths are whatever the host gives.
#include "platform/platform.h"

#include <ctype.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

size_t copyText(const char* from, char* out, size_t capacity) {
  size_t n = strlen(from);
  if (n + 1 > capacity) {
    if (capacity) out[0] = 0;
    return 0;
  }
  memcpy(out, from, n + 1);
  return n;
}

unsigned getConsoleCP() { return 0; }
unsigned getConsoleOutputCP() { return 0; }
unsigned getACP() { return 1252; }
int isLeadByte(unsigned codePage, unsigned char byte) {
  // The lead-byte ranges of the double-byte code pages Windows uses for
  // file names, so that the core's handling of them can be tested here.
  switch (codePage) {
    case 932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return 0;
  }
}
int setConsoleCP(unsigned) { return 0; }
int setConsoleOutputCP(unsigned) { return 0; }
void setConsoleTitle(const char*) {}
void showConsoleWindow(int) {}

size_t tempPath(char* out, size_t capacity) {
  const char* dir = getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  size_t n = strlen(dir);
  if (n + 2 > capacity) {
    out[0] = 0;
    return 0;
  }
  memcpy(out, dir, n);
  if (out[n - 1] != '/') out[n++] = '/';
  out[n] = 0;
  return n;
}

size_t fullPath(const char* name, char* out, size_t capacity, long* filePart) {
  *filePart = -1;
  char joined[8192];
  if (name[0] == '/') {
    if (!copyText(name, joined, sizeof joined) && name[0]) return 0;
  } else {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 0;
    if ((size_t)snprintf(joined, sizeof joined, "%s/%s", cwd, name) >= sizeof joined) return 0;
  }
  size_t n = copyText(joined, out, capacity);
  if (!n) return 0;
  const char* slash = strrchr(out, '/');
  if (slash && slash[1]) *filePart = (long)(slash + 1 - out);
  return n;
}

int deviceName(const char* name, char* device, size_t capacity) {
  // The host has no such devices; this mimics the Windows naming rule so
  // that the core's handling of them can be tested: "\\.\" names, and a
  // last path part that before its first "." or ":" and trailing blanks is
  // one of the reserved names.
  const char* base = name;
  if (strncmp(name, "\\\\.\\", 4) == 0) {
    base = name + 4;
    // "C:\..." and "UNC\..." after the prefix are paths, as on Windows.
    if ((isalpha((unsigned char)base[0]) && base[1] == ':' && base[2] == '\\') ||
        strncasecmp(base, "UNC\\", 4) == 0)
      return 0;
  } else {
    for (const char* at = name; *at; ++at)
      if (*at == '\\' || *at == '/' || (at == name + 1 && *at == ':')) base = at + 1;
    size_t length = strcspn(base, ".:");
    while (length > 0 && base[length - 1] == ' ') --length;
    static const char* const kReserved[] = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2",
                                            "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
                                            "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5",
                                            "LPT6", "LPT7", "LPT8", "LPT9"};
    bool reserved = false;
    for (const char* word : kReserved)
      if (strlen(word) == length && strncasecmp(base, word, length) == 0) reserved = true;
    if (!reserved) return 0;
    if (capacity) {
      size_t n = length < capacity ? length : capacity - 1;
      for (size_t i = 0; i < n; ++i) device[i] = (char)toupper((unsigned char)base[i]);
      device[n] = 0;
    }
    return 1;
  }
  if (capacity) {
    device[0] = 0;
    strncat(device, base, capacity - 1);
  }
  return 1;
}

size_t moduleFileName(char* out, size_t capacity) {
  ssize_t n = readlink("/proc/self/exe", out, capacity - 1);
  // A path that fills the buffer may have been cut: no path then.
  if (n <= 0 || (size_t)n >= capacity - 1) {
    out[0] = 0;
    return 0;
  }
  out[n] = 0;
  return (size_t)n;
}

size_t shortPath(const char* path, char* out, size_t capacity) {
  // Like the Windows call, a failure leaves the output as it was.
  if (strlen(path) + 1 > capacity) return 0;
  return copyText(path, out, capacity);
}

size_t expandEnvironment(const char* text, char* out, size_t capacity) {
  // %NAME% references as the Windows function expands them; an unknown
  // variable stays as written.
  size_t n = 0;
  auto put = [&](const char* s, size_t len) {
    for (size_t i = 0; i < len; ++i) {
      if (n + 1 < capacity) out[n] = s[i];
      ++n;
    }
  };
  const char* p = text;
  while (*p) {
    const char* close = *p == '%' ? strchr(p + 1, '%') : 0;
    if (close && close > p + 1) {
      char name[512];
      size_t len = (size_t)(close - p - 1);
      if (len < sizeof name) {
        memcpy(name, p + 1, len);
        name[len] = 0;
        const char* value = getenv(name);
        if (value) {
          put(value, strlen(value));
          p = close + 1;
          continue;
        }
      }
      put(p, (size_t)(close - p));
      p = close;
      continue;
    }
    put(p, 1);
    ++p;
  }
  if (capacity) out[n < capacity ? n : capacity - 1] = 0;
  return n + 1;
}

void getCwd(char* out, size_t capacity) {
  if (!getcwd(out, capacity)) out[0] = 0;
}

int stat(const char* path, PlatformFileStatus* status) {
  struct stat st;
  if (::stat(path, &st) != 0) return -1;
  status->mode = 0;
  if (S_ISDIR(st.st_mode)) status->mode |= 0x4000;
  if (S_ISFIFO(st.st_mode)) status->mode |= 0x1000;
  if (S_ISCHR(st.st_mode)) status->mode |= 0x2000;
  if (S_ISREG(st.st_mode)) status->mode |= 0x8000;
  if (st.st_mode & S_IRUSR) status->mode |= 0x100;
  if (st.st_mode & S_IWUSR) status->mode |= 0x80;
  if (st.st_mode & S_IXUSR) status->mode |= 0x40;
  status->accessTime = st.st_atime;
  status->modifyTime = st.st_mtime;
  status->changeTime = st.st_ctime;
  status->size = st.st_size;
  return 0;
}

int64_t sizeBySeek(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return -1;
  off_t end = lseek(fd, 0, SEEK_END);
  close(fd);
  return end;
}

int deleteFile(const char* path) { return unlink(path) == 0; }

PlatformFile createNewFile(const char* path) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
}

PlatformFile openOutputFile(const char* path, int append) {
  return open(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
}

// O_APPEND writes at the end already.
int writeFile(PlatformFile file, int, const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = write((int)file, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return -1;
    bytes += written;
    count -= (size_t)written;
  }
  return 0;
}

int closeFile(PlatformFile file) { return close((int)file) == 0 ? 0 : -1; }

// The host keeps the stream's own reading: tests hand the list reader
// memory streams, which have no descriptor.
size_t readBlock(FILE* file, char* out, size_t capacity) { return fread(out, 1, capacity, file); }

int fileExists(const char* path) { return access(path, F_OK) == 0; }

// POSIX has no share modes; the stand-in holds nothing.
void* holdAgainstWriters(const char*) { return 0; }
void releaseHold(void*) {}

int sameFile(const char* a, const char* b) {
  struct stat first, second;
  if (::stat(a, &first) != 0 || ::stat(b, &second) != 0) return 0;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int64_t time() { return (int64_t)::time(0); }

int localTime(int64_t t, struct tm* out) {
  // The Windows runtime refuses times before 1970.
  if (t < 0) return -1;
  time_t value = (time_t)t;
  return localtime_r(&value, out) ? 0 : -1;
}

int system(const char* commandLine) {
  int status = ::system(commandLine);
  if (status == -1) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void shellEdit(const char*) {}

void reopenStdinOnConsole() {
  // A terminal stands in for the console; without one, keep standard input.
  if (!isatty(STDERR_FILENO)) return;
  FILE* tty = fopen("/dev/tty", "r");
  if (!tty) return;
  fclose(tty);
  if (!freopen("/dev/tty", "r", stdin)) clearerr(stdin);
}

void discardStdinBuffer() {}

char* readPromptLine(char* out, int capacity) { return fgets(out, capacity, stdin); }

void setStdinBinary() {}

void clipboardText(char* out, size_t capacity) {
  if (capacity) out[0] = 0;
}

bool librarySearchRestricted = false;

void restrictLibrarySearch() { librarySearchRestricted = true; }

void* loadLibrary(const char* name) {
  void* library = dlopen(name, RTLD_NOW);
  if (!library && !librarySearchRestricted && !strchr(name, '/')) {
    // Windows also searches the current folder; dlopen needs a path for that.
    char local[1024];
    snprintf(local, sizeof local, "./%s", name);
    library = dlopen(local, RTLD_NOW);
  }
  return library;
}

void* getProcAddress(void* library, const char* name) { return dlsym(library, name); }

void freeLibrary(void* library) { dlclose(library); }

FILE* openFile(const char* path, const char* mode) { return fopen(path, mode); }

// The host's argv is UTF-8 already: there is no other command line to give.
size_t commandLineUtf8(char* out, size_t capacity) {
  if (capacity) out[0] = 0;
  return 0;
}

// In the order of the members.
constexpr PlatformCalls kHostCalls = {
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

}  // namespace

// Both constant-initialized, so that the table is filled before any code of
// the program, static initializers included, can call through it.
const PlatformCalls platformDefaultCalls = kHostCalls;
PlatformCalls platformCalls = kHostCalls;
const PlatformCalls platformUnicodeCalls = kHostCalls;

// The host's files hold LF line breaks.
const int kPlatformLineBreakIsCrLf = 0;

// The host's texts are UTF-8 throughout: a Unicode run changes no call.
static int unicodeRun = 0;
void platformSetUnicode(int on) { unicodeRun = on; }
int platformUnicode() { return unicodeRun; }

// The host stand-in's ANSI code page is Latin-1 (ISO 8859-1).
size_t platformUtf8ToAnsiExact(const char* text, char* out, size_t capacity) {
  size_t n = 0;
  for (const unsigned char* p = (const unsigned char*)text; *p;) {
    unsigned value;
    if (*p < 0x80) {
      value = *p++;
    } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
      value = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      p += 2;
    } else {
      value = 0x100;  // longer sequences lie outside Latin-1
    }
    if (value > 0xFF || n + 1 >= capacity) {
      if (capacity) out[0] = 0;
      return 0;
    }
    out[n++] = (char)value;
  }
  if (capacity) out[n] = 0;
  return n;
}

size_t platformAnsiToUtf8(const char* text, size_t length, char* out, size_t capacity) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = (unsigned char)text[i];
    size_t need = byte < 0x80 ? 1 : 2;
    if (n + need >= capacity) {
      if (capacity) out[0] = 0;
      return 0;
    }
    if (need == 1) {
      out[n++] = (char)byte;
    } else {
      out[n++] = (char)(0xC0 | (byte >> 6));
      out[n++] = (char)(0x80 | (byte & 0x3F));
    }
  }
  if (capacity) out[n] = 0;
  return n;
}
