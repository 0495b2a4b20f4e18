/*
 * Tests the byte set and each bounded copy, above all what each copy leaves when the text does not
 * fit: copyBounded keeps the target, copyBytes empties it, copyTruncated cuts it, and
 * appendBounded adds nothing.
 */
#include "common/text.h"

#include <string.h>

#include <gtest/gtest.h>

TEST(ByteSetTest, HoldsOnlyWhatWasAdded) {
  ByteSet set;
  set.clear();
  set.add('p');
  // 0xFF is the highest byte: word 7 (255 >> 5), bit 31 (255 & 31).
  set.add((char)0xFF);
  EXPECT_TRUE(set.holds('p'));
  EXPECT_TRUE(set.holds((char)0xFF));
  EXPECT_FALSE(set.holds('q'));
  EXPECT_FALSE(set.holds(0));
  set.fill();
  EXPECT_TRUE(set.holds('q'));
}

TEST(TextCopyTest, BoundedCopyKeepsTheTargetWhenTooLong) {
  char out[4] = "old";
  // "four" needs 5 bytes with its terminator, one more than the capacity of 4.
  EXPECT_FALSE(copyBounded(out, sizeof out, "four"));
  EXPECT_STREQ("old", out);
  EXPECT_TRUE(copyBounded(out, sizeof out, "abc"));
  EXPECT_STREQ("abc", out);
}

TEST(TextCopyTest, ByteCopyEmptiesTheTargetWhenTooLong) {
  char out[4] = "old";
  EXPECT_FALSE(copyBytes(out, sizeof out, "abcd", 4));
  EXPECT_STREQ("", out);
  EXPECT_TRUE(copyBytes(out, sizeof out, "abcdef", 3));
  EXPECT_STREQ("abc", out);
}

TEST(TextCopyTest, TruncatedCopyCutsAndTerminates) {
  char out[4];
  copyTruncated(out, sizeof out, "abcdef");
  EXPECT_STREQ("abc", out);
  copyTruncated(out, sizeof out, "");
  EXPECT_STREQ("", out);
}

TEST(TextCopyTest, AppendAddsWholeOrNothing) {
  char out[8] = "ab";
  size_t length = 2;
  EXPECT_TRUE(appendBounded(out, sizeof out, &length, "cde"));
  EXPECT_EQ(5u, length);
  // 5 + 3 + 1 = 9 bytes exceed the capacity of 8, so nothing is appended.
  EXPECT_FALSE(appendBounded(out, sizeof out, &length, "fgh"));
  EXPECT_EQ(5u, length);
  EXPECT_STREQ("abcde", out);
}
