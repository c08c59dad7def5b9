// Tests of the fast inflater: zlib's result on every stream it takes, a
// decline on every stream it cannot vouch for, and the room it holds back;
// and of the one inflate routine with it in front of zlib's passes.
#include "storage/fast_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>
#include <vector>

#include "storage/inflate.h"
#include "testing/crafted_deflate.h"

namespace corvalt {
namespace {

constexpr size_t kRoom = size_t(1) << 22;

struct Fast {
  FastInflateResult result;
  std::vector<uint8_t> bytes;  // the inflated bytes when it inflated
};

// What an inflate routine made of a stream: its result and its output.
struct Inflated {
  InflateResult result;
  std::vector<uint8_t> bytes;
};

using Routine = InflateResult (*)(const uint8_t*, int64_t, const InflateBounds&,
                                  InflateOutput&);

Inflated InflateWith(Routine routine, const std::vector<uint8_t>& stream,
                     int64_t limit) {
  const int64_t size = int64_t(stream.size());
  VectorInflateOutput out;
  Inflated r;
  r.result = routine(stream.data(), size, {InflatePassSize(size), limit}, out);
  r.bytes = std::move(out.Bytes());
  return r;
}

Fast Inflate(const std::vector<uint8_t>& stream, size_t room) {
  Fast f;
  std::vector<uint8_t> out(room);
  f.result = FastInflate(stream.data(), stream.size(), out.data(), room);
  if (f.result.outcome == FastInflateOutcome::kInflated) {
    out.resize(f.result.produced);
    f.bytes = std::move(out);
  }
  return f;
}

// Every crafted class: the streams it takes end in zlib as well, with the
// same bytes and the same input taken; the rest it declines. Reserved
// codes, oversized counts, incomplete and one-codeword codes, runs past
// the counts and fixed blocks all decline, even where a stock decoder
// would inflate them.
TEST(FastInflate, TakesWhatZlibEndsAndDeclinesTheRest) {
  const std::vector<crafted::Stream> streams = crafted::Streams();
  ASSERT_GE(streams.size(), 40u);
  int inflated = 0;
  for (const crafted::Stream& s : streams) {
    const Inflated zlib =
        InflateWith(InflateStoredWithZlib, s.bytes, int64_t(kRoom));
    const Fast fast = Inflate(s.bytes, kRoom);
    if (s.fast == crafted::Fast::kInflates) {
      ASSERT_TRUE(zlib.result.Complete()) << s.name;  // the table holds
      ASSERT_EQ(fast.result.outcome, FastInflateOutcome::kInflated) << s.name;
      EXPECT_TRUE(fast.bytes == zlib.bytes) << s.name;
      EXPECT_EQ(fast.result.produced, zlib.bytes.size()) << s.name;
      EXPECT_EQ(int64_t(fast.result.consumed), zlib.result.inputUsed) << s.name;
      ++inflated;
    } else {
      EXPECT_EQ(fast.result.outcome, FastInflateOutcome::kDeclined) << s.name;
    }
  }
  EXPECT_GE(inflated, 10);
}

// The one inflate routine gives zlib's passes' result and output on every
// crafted stream, taken by the fast path or not, and within a limit that
// cuts the longer ones.
TEST(InflateStored, GivesTheResultOfZlibsPassesOnEveryCraftedStream) {
  for (const crafted::Stream& s : crafted::Streams()) {
    for (int64_t limit : {int64_t(kRoom), int64_t(4096)}) {
      const Inflated zlib = InflateWith(InflateStoredWithZlib, s.bytes, limit);
      const Inflated both = InflateWith(InflateStored, s.bytes, limit);
      EXPECT_EQ(both.result.end, zlib.result.end) << s.name << limit;
      EXPECT_EQ(both.result.zlibCode, zlib.result.zlibCode) << s.name;
      EXPECT_EQ(both.result.zlibMessage, zlib.result.zlibMessage) << s.name;
      EXPECT_EQ(both.result.inputUsed, zlib.result.inputUsed) << s.name;
      EXPECT_EQ(both.result.leftover, zlib.result.leftover) << s.name;
      EXPECT_EQ(both.result.output, zlib.result.output) << s.name;
      EXPECT_TRUE(both.bytes == zlib.bytes) << s.name << limit;
    }
  }
}

// Trailing bytes after the trailer are left over, as zlib leaves them.
TEST(FastInflate, LeavesTrailingBytesUnconsumed) {
  std::vector<uint8_t> plain = crafted::WaveformBytes(5000, 3);
  std::vector<uint8_t> stream = crafted::ZlibStream(plain, 6);
  const size_t size = stream.size();
  stream.insert(stream.end(), 11, 0x42);
  const Fast fast = Inflate(stream, kRoom);
  ASSERT_EQ(fast.result.outcome, FastInflateOutcome::kInflated);
  EXPECT_EQ(fast.result.consumed, size);
  EXPECT_TRUE(fast.bytes == plain);
}

// A stream must end strictly within the room: one that fills it exactly
// might be one that zlib's passes cut at their limit.
TEST(FastInflate, DeclinesAStreamThatFillsTheRoom) {
  const std::vector<uint8_t> plain = crafted::WaveformBytes(10000, 4);
  const std::vector<uint8_t> stream = crafted::ZlibStream(plain, 9);
  struct Case {
    size_t room;
    FastInflateOutcome outcome;
  };
  const Case kCases[] = {
      {plain.size() - 1, FastInflateOutcome::kOutOfRoom},
      {plain.size(), FastInflateOutcome::kOutOfRoom},
      {plain.size() + 1, FastInflateOutcome::kInflated},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Inflate(stream, c.room).result.outcome, c.outcome) << c.room;
  }
}

// Large streams of many blocks at the fastest and the best level, and a
// highly compressible one, inflate exactly.
TEST(FastInflate, InflatesLargeStreamsOfManyBlocks) {
  std::vector<uint8_t> wave = crafted::WaveformBytes(size_t(3) << 20, 5);
  std::vector<uint8_t> steps(size_t(2) << 20, 0);
  for (size_t i = 0; i < steps.size(); ++i) steps[i] = uint8_t(i >> 14);
  for (const auto* plain : {&wave, &steps}) {
    for (int level : {1, 9}) {
      const std::vector<uint8_t> stream = crafted::ZlibStream(*plain, level);
      const Fast fast = Inflate(stream, plain->size() + 1);
      ASSERT_EQ(fast.result.outcome, FastInflateOutcome::kInflated) << level;
      EXPECT_TRUE(fast.bytes == *plain) << level;
      EXPECT_EQ(fast.result.consumed, stream.size()) << level;
    }
  }
}

TEST(FastInflate, DeclinesWithoutInputOrRoom) {
  const std::vector<uint8_t> stream =
      crafted::ZlibStream(crafted::WaveformBytes(64, 6), 6);
  uint8_t out[65];
  EXPECT_EQ(FastInflate(nullptr, 0, out, sizeof out).outcome,
            FastInflateOutcome::kDeclined);
  EXPECT_EQ(FastInflate(stream.data(), 0, out, sizeof out).outcome,
            FastInflateOutcome::kDeclined);
  EXPECT_EQ(
      FastInflate(stream.data(), stream.size(), nullptr, sizeof out).outcome,
      FastInflateOutcome::kDeclined);
  EXPECT_EQ(FastInflate(stream.data(), stream.size(), out, 0).outcome,
            FastInflateOutcome::kDeclined);
  EXPECT_EQ(FastInflate(stream.data(), stream.size(), out, sizeof out).outcome,
            FastInflateOutcome::kInflated);
}

// Threads that inflate at once, from the very first call in the process,
// each get the whole stream (the decompressor picks its CPU routines once).
TEST(FastInflate, EightThreadsInflateAlike) {
  const std::vector<uint8_t> plain = crafted::WaveformBytes(100000, 8);
  const std::vector<uint8_t> stream = crafted::ZlibStream(plain, 6);
  std::vector<Fast> got(8);
  std::vector<std::thread> threads;
  for (Fast& g : got) {
    threads.emplace_back([&] { g = Inflate(stream, plain.size() + 1); });
  }
  for (std::thread& t : threads) t.join();
  for (const Fast& g : got) EXPECT_TRUE(g.bytes == plain);
}

}  // namespace
}  // namespace corvalt
