// Tests of the pass-through and zlib processors: checksums, the inflate
// passes, damaged and cut-short zlib bodies, and empty input.
#include "storage/stream_processor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "storage/adler32.h"
#include "storage/chunk_stream.h"
#include "storage/inflate_paths.h"
#include "storage/storage_factory.h"
#include "testing/crafted_deflate.h"

namespace corvalt {
namespace {

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = uint8_t(gen());
  return bytes;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& plain) {
  uLongf n = compressBound(uLong(plain.size()));
  std::vector<uint8_t> packed(n);
  EXPECT_EQ(compress2(packed.data(), &n, plain.data(), uLong(plain.size()), 9),
            Z_OK);
  packed.resize(n);
  return packed;
}

uint32_t Adler(const std::vector<uint8_t>& bytes) {
  return uint32_t(adler32(1, bytes.data(), uInt(bytes.size())));
}

// Records every reservation and commit that a processor makes.
class RecordingStream : public CPQDIF_S_Chunk {
 public:
  bool ReserveOutput(unsigned char*& bytes, int32_t count) override {
    reserved.push_back(count);
    return CPQDIF_S_Chunk::ReserveOutput(bytes, count);
  }
  bool CommitOutput(int32_t count) override {
    committed.push_back(count);
    return CPQDIF_S_Chunk::CommitOutput(count);
  }
  std::vector<int32_t> reserved;
  std::vector<int32_t> committed;
};

// The zlib passes alone: the path that defines every inflated block.
class ZlibPassesOnly : public CPQDIF_SP_ZLIB {
 public:
  bool Decode() override {
    return stream != nullptr && InflateWithZlib(stream);
  }
};

// The block a processor makes of the image, or nothing when it fails.
std::optional<std::vector<uint8_t>> BlockOf(CPQDIF_StreamProcessor* p,
                                            const std::vector<uint8_t>& image,
                                            CPQDIF_S_Chunk* s = nullptr) {
  CPQDIF_S_Chunk own;
  if (s == nullptr) s = &own;
  s->SetProcessor(p);
  s->AttachMemory(image.data(), int32_t(image.size()));
  s->Seek(0);
  int32_t n = -1;
  const uint8_t* block = s->ReadBlock(int32_t(image.size()), n);
  if (block == nullptr) return std::nullopt;
  return std::vector<uint8_t>(block, block + n);
}

// Reads the whole image through the processor as one block, which must
// come.
std::vector<uint8_t> ReadThrough(CPQDIF_StreamProcessor* p,
                                 const std::vector<uint8_t>& image,
                                 CPQDIF_S_Chunk* s = nullptr) {
  std::optional<std::vector<uint8_t>> block = BlockOf(p, image, s);
  EXPECT_TRUE(block.has_value());
  return block.value_or(std::vector<uint8_t>());
}

// Writes bytes through the processor as one block; what landed.
std::vector<uint8_t> WriteThrough(CPQDIF_StreamProcessor* p,
                                  const std::vector<uint8_t>& bytes) {
  CPQDIF_S_Chunk s;
  s.SetProcessor(p);
  s.BeginBlock();
  s.AppendBlock(bytes.data(), int32_t(bytes.size()));
  int32_t n = -1;
  EXPECT_TRUE(s.WriteBlock(n));
  const CPQDIF_Buffer& w = s.Written();
  EXPECT_EQ(n, w.size);
  return std::vector<uint8_t>(w.data, w.data + w.size);
}

TEST(StreamProcessor, FactoryMakesProcessorsByAlgorithm) {
  std::unique_ptr<CPQDIF_StreamProcessor> none(NewStreamProcessor(0));
  std::unique_ptr<CPQDIF_StreamProcessor> zlib(NewStreamProcessor(1));
  EXPECT_NE(dynamic_cast<CPQDIF_SP_Nothing*>(none.get()), nullptr);
  EXPECT_NE(dynamic_cast<CPQDIF_SP_ZLIB*>(zlib.get()), nullptr);
  for (int kind : {2, 64, -1}) {
    EXPECT_EQ(NewStreamProcessor(kind), nullptr) << kind;
  }
}

TEST(StreamProcessor, FreshChecksumIsOne) {
  CPQDIF_SP_Nothing plain;
  CPQDIF_SP_ZLIB zlib;
  EXPECT_EQ(plain.GetChecksum(), 1u);
  EXPECT_EQ(plain.ResetChecksum(), 1u);
  EXPECT_EQ(zlib.GetChecksum(), 1u);
  EXPECT_EQ(zlib.ResetChecksum(), 1u);
}

TEST(PassThrough, ChecksumRunsOverBlocksUntilReset) {
  std::vector<uint8_t> bytes = RandomBytes(30, 7);
  CPQDIF_SP_Nothing plain;
  std::vector<uint8_t> first(bytes.begin(), bytes.begin() + 10);
  std::vector<uint8_t> second(bytes.begin() + 10, bytes.end());
  EXPECT_EQ(WriteThrough(&plain, first), first);
  EXPECT_EQ(WriteThrough(&plain, second), second);
  EXPECT_EQ(plain.GetChecksum(), Adler(bytes));
  // Reading passes the bytes on and adds nothing: no reader uses it.
  EXPECT_EQ(ReadThrough(&plain, first), first);
  EXPECT_EQ(plain.GetChecksum(), Adler(bytes));
  EXPECT_EQ(plain.ResetChecksum(), 1u);
  EXPECT_EQ(WriteThrough(&plain, second), second);
  EXPECT_EQ(plain.GetChecksum(), Adler(second));
}

// The running checksum is zlib's, whichever library computes it: across
// its internal block of 5552 bytes, from any running value, in any split.
TEST(Adler32, GivesZlibsValue) {
  const std::vector<uint8_t> bytes = RandomBytes(100000, 12);
  for (size_t n :
       {size_t(0), size_t(1), size_t(5552), size_t(5553), bytes.size()}) {
    for (uint32_t running : {1u, 0xDEADBEEFu % 65521u * 65537u}) {
      EXPECT_EQ(UpdateAdler32(running, bytes.data(), int32_t(n)),
                uint32_t(adler32(running, bytes.data(), uInt(n))))
          << n;
    }
  }
  uint32_t split = UpdateAdler32(1, bytes.data(), 777);
  split = UpdateAdler32(split, bytes.data() + 777, int32_t(bytes.size() - 777));
  EXPECT_EQ(split, Adler(bytes));
}

TEST(Zlib, InflatesInPassesOfTheReservedSize) {
  // 1000 compressed bytes inflating to 100000: the first bytes are random
  // and the rest zero; look for the random length that packs to 1000.
  std::vector<uint8_t> plain;
  std::vector<uint8_t> packed;
  for (size_t k = 700; k < 1000 && packed.size() != 1000; ++k) {
    plain = RandomBytes(k, 11);
    plain.resize(100000, 0);
    packed = Compress(plain);
  }
  ASSERT_EQ(packed.size(), 1000u);
  ZlibPassesOnly zlib;
  RecordingStream s;
  EXPECT_EQ(ReadThrough(&zlib, packed, &s), plain);
  EXPECT_EQ(s.reserved, std::vector<int32_t>({32768, 32768, 32768, 32768}));
  EXPECT_EQ(s.committed, std::vector<int32_t>({32768, 32768, 32768, 1696}));
  EXPECT_EQ(zlib.GetChecksum(), 1u);  // inflating adds nothing
}

TEST(Zlib, PassSizeIsFourTimesALargeInput) {
  std::vector<uint8_t> plain = RandomBytes(20000, 3);
  std::vector<uint8_t> packed = Compress(plain);
  ASSERT_GT(packed.size(), 8192u);
  ZlibPassesOnly zlib;
  RecordingStream s;
  EXPECT_EQ(ReadThrough(&zlib, packed, &s), plain);
  ASSERT_FALSE(s.reserved.empty());
  ASSERT_FALSE(s.committed.empty());
  EXPECT_EQ(s.reserved[0], int32_t(4 * packed.size()));
  EXPECT_EQ(s.committed[0], int32_t(plain.size()));
}

TEST(Zlib, DamagedHeaderGivesAnEmptyBlock) {
  std::vector<uint8_t> packed = Compress(RandomBytes(500, 5));
  packed[0] = 0x12;
  packed[1] = 0x34;
  CPQDIF_SP_ZLIB zlib;
  EXPECT_TRUE(ReadThrough(&zlib, packed).empty());
}

TEST(Zlib, CutShortGivesWhatWasInflatedBefore) {
  std::vector<uint8_t> plain = RandomBytes(50000, 9);
  std::vector<uint8_t> packed = Compress(plain);
  packed.resize(packed.size() / 2);
  CPQDIF_SP_ZLIB zlib;
  std::vector<uint8_t> got = ReadThrough(&zlib, packed);
  ASSERT_GT(got.size(), 0u);
  ASSERT_LT(got.size(), plain.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), plain.begin()));
}

