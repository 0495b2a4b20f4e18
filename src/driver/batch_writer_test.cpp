#include "driver/batch_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_testing.h"

namespace {

// The file as the stand-in calls saw it: each write's bytes, in order.
std::vector<std::string> writes;
int closes;

int recordWrite(PlatformFile, int, const char* bytes, size_t count) {
  writes.push_back(std::string(bytes, count));
  return 0;
}
int recordClose(PlatformFile) {
  ++closes;
  return 0;
}

std::string joined() {
  std::string all;
  for (const std::string& w : writes) all += w;
  return all;
}

class BatchWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writes.clear();
    closes = 0;
    platformCalls.writeFile = recordWrite;
    platformCalls.closeFile = recordClose;
  }
  // Writes each piece through a writer with a buffer of capacity bytes.
  int writePieces(const std::vector<std::string>& pieces, size_t capacity, int crlf) {
    buffer.assign(capacity, '?');
    BatchWriter writer;
    startBatchWriter(&writer, 7, 0, crlf, &buffer[0], capacity);
    for (const std::string& piece : pieces) writeBatchBytes(&writer, piece.data(), piece.size());
    return finishBatchWriter(&writer);
  }
  PlatformCallsGuard guard;
  std::string buffer;
};

struct Translation {
  const char* name;
  std::vector<std::string> pieces;
  const char* crlfBytes;
  const char* lfBytes;
};

// Every line feed gains its CR wherever it falls: alone, first, last, in a
// row, and after a CR the text already holds (stored as CR CR LF, as a text
// stream stored it).
const Translation kTranslations[] = {
    {"Empty", {}, "", ""},
    {"NoLineFeed", {"echo a"}, "echo a", "echo a"},
    {"LineFeedsInsideAndAtEnd", {"a\nb\n"}, "a\r\nb\r\n", "a\nb\n"},
    {"LineFeedFirstAndInARow", {"\n\n\nx"}, "\r\n\r\n\r\nx", "\n\n\nx"},
    {"PiecesJoined", {"copy ", "a", "\n", "", "b\n"}, "copy a\r\nb\r\n", "copy a\nb\n"},
    {"CarriageReturnKept", {"a\r\n\rb"}, "a\r\r\n\rb", "a\r\n\rb"},
    {"CtrlZAndHighBytesPassed", {"\x1a\xff\x80\n"}, "\x1a\xff\x80\r\n", "\x1a\xff\x80\n"},
};

TEST_F(BatchWriterTest, LineBreaksForEveryBufferSize) {
  // 2 is the least a CR LF needs; 3 and 5 put a line feed on every possible
  // place of a full buffer.
  for (size_t capacity : {(size_t)2, (size_t)3, (size_t)5, (size_t)1 << 16}) {
    for (const Translation& t : kTranslations) {
      SCOPED_TRACE(std::string(t.name) + " capacity " + std::to_string(capacity));
      writes.clear();
      EXPECT_EQ(0, writePieces(t.pieces, capacity, 1));
      EXPECT_EQ(t.crlfBytes, joined());
      writes.clear();
      EXPECT_EQ(0, writePieces(t.pieces, capacity, 0));
      EXPECT_EQ(t.lfBytes, joined());
      for (const std::string& w : writes) EXPECT_LE(w.size(), capacity);
    }
  }
}

// A long script goes out in buffer-sized writes, not one per line.
TEST_F(BatchWriterTest, OneWritePerFullBuffer) {
  std::vector<std::string> lines(1000, "copy \"C:\\a\\b.txt\" \"D:\\x\"\n");
  EXPECT_EQ(0, writePieces(lines, 4096, 1));
  size_t total = 1000 * (lines[0].size() + 1);
  EXPECT_EQ(total, joined().size());
  ASSERT_EQ((total + 4094) / 4095, writes.size());
  // Emptied only when fewer than two bytes were free.
  for (size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_GE(writes[i].size(), 4095u) << i;
  EXPECT_EQ(1, closes);
}

TEST_F(BatchWriterTest, NothingIsWrittenBeforeTheBufferFillsOrTheEnd) {
  buffer.assign(64, '?');
  BatchWriter writer;
  startBatchWriter(&writer, 7, 0, 1, &buffer[0], buffer.size());
  writeBatchText(&writer, "echo a\n");
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(0, finishBatchWriter(&writer));
  EXPECT_EQ(std::vector<std::string>({"echo a\r\n"}), writes);
}

struct Failure {
  const char* name;
  int failingWrite;  // 0: none
  int failingClose;
  size_t writesReached;
};

// A refused write or close is told by the finish; after a refused write
// nothing more is sent, so the file never holds a gap followed by more
// script. The file is closed either way.
TEST_F(BatchWriterTest, RefusedWriteOrCloseFailsTheFinish) {
  const Failure kFailures[] = {
      {"FirstWrite", 1, 0, 1},
      {"MiddleWrite", 2, 0, 2},
      {"LastWrite", 3, 0, 3},
      {"Close", 0, 1, 3},
  };
  for (const Failure& f : kFailures) {
    SCOPED_TRACE(f.name);
    SetUp();
    if (f.failingWrite) failNthCall<&PlatformCalls::writeFile>(f.failingWrite, -1);
    if (f.failingClose) failNthCall<&PlatformCalls::closeFile>(f.failingClose, -1);
    // 20 bytes through 8: three writes.
    EXPECT_EQ(-1, writePieces({"0123456789", "abcdefghij"}, 8, 0));
    if (f.failingWrite) {
      EXPECT_EQ(f.writesReached, (size_t)callsSinceFault<&PlatformCalls::writeFile>());
    }
    EXPECT_EQ(f.failingWrite ? f.failingWrite - 1 : 3, (int)writes.size());
    EXPECT_EQ(f.failingClose ? 0 : 1, closes);
    if (f.failingClose) {
      EXPECT_EQ(1, callsSinceFault<&PlatformCalls::closeFile>());
    }
    platformRestoreDefaults();
  }
}

}  // namespace
