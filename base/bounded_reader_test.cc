// The bounds-checked reader: reads inside the buffer advance, reads past
// it fail and leave the position and the output as they were.
#include "base/bounded_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace corvalt {
namespace {

// Exercises BoundedReader over one six-byte array, with a fresh reader in each test so that no
// position carries over. The typed reads and ReadBytes share one private Read, which gets its
// pointer from At, and so from Contains, before it touches the output or the position.
const uint8_t kBytes[6] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF};

TEST(BoundedReader, ReadsInOrderAndAdvances) {
  BoundedReader reader(kBytes, sizeof kBytes);
  uint32_t u = 0;
  ASSERT_TRUE(reader.ReadU32(&u));
  EXPECT_EQ(u, 0x04030201u);
  EXPECT_EQ(reader.position(), 4);
  uint8_t b = 0;
  ASSERT_TRUE(reader.ReadU8(&b));
  EXPECT_EQ(b, 0xFE);
  ASSERT_TRUE(reader.ReadU8(&b));
  EXPECT_EQ(b, 0xFF);
  EXPECT_EQ(reader.position(), 6);
  // Position 6 equals the size, so Contains compares 1 with 6 - 6 = 0 and refuses.
  EXPECT_FALSE(reader.ReadU8(&b));
}

TEST(BoundedReader, ShortReadFailsWithoutAdvancing) {
  BoundedReader reader(kBytes, sizeof kBytes);
  ASSERT_TRUE(reader.Seek(3));
  // The sentinel would show a partial write: Read returns before running the lambda that assigns
  // the output.
  uint32_t u = 0xDEADBEEF;
  EXPECT_FALSE(reader.ReadU32(&u));  // 3 bytes left
  EXPECT_EQ(u, 0xDEADBEEFu);
  EXPECT_EQ(reader.position(), 3);
  int32_t i = 7;
  EXPECT_FALSE(reader.ReadI32(&i));
  EXPECT_EQ(i, 7);
  const uint8_t* p = nullptr;
  EXPECT_FALSE(reader.ReadBytes(4, &p));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(reader.position(), 3);
  ASSERT_TRUE(reader.ReadBytes(3, &p));
  EXPECT_EQ(p, kBytes + 3);
  EXPECT_EQ(reader.position(), 6);
}

TEST(BoundedReader, RejectsLengthsThatWouldOverflow) {
  BoundedReader reader(kBytes, sizeof kBytes);
  ASSERT_TRUE(reader.Seek(2));
  const uint8_t* p = nullptr;
  // Adding this to position 2 would overflow int64_t; Contains compares it with 6 - 2 = 4 instead.
  const int64_t kHuge = std::numeric_limits<int64_t>::max();
  EXPECT_FALSE(reader.ReadBytes(kHuge, &p));
  EXPECT_FALSE(reader.ReadBytes(-1, &p));
  EXPECT_EQ(reader.position(), 2);
  EXPECT_FALSE(reader.Contains(kHuge, 1));
  EXPECT_FALSE(reader.Contains(1, kHuge));
  EXPECT_FALSE(reader.Contains(-1, 1));
  // 4 + 3 ends one past the buffer, 4 + 2 exactly at its end.
  EXPECT_EQ(reader.At(4, 3), nullptr);
  EXPECT_EQ(reader.At(4, 2), kBytes + 4);
}

TEST(BoundedReader, SeekStaysWithinTheBuffer) {
  BoundedReader reader(kBytes, sizeof kBytes);
  EXPECT_TRUE(reader.Seek(6));  // the end itself is a position
  EXPECT_FALSE(reader.Seek(7));
  EXPECT_FALSE(reader.Seek(-1));
  EXPECT_EQ(reader.position(), 6);
  EXPECT_TRUE(reader.Seek(0));
  EXPECT_EQ(reader.position(), 0);
}

TEST(BoundedReader, NegativeSizeIsEmpty) {
  // The constructor clamps -5 to 0, so the array behind the pointer stays out of reach.
  BoundedReader reader(kBytes, -5);
  EXPECT_EQ(reader.size(), 0);
  uint8_t b = 0x11;
  EXPECT_FALSE(reader.ReadU8(&b));
  EXPECT_EQ(b, 0x11);
  const uint8_t* p = nullptr;
  EXPECT_TRUE(reader.ReadBytes(0, &p));  // an empty read fits anywhere
  EXPECT_EQ(reader.position(), 0);
}

}  // namespace
}  // namespace corvalt
