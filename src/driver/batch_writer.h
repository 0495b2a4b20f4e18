// The batch file written through the program's own buffer: the text is
// copied into one fixed buffer, with each line feed stored as the platform's
// line break, and the buffer goes to the file in one write whenever it is
// full. No C-runtime stream stands between the entries and the system.
#ifndef ZELK_DRIVER_BATCH_WRITER_H_
#define ZELK_DRIVER_BATCH_WRITER_H_

#include <stddef.h>

#include "platform/platform.h"

struct BatchWriter {
  PlatformFile file;
  int append;    // every write lands at the file's end (ini=a)
  int crlf;      // each "\n" is stored as "\r\n"
  int failed;    // a write was refused: the rest is dropped, the close fails
  char* buffer;  // capacity bytes, at least 2, owned by the caller
  size_t capacity;
  size_t used;
};

void startBatchWriter(BatchWriter* writer, PlatformFile file, int append, int crlf,
                      char* buffer, size_t capacity);

void writeBatchBytes(BatchWriter* writer, const char* text, size_t length);
void writeBatchText(BatchWriter* writer, const char* text);

// Writes what is left in the buffer and closes the file. 0 when every byte
// reached the file and the close succeeded; -1 otherwise (the file is closed
// either way).
int finishBatchWriter(BatchWriter* writer);

#endif  // ZELK_DRIVER_BATCH_WRITER_H_
