/* Test helper: prints what Windows reads from a program's version resource
   and its embedded manifest, one "key=value" line each, so that a test can
   compare them with the program's banner.
     read_version.exe PROGRAM.exe     exit status 0 when both were found */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static const char* const kStrings[] = {
    "FileVersion", "ProductVersion", "FileDescription", "ProductName",
    "OriginalFilename", "InternalName", "LegalCopyright"};

static int printVersion(const char* program) {
  static char data[1 << 16];
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(program, &ignored);
  if (size == 0 || size > sizeof data || !GetFileVersionInfoA(program, 0, size, data)) {
    printf("version=none\n");
    return 1;
  }
  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  if (VerQueryValueA(data, "\\", (void**)&fixed, &length) && length >= sizeof *fixed) {
    printf("FixedFileVersion=%lu.%lu.%lu.%lu\n", (unsigned long)HIWORD(fixed->dwFileVersionMS),
           (unsigned long)LOWORD(fixed->dwFileVersionMS),
           (unsigned long)HIWORD(fixed->dwFileVersionLS),
           (unsigned long)LOWORD(fixed->dwFileVersionLS));
    printf("FixedProductVersion=%lu.%lu.%lu.%lu\n",
           (unsigned long)HIWORD(fixed->dwProductVersionMS),
           (unsigned long)LOWORD(fixed->dwProductVersionMS),
           (unsigned long)HIWORD(fixed->dwProductVersionLS),
           (unsigned long)LOWORD(fixed->dwProductVersionLS));
  }
  /* The strings of the first language and code page the resource lists. */
  struct { WORD language, codePage; }* translation = NULL;
  if (!VerQueryValueA(data, "\\VarFileInfo\\Translation", (void**)&translation, &length) ||
      length < sizeof *translation) {
    printf("Translation=none\n");
    return 1;
  }
  for (size_t i = 0; i < sizeof kStrings / sizeof kStrings[0]; ++i) {
    char path[128];
    char* value = NULL;
    snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
             translation->codePage, kStrings[i]);
    if (VerQueryValueA(data, path, (void**)&value, &length) && value)
      printf("%s=%s\n", kStrings[i], value);
  }
  return 0;
}

static int printManifest(const char* program) {
  HMODULE module = LoadLibraryExA(program, NULL, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) : NULL;
  HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
  const char* text = loaded ? (const char*)LockResource(loaded) : NULL;
  if (!text) {
    printf("manifest=none\n");
    return 1;
  }
  /* One line, so that the test reads it like the other values. */
  DWORD size = SizeofResource(module, found);
  fputs("manifest=", stdout);
  for (DWORD i = 0; i < size; ++i)
    putchar(text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
  putchar('\n');
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int status = printVersion(argv[1]);
  status |= printManifest(argv[1]);
  return status;
}
