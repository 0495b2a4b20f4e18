/* Test helper: puts the bytes of a file on the clipboard as CF_TEXT, so that
   an end-to-end case can check what zelk reads for "$K".
     set_clipboard.exe FILE      exit status 0 when the text was set */
#include <windows.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  static char text[1 << 16];
  if (argc != 2) return 2;
  FILE* file = fopen(argv[1], "rb");
  if (!file) return 2;
  size_t length = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  text[length] = 0;

  if (!OpenClipboard(NULL)) return 3;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, length + 1);
  int status = 4;
  if (memory) {
    memcpy(GlobalLock(memory), text, length + 1);
    GlobalUnlock(memory);
    /* The clipboard owns the memory once it is set. */
    if (SetClipboardData(CF_TEXT, memory)) status = 0;
    else GlobalFree(memory);
  }
  CloseClipboard();
  return status;
}
