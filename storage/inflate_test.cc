// The one inflate routine: how each kind of stream ends, and what the
// output keeps.
#include "storage/inflate.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/file_damage.h"

namespace corvalt {
namespace {

// Deflates known bytes, then appends to, cuts or limits the stored stream, inflates it and checks
// how the inflate ended, what it counted and which bytes the output kept. Most tests go through
// InflateAll and so through InflateStored; the one on reuse calls InflateStoredWithZlib, so that
// the fast inflater cannot take the stream. The input made here repeats every 251 bytes: index 35
// gives 245, index 36 gives 252 % 251 = 1.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t((i * 7) % 251);
  return bytes;
}

// The default limit of 1 GiB lies far above every body here, so a test meets the limit only when
// it passes its own bounds.
InflateResult InflateAll(const std::vector<uint8_t>& stored,
                         VectorInflateOutput& out,
                         InflateBounds bounds = {32768, int64_t(1) << 30}) {
  return InflateStored(stored.data(), int64_t(stored.size()), bounds, out);
}

TEST(Inflate, WholeStreamEndsWithEveryByte) {
  const std::vector<uint8_t> plain = Pattern(100000);
  VectorInflateOutput out;
  const InflateResult result = InflateAll(testfile::Deflate(plain), out);
  EXPECT_EQ(result.end, InflateEnd::kStreamEnd);
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(result.output, 100000);
  EXPECT_EQ(result.leftover, 0);
  EXPECT_EQ(out.Bytes(), plain);
}

TEST(Inflate, CountsStoredBytesAfterTheStream) {
  std::vector<uint8_t> stored = testfile::Deflate(Pattern(1000));
  const int64_t streamSize = int64_t(stored.size());
  stored.insert(stored.end(), 5, 0xee);
  VectorInflateOutput out;
  const InflateResult result = InflateAll(stored, out);
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(result.leftover, 5);
  // The appended bytes count as leftover and not as input used; the two together make up the
  // stored size.
  EXPECT_EQ(result.inputUsed, streamSize);
}

TEST(Inflate, StreamCutShortKeepsWhatInflated) {
  const std::vector<uint8_t> plain = Pattern(100000);
  std::vector<uint8_t> stored = testfile::Deflate(plain);
  // Half the stream still holds its header and some compressed data but not the trailer, so the
  // output must fall strictly between nothing and the whole.
  stored.resize(stored.size() / 2);
  VectorInflateOutput out;
  const InflateResult result = InflateAll(stored, out);
  EXPECT_EQ(result.end, InflateEnd::kInputEnded);
  EXPECT_GT(result.output, 0);
  EXPECT_LT(result.output, 100000);
  // The vector must end up trimmed to the bytes kept, with none of the reserved room left at its
  // end.
  EXPECT_EQ(out.Bytes().size(), size_t(result.output));
  EXPECT_TRUE(
      std::equal(out.Bytes().begin(), out.Bytes().end(), plain.begin()));
  EXPECT_EQ(InflateEndText(result), "the compressed stream ends early");
}

TEST(Inflate, DamagedHeaderIsADataErrorWithZlibsText) {
  // No zlib header starts this way: the low four bits of 0x12 are 2 where deflate has 8, and
  // 0x1234 is 4660, which leaves 10 when divided by 31 where a header leaves 0.
  const std::vector<uint8_t> stored = {0x12, 0x34, 0x56, 0x78};
  VectorInflateOutput out;
  const InflateResult result = InflateAll(stored, out);
  EXPECT_EQ(result.end, InflateEnd::kDataError);
  EXPECT_EQ(result.output, 0);
  EXPECT_FALSE(result.zlibMessage.empty());
  EXPECT_EQ(InflateEndText(result),
            "the compressed data is damaged (" + result.zlibMessage + ")");
}

// zlib's stream serves one body after another on a thread: what a damaged,
// cut or limited body left in it does not reach the next.
TEST(Inflate, ZlibsPassesStartAfreshForEachBody) {
  const std::vector<uint8_t> plain = Pattern(5000);
  const std::vector<uint8_t> whole = testfile::Deflate(plain);
  std::vector<uint8_t> cut = whole;
  cut.resize(cut.size() / 2);
  // Three ways to leave the stream: failed at the header, out of input, and finished. With the
  // limit of 100 the whole body of 5000 bytes is stopped midway as well.
  const std::vector<std::vector<uint8_t>> before = {
      {0x12, 0x34, 0x56, 0x78}, cut, whole};
  for (const std::vector<uint8_t>& first : before) {
    for (const int64_t limit : {int64_t(1) << 30, int64_t(100)}) {
      VectorInflateOutput scrap;
      InflateStoredWithZlib(first.data(), int64_t(first.size()),
                            {32768, limit}, scrap);
      VectorInflateOutput out;
      const InflateResult result = InflateStoredWithZlib(
          whole.data(), int64_t(whole.size()), {32768, int64_t(1) << 30}, out);
      EXPECT_TRUE(result.Complete()) << first.size() << " " << limit;
      // The message of a damaged first body would show up here if it were carried over.
      EXPECT_TRUE(result.zlibMessage.empty());
      EXPECT_EQ(result.inputUsed, int64_t(whole.size()));
      EXPECT_EQ(out.Bytes(), plain);
    }
  }
}

TEST(Inflate, StopsAtTheLimitGiven) {
  const std::vector<uint8_t> stored =
      testfile::Deflate(std::vector<uint8_t>(200000, 0));
  VectorInflateOutput out;
  // The limit is no multiple of the pass size: two passes of 4096 make 8192, which leaves 1808 up
  // to the 10000 expected.
  const InflateResult result = InflateAll(stored, out, {4096, 10000});
  EXPECT_EQ(result.end, InflateEnd::kLimit);
  EXPECT_EQ(result.output, 10000);
  EXPECT_EQ(InflateEndText(result),
            "the body inflates beyond 10000 bytes, where the reader stops");
}

// Refuses every reservation, and inherits a RoomHeld of 0, so the routine has nowhere to put even
// ten bytes.
class NoRoom : public InflateOutput {
 public:
  uint8_t* Reserve(int64_t) override { return nullptr; }
  bool Commit(int64_t) override { return false; }
};

TEST(Inflate, OutputWithoutRoomFails) {
  const std::vector<uint8_t> stored = testfile::Deflate(Pattern(10));
  NoRoom out;
  const InflateResult result = InflateStored(
      stored.data(), int64_t(stored.size()), {1024, 1 << 20}, out);
  EXPECT_EQ(result.end, InflateEnd::kFailed);
}

TEST(Inflate, BodyBoundsAreTheProcessorsPassesAndLimit) {
  // Four times 1000 is below the floor of 32768, so the floor holds; four times 100000 is above
  // it. Likewise 64 times 1000 stays under the 64 MiB floor, while 64 times 2 MiB gives 128 MiB.
  EXPECT_EQ(BodyInflateBounds(1000).passSize, 32768);
  EXPECT_EQ(BodyInflateBounds(100000).passSize, 400000);
  EXPECT_EQ(BodyInflateBounds(1000).limit, int64_t(64) << 20);
  EXPECT_EQ(BodyInflateBounds(int64_t(2) << 20).limit, int64_t(128) << 20);
}

}  // namespace
}  // namespace corvalt