// n - 1 zero bytes and a one, so that a cut shows.
std::vector<uint8_t> ZerosThenOne(size_t n) {
  std::vector<uint8_t> bytes(n - 1, 0);
  bytes.push_back(1);
  return bytes;
}

// Zeros deflate about a thousandfold; inflation stops at 64 MiB, or at 64
// times the stored size when that is more, with the bytes before the limit
// kept.
TEST(Zlib, InflationStopsAtItsLimit) {
  struct Case {
    size_t plainBytes;
    size_t expected;  // 0: the whole plain block
  };
  const Case kCases[] = {
      {size_t(64) << 20, 0},  // exactly at the floor
      {(size_t(64) << 20) + 1, size_t(64) << 20},
      {size_t(200) << 20, size_t(64) << 20},  // ~200 KB stored
  };
  for (const Case& c : kCases) {
    std::vector<uint8_t> packed = Compress(ZerosThenOne(c.plainBytes));
    CPQDIF_SP_ZLIB zlib;
    std::vector<uint8_t> got = ReadThrough(&zlib, packed);
    const size_t expected = c.expected == 0 ? c.plainBytes : c.expected;
    ASSERT_EQ(got.size(), expected) << c.plainBytes;
    EXPECT_EQ(got.back(), c.expected == 0 ? 1 : 0) << c.plainBytes;
  }
  // A stored block above 1 MiB may inflate to 64 times its size: random
  // bytes do not deflate, so a 1.5 MiB block of them comes back whole
  // after 100 MiB of zeros.
  std::vector<uint8_t> plain(size_t(100) << 20, 0);
  std::vector<uint8_t> noise = RandomBytes(size_t(3) << 19, 4);
  plain.insert(plain.end(), noise.begin(), noise.end());
  std::vector<uint8_t> packed = Compress(plain);
  ASSERT_GT(packed.size() * 64, plain.size());
  CPQDIF_SP_ZLIB zlib;
  EXPECT_TRUE(ReadThrough(&zlib, packed) == plain);
}

