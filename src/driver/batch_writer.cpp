// A line feed may arrive as the last byte that fits: the buffer is emptied
// first whenever fewer than two bytes are free, so that a CR LF pair never
// has to be split between two writes and every write but the last is of a
// nearly full buffer.
#include "driver/batch_writer.h"

#include <string.h>

#include "common/byte_runs.h"

namespace {

void emptyBuffer(BatchWriter* writer) {
  if (writer->used > 0 && !writer->failed &&
      platformWriteFile(writer->file, writer->append, writer->buffer, writer->used) != 0)
    writer->failed = 1;
  writer->used = 0;
}

}  // namespace

void startBatchWriter(BatchWriter* writer, PlatformFile file, int append, int crlf,
                      char* buffer, size_t capacity) {
  writer->file = file;
  writer->append = append;
  writer->crlf = crlf;
  writer->failed = 0;
  writer->buffer = buffer;
  writer->capacity = capacity;
  writer->used = 0;
}

void writeBatchBytes(BatchWriter* writer, const char* text, size_t length) {
  while (length > 0) {
    if (writer->capacity - writer->used < 2) emptyBuffer(writer);
    size_t room = writer->capacity - writer->used;
    size_t take = length < room ? length : room;
    const char* feed = writer->crlf ? findByteIn(text, take, '\n') : 0;
    size_t plain = feed ? (size_t)(feed - text) : take;
    copyByteRun(writer->buffer + writer->used, text, plain);
    writer->used += plain;
    text += plain;
    length -= plain;
    if (!feed) continue;
    if (writer->capacity - writer->used < 2) emptyBuffer(writer);
    writer->buffer[writer->used++] = '\r';
    writer->buffer[writer->used++] = '\n';
    ++text;
    --length;
  }
}

void writeBatchText(BatchWriter* writer, const char* text) {
  writeBatchBytes(writer, text, strlen(text));
}

int finishBatchWriter(BatchWriter* writer) {
  emptyBuffer(writer);
  int closed = platformCloseFile(writer->file);
  writer->file = kNoPlatformFile;
  return writer->failed || closed != 0 ? -1 : 0;
}
