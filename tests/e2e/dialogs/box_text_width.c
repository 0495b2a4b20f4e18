/* Dialog test helper: measures the input box's text as the box draws it and
   as the system's GUI font draws it, so that a test can tell whether the box
   uses that font at the screen's scale.
     box_text_width.exe CAPTION RESULT_FILE
   writes "box=N font=M" into RESULT_FILE (a program started on a Wine
   desktop has no standard output of its caller's): N is the distance in pixels from the first to the
   last character of the box's edit field, M the width of the same
   characters (all but the last) in DEFAULT_GUI_FONT. Exit status 0 when the
   box was found. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* result = fopen(argv[2], "w");
  if (!result) return 2;
  /* Measured at the system DPI, like the box that is DPI aware. */
  SetProcessDPIAware();
  HWND box = FindWindowA("CInputBox558", argv[1]);
  HWND edit = box ? FindWindowExA(box, NULL, "Edit", NULL) : NULL;
  if (!edit) {
    fprintf(result, "no box\n");
    return 1;
  }
  char text[256];
  int length = (int)SendMessageA(edit, WM_GETTEXT, sizeof text, (LPARAM)text);
  if (length < 2) {
    fprintf(result, "text too short: %d\n", length);
    return 1;
  }
  /* EM_POSFROMCHAR carries no pointer, so it works across processes; the
     difference leaves out the field's margins. */
  LRESULT first = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
  LRESULT last = SendMessageA(edit, EM_POSFROMCHAR, (WPARAM)(length - 1), 0);
  int drawn = (int)(short)LOWORD(last) - (int)(short)LOWORD(first);

  HDC screen = GetDC(NULL);
  HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent = {0, 0};
  GetTextExtentPoint32A(screen, text, length - 1, &extent);
  SelectObject(screen, old);
  ReleaseDC(NULL, screen);
  fprintf(result, "box=%d font=%ld\n", drawn, (long)extent.cx);
  return fclose(result) == 0 ? 0 : 1;
}