TEST(Zlib, DeflateRoundTripsAndChecksumsTheCompressedBytes) {
  for (size_t n : {size_t(1), size_t(1000), size_t(100000)}) {
    std::vector<uint8_t> plain = RandomBytes(n, uint32_t(n));
    CPQDIF_SP_ZLIB zlib;
    std::vector<uint8_t> packed = WriteThrough(&zlib, plain);
    ASSERT_FALSE(packed.empty()) << n;
    EXPECT_LE(packed.size(), n * 11 / 10 + 12) << n;
    EXPECT_EQ(zlib.GetChecksum(), Adler(packed)) << n;
    EXPECT_EQ(ReadThrough(&zlib, packed), plain) << n;
    EXPECT_EQ(zlib.GetChecksum(), Adler(packed)) << n;
    // Level 9 with the default window: what zlib itself makes of it.
    EXPECT_EQ(packed, Compress(plain)) << n;
  }
}

TEST(StreamProcessor, EmptyInputFailsBothWaysOnBothProcessors) {
  CPQDIF_SP_Nothing plain;
  CPQDIF_SP_ZLIB zlib;
  for (CPQDIF_StreamProcessor* p :
       std::vector<CPQDIF_StreamProcessor*>{&plain, &zlib}) {
    CPQDIF_S_Chunk s;
    s.SetProcessor(p);
    s.BeginBlock();
    EXPECT_FALSE(s.EncodeBlock());
    EXPECT_FALSE(s.DecodeBlock());
    int32_t n = -1;
    EXPECT_FALSE(s.WriteBlock(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(s.Written().size, 0);
    EXPECT_EQ(p->GetChecksum(), 1u);
  }
}

std::vector<uint8_t> CompressAt(const std::vector<uint8_t>& plain, int level) {
  return crafted::ZlibStream(plain, level);
}

// Bytes from a small alphabet: deflate codes them in dynamic blocks.
std::vector<uint8_t> FewSymbols(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes = RandomBytes(n, seed);
  for (uint8_t& b : bytes) b = uint8_t('a' + b % 5);
  return bytes;
}

std::vector<uint8_t> Text(size_t repeats) {
  std::vector<uint8_t> bytes;
  const std::string line = "voltage sag on phase A, 0.82 pu for 3 cycles\n";
  for (size_t i = 0; i < repeats; ++i) {
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  return bytes;
}

struct Stream {
  const char* name;
  std::vector<uint8_t> packed;
};

struct Original {
  const char* name;
  std::vector<uint8_t> bytes;
  int level;
};

// Streams of every block kind: stored, fixed and dynamic Huffman, empty,
// and ones that inflate far beyond the first pass.
TEST(InflatePaths, WholeStreamsOfEveryBlockKindInflateExactly) {
  const Original cases[] = {
      {"empty", {}, 9},
      {"text level 1", Text(40), 1},
      {"text level 9", Text(400), 9},
      {"stored blocks", RandomBytes(70000, 1), 0},
      {"random level 6", RandomBytes(20000, 2), 6},
      {"few symbols", FewSymbols(50000, 3), 9},
      {"zeros", std::vector<uint8_t>(size_t(3) << 20, 0), 9},
  };
  for (const Original& c : cases) {
    CPQDIF_SP_ZLIB zlib;
    std::optional<std::vector<uint8_t>> block =
        BlockOf(&zlib, CompressAt(c.bytes, c.level));
    ASSERT_TRUE(block.has_value()) << c.name;
    EXPECT_TRUE(*block == c.bytes) << c.name;
  }
}

// Damaged copies of a stream, each by one kind of damage.
std::vector<Stream> Damaged(const std::vector<uint8_t>& good) {
  auto with = [&](const char* name, auto change) {
    std::vector<uint8_t> bytes = good;
    change(bytes);
    return Stream{name, bytes};
  };
  const size_t n = good.size();
  std::vector<Stream> out = {
      with("cut to 1 byte", [](auto& b) { b.resize(1); }),
      with("cut to the header", [](auto& b) { b.resize(2); }),
      with("cut to a third", [n](auto& b) { b.resize(n / 3); }),
      with("cut before the checksum", [n](auto& b) { b.resize(n - 4); }),
      with("cut inside the checksum", [n](auto& b) { b.resize(n - 1); }),
      with("not a zlib header", [](auto& b) { b[0] = 0x12, b[1] = 0x34; }),
      // 0x78 0xBB: valid check bits, preset dictionary asked for.
      with("preset dictionary", [](auto& b) { b[1] = 0xBB; }),
      // 0x88 0x1D: valid check bits, a 64 KiB window.
      with("window too large", [](auto& b) { b[0] = 0x88, b[1] = 0x1D; }),
      with("wrong checksum", [n](auto& b) { b[n - 1] ^= 0x01; }),
      with("trailing bytes", [](auto& b) { b.insert(b.end(), 9, 0x5A); }),
  };
  for (size_t at : {size_t(2), size_t(3), n / 4, n / 2, n - 6}) {
    for (int bit : {0, 3, 7}) {
      out.push_back(with("bit flipped",
                         [at, bit](auto& b) { b[at] ^= uint8_t(1 << bit); }));
    }
  }
  return out;
}

// Whatever happens to a stream, the processor's block is the one the
// zlib passes give: whole, partial or empty.
TEST(InflatePaths, DamagedStreamsGetTheZlibBlock) {
  const std::vector<uint8_t> seeds[] = {
      CompressAt(FewSymbols(50000, 4), 9),
      CompressAt(RandomBytes(20000, 5), 6),
      CompressAt(Text(40), 1),
  };
  int partial = 0;
  for (const std::vector<uint8_t>& seed : seeds) {
    for (const Stream& c : Damaged(seed)) {
      ZlibPassesOnly passes;
      CPQDIF_SP_ZLIB zlib;
      std::optional<std::vector<uint8_t>> reference =
          BlockOf(&passes, c.packed);
      EXPECT_EQ(BlockOf(&zlib, c.packed), reference) << c.name;
      if (reference && reference->size() < 50000) ++partial;
    }
  }
  EXPECT_GT(partial, 0);  // damage that zlib stops at is among the cases
}

// Random damage to streams of dynamic blocks, a few at a time.
TEST(InflatePaths, RandomDamageGetsTheZlibBlock) {
  std::mt19937 gen(2024);
  const std::vector<uint8_t> seed = CompressAt(FewSymbols(20000, 6), 9);
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> bytes = seed;
    for (int k = 1 + int(gen() % 3); k > 0; --k) {
      const size_t at = gen() % bytes.size();
      if (gen() % 2 == 0) {
        bytes[at] ^= uint8_t(1 << (gen() % 8));
      } else {
        bytes.resize(std::max<size_t>(at, 1));
      }
    }
    ZlibPassesOnly passes;
    CPQDIF_SP_ZLIB zlib;
    EXPECT_EQ(BlockOf(&zlib, bytes), BlockOf(&passes, bytes)) << round;
  }
}

// Every crafted class of stream, those the fast path takes and those it
// declines, gets the block of the zlib passes.
TEST(InflatePaths, CraftedStreamsGetTheZlibBlock) {
  for (const crafted::Stream& c : crafted::Streams()) {
    ZlibPassesOnly passes;
    CPQDIF_SP_ZLIB zlib;
    EXPECT_EQ(BlockOf(&zlib, c.bytes), BlockOf(&passes, c.bytes)) << c.name;
  }
}

// A body that inflates past what the fast path's first try gives room for
// is tried again with more room, up to the limit.
TEST(InflatePaths, HighlyCompressedBodiesGetTheZlibBlock) {
  for (size_t n : {size_t(1) << 20, size_t(5) << 20, size_t(40) << 20}) {
    const std::vector<uint8_t> plain = ZerosThenOne(n);
    const std::vector<uint8_t> packed = Compress(plain);
    CPQDIF_SP_ZLIB zlib;
    EXPECT_TRUE(BlockOf(&zlib, packed) == plain) << n;
  }
}

TEST(InflatePaths, InflationStopsAtTheLimit) {
  std::vector<uint8_t> packed = Compress(ZerosThenOne((size_t(64) << 20) + 1));
  ZlibPassesOnly passes;
  CPQDIF_SP_ZLIB zlib;
  std::optional<std::vector<uint8_t>> reference = BlockOf(&passes, packed);
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(reference->size(), size_t(64) << 20);
  EXPECT_TRUE(BlockOf(&zlib, packed) == reference);
}

TEST(StreamProcessor, WithoutAStreamNothingHappens) {
  CPQDIF_SP_Nothing plain;
  CPQDIF_SP_ZLIB zlib;
  EXPECT_FALSE(plain.Encode());
  EXPECT_FALSE(plain.Decode());
  EXPECT_FALSE(zlib.Encode());
  EXPECT_FALSE(zlib.Decode());
}

}  // namespace
}  // namespace corvalt
