// Tests of the two streams: block reads at the end of the medium, the
// processor protocol, writes, and the growth of the blocks.
#include "storage/stream_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "base/buffer.h"
#include "elements/body_writer.h"
#include "elements/collection.h"
#include "storage/chunk_stream.h"
#include "storage/flat_file_stream.h"
#include "storage/stream_processor.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace {

// Drives the memory and file streams, mostly through the pass-through processor, and checks the
// bytes, positions and capacities that result. The images count up from 1 and wrap after 255, so a
// block taken from the wrong offset shows in its bytes. A processor is attached before a block is
// expected, because neither reading nor writing yields one without it. Writes then go through
// BeginBlock, AppendBlock and WriteBlock in that order. Small probe subclasses expose the
// protected blocks, whose capacities tell how much storage a read took.
std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), uint8_t(1));
  return bytes;
}

// Opens the blocks of a memory stream to the test.
class ChunkProbe : public CPQDIF_S_Chunk {
 public:
  int32_t InputCapacity() const { return input.capacity; }
  int32_t OutputCapacity() const { return output.capacity; }
  const uint8_t* OutputData() const { return output.data; }
  int32_t Position() {
    // Starts at a value that no test expects, so a Tell that leaves it untouched shows.
    int32_t p = -2;
    Tell(p);
    return p;
  }
};

// The output block is the one to look at after a pass-through read, since the storage that was
// read into is swapped there.
class FileProbe : public CPQDIF_S_FlatFile {
 public:
  int32_t OutputCapacity() const { return output.capacity; }
};

TEST(Buffer, GrowsToTheNextMultipleOfTheStep) {
  CPQDIF_Buffer b;
  ASSERT_TRUE(b.SetSize(100, -1));
  EXPECT_EQ(b.capacity, 128);
  // 128 bytes exactly fill the capacity already held, so nothing grows; one byte more takes the
  // next 64.
  ASSERT_TRUE(b.SetSize(128, -1));
  EXPECT_EQ(b.capacity, 128);
  ASSERT_TRUE(b.SetSize(129, -1));
  EXPECT_EQ(b.capacity, 192);
  // Shrinking changes the size alone. The streams count on this when they empty their blocks and
  // keep the storage for the next one.
  ASSERT_TRUE(b.SetSize(10, -1));
  EXPECT_EQ(b.size, 10);
  EXPECT_EQ(b.capacity, 192);
}

TEST(Buffer, RefusesSizesWhoseCapacityWouldPassTheSignedRange) {
  CPQDIF_Buffer b(kStreamBlockGrowBy);
  // The next multiple of 0x4000 above this size is 2^31, one more than an int32_t can hold.
  EXPECT_FALSE(b.SetSize(INT32_MAX, -1));
  EXPECT_FALSE(b.SetSize(-1, -1));
  EXPECT_EQ(b.size, 0);
  EXPECT_EQ(b.capacity, 0);
  EXPECT_EQ(b.Append("x", -1), -1);
}

// Capacity is a multiple of the step that lies above the size, not at it: 16384 bytes therefore
// take 32768.
TEST(ChunkStream, BlockOfOneGrowStepGetsTwoSteps) {
  std::vector<uint8_t> image = Counting(kStreamBlockGrowBy);
  ChunkProbe s;
  CPQDIF_SP_Nothing plain;
  s.SetProcessor(&plain);
  ASSERT_TRUE(s.AttachMemory(image.data(), int32_t(image.size())));
  int32_t n = 0;
  const uint8_t* block = s.ReadBlock(kStreamBlockGrowBy, n);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(n, kStreamBlockGrowBy);
  EXPECT_EQ(std::memcmp(block, image.data(), image.size()), 0);
  // The pass-through read hands the input block on as the output block,
  // uncopied: the block read into is the one holding two steps.
  EXPECT_EQ(s.OutputCapacity(), 32768);
  // The swap left the input block with what the output had before, and on a first read that is no
  // storage at all.
  EXPECT_EQ(s.InputCapacity(), 0);
  EXPECT_EQ(block, s.OutputData());
}

TEST(ChunkStream, ReadsAreBoundedByTheImage) {
  std::vector<uint8_t> image = Counting(100);
  ChunkProbe s;
  CPQDIF_SP_Nothing plain;
  s.SetProcessor(&plain);
  ASSERT_TRUE(s.AttachMemory(image.data(), 100));
  // Starts at -1 so that the 0 expected below must have been written by the failed read.
  int32_t n = -1;
  s.Seek(100);
  EXPECT_EQ(s.ReadBlock(64, n), nullptr);
  EXPECT_EQ(n, 0);
  // Of the 64 bytes asked for only 100 - 90 = 10 remain. The read gives those and leaves the
  // position at the end.
  s.Seek(90);
  const uint8_t* block = s.ReadBlock(64, n);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(n, 10);
  EXPECT_EQ(block[0], image[90]);
  EXPECT_EQ(s.Position(), 100);
  s.Seek(-1);
  EXPECT_EQ(s.ReadBlock(64, n), nullptr);
  // A huge size asks the image for what it holds, nothing more.
  s.Seek(0);
  ASSERT_NE(s.ReadBlock(INT32_MAX, n), nullptr);
  EXPECT_EQ(n, 100);
  // This is the second read to give a block, so the swap has returned the first one's storage to
  // the input. One step shows that neither read reserved room for the size asked for.
  EXPECT_EQ(s.InputCapacity(), kStreamBlockGrowBy);
}

TEST(ChunkStream, SizeZeroOrNegativeYieldsNoBlock) {
  std::vector<uint8_t> image = Counting(100);
  CPQDIF_S_Chunk s;
  CPQDIF_SP_Nothing plain;
  s.SetProcessor(&plain);
  s.AttachMemory(image.data(), 100);
  int32_t n = 0;
  EXPECT_EQ(s.ReadBlock(0, n), nullptr);
  EXPECT_EQ(s.ReadBlock(-5, n), nullptr);
}

// DecodeBlock and EncodeBlock both fail on a null processor, so bytes that are present still do
// not come out as a block.
TEST(ChunkStream, NoProcessorYieldsNoBlock) {
  std::vector<uint8_t> image = Counting(100);
  CPQDIF_S_Chunk s;
  s.AttachMemory(image.data(), 100);
  int32_t n = 0;
  EXPECT_EQ(s.ReadBlock(10, n), nullptr);
  s.BeginBlock();
  s.AppendBlock(image.data(), 10);
  EXPECT_FALSE(s.WriteBlock(n));
}

TEST(ChunkStream, AttachingNothingDetaches) {
  std::vector<uint8_t> image = Counting(100);
  ChunkProbe s;
  CPQDIF_SP_Nothing plain;
  s.SetProcessor(&plain);
  ASSERT_TRUE(s.AttachMemory(image.data(), 100));
  // A refused attach also drops the image attached before: the read below finds nothing, although
  // 100 bytes were there a moment ago.
  EXPECT_FALSE(s.AttachMemory(nullptr, 100));
  int32_t n = 0;
  EXPECT_EQ(s.ReadBlock(10, n), nullptr);
  EXPECT_FALSE(s.AttachMemory(image.data(), 0));
  s.SeekEnd();
  EXPECT_EQ(s.Position(), 0);
}

TEST(ChunkStream, WritesAppendWhereverThePositionStands) {
  ChunkProbe s;
  CPQDIF_SP_Nothing plain;
  s.SetProcessor(&plain);
  int32_t n = 0;
  s.BeginBlock();
  s.AppendBlock("abc", 3);
  ASSERT_TRUE(s.WriteBlock(n));
  EXPECT_EQ(n, 3);
  // Moving back to 0 must not make the next block overwrite "abc": it lands at the end, and the
  // position follows to 3 + 3 = 6.
  s.Seek(0);
  s.BeginBlock();
  s.AppendBlock("de", 2);
  // Two appends between BeginBlock and WriteBlock make one block, "def".
  s.AppendBlock("f", 1);
  ASSERT_TRUE(s.WriteBlock(n));
  EXPECT_EQ(s.Position(), 6);
  const CPQDIF_Buffer& w = s.Written();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w.data), size_t(w.size)),
            "abcdef");
  s.SeekEnd();
  EXPECT_EQ(s.Position(), 6);
}

// Calls the protocol directly, in the role of a processor, to pin down its limits.
TEST(StreamIO, ProcessorProtocolStaysWithinTheBlocks) {
  ChunkProbe s;
  s.BeginBlock();
  s.AppendBlock("abcdef", 6);
  const unsigned char* in = nullptr;
  int32_t count = 0;
  // A limit of 0 means no limit. GetInput does not consume anything, so each of the three calls
  // starts again from the same 6 unread bytes.
  ASSERT_TRUE(s.GetInput(in, 0, count));
  EXPECT_EQ(count, 6);
  ASSERT_TRUE(s.GetInput(in, 4, count));
  EXPECT_EQ(count, 4);
  ASSERT_TRUE(s.GetInput(in, 100, count));
  EXPECT_EQ(count, 6);

  unsigned char* out = nullptr;
  EXPECT_FALSE(s.ReserveOutput(out, -1));
  EXPECT_EQ(out, nullptr);
  // Refused by comparison with kMaxStreamBlock, before the sum of fill and count could overflow.
  EXPECT_FALSE(s.ReserveOutput(out, INT32_MAX));
  ASSERT_TRUE(s.ReserveOutput(out, 10));
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(s.CommitOutput(11));  // more than was reserved
  EXPECT_FALSE(s.CommitOutput(-1));
  // Committing fewer bytes than reserved trims the block to 4 and gives up the other 6, so further
  // output needs a reservation of its own.
  EXPECT_TRUE(s.CommitOutput(4));
  ASSERT_TRUE(s.ReserveOutput(out, 1));
  EXPECT_TRUE(s.CommitOutput(1));

  // Starting a block empties the input, and GetInput reports an empty input as failure with a
  // count of 0.
  s.BeginBlock();
  EXPECT_FALSE(s.GetInput(in, 0, count));
  EXPECT_EQ(count, 0);
}

TEST(StreamIO, ChecksumNeedsAProcessor) {
  CPQDIF_S_Chunk s;
  // Both calls answer 1 by themselves here, the value a processor also starts from.
  EXPECT_EQ(s.GetChecksum(), 1u);
  EXPECT_EQ(s.ResetChecksum(), 1u);
  CPQDIF_SP_Nothing plain;
  s.SetProcessor(&plain);
  int32_t n = 0;
  s.BeginBlock();
  s.AppendBlock("abc", 3);
  s.WriteBlock(n);
  EXPECT_NE(s.GetChecksum(), 1u);
  EXPECT_EQ(s.ResetChecksum(), 1u);
  // The sum lives in the processor and the stream only forwards to it, so a reset through the
  // stream shows here too.
  EXPECT_EQ(plain.GetChecksum(), 1u);
}

class FlatFileStream : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testfile::WriteBytes(file_.path(), image_));
  }
  std::vector<uint8_t> image_ = Counting(200);
  testfile::TempFile file_{"stream.bin"};
  // Belongs to the fixture so that it outlives the stream local to each test, which holds only a
  // pointer to it.
  CPQDIF_SP_Nothing plain_;
};

TEST_F(FlatFileStream, ShortBlockAtTheEndThenNoneUntilASeek) {
  FileProbe s;
  ASSERT_TRUE(s.Open(file_.path().c_str(), true));
  s.SetProcessor(&plain_);
  int32_t n = 0;
  ASSERT_TRUE(s.Seek(190));
  const uint8_t* block = s.ReadBlock(64, n);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(std::memcmp(block, image_.data() + 190, 10), 0);
  int32_t at = 0;
  ASSERT_TRUE(s.Tell(at));
  EXPECT_EQ(at, 200);
  EXPECT_EQ(s.ReadBlock(64, n), nullptr);
  // Reaching the end is not final: after a seek back the same stream reads full blocks again.
  ASSERT_TRUE(s.Seek(0));
  EXPECT_NE(s.ReadBlock(64, n), nullptr);
  EXPECT_EQ(n, 64);
  EXPECT_EQ(s.ReadBlock(0, n), nullptr);
  EXPECT_EQ(s.ReadBlock(-1, n), nullptr);
}

TEST_F(FlatFileStream, HugeSizeAsksForNoMoreThanTheFileHolds) {
  FileProbe s;
  ASSERT_TRUE(s.Open(file_.path().c_str(), true));
  s.SetProcessor(&plain_);
  s.Seek(50);
  int32_t n = 0;
  ASSERT_NE(s.ReadBlock(INT32_MAX, n), nullptr);
  // 200 bytes less the 50 skipped.
  EXPECT_EQ(n, 150);
  // Read into one step, then handed on uncopied as the output block.
  EXPECT_EQ(s.OutputCapacity(), kStreamBlockGrowBy);
  s.Seek(1000);  // past the end: nothing to read
  EXPECT_EQ(s.ReadBlock(INT32_MAX, n), nullptr);
}

TEST_F(FlatFileStream, OpenTwiceKeepsTheFirstFile) {
  testfile::TempFile other("other.bin");
  ASSERT_TRUE(testfile::WriteBytes(other.path(), {9, 9, 9}));
  CPQDIF_S_FlatFile s;
  ASSERT_TRUE(s.Open(file_.path().c_str(), true));
  EXPECT_FALSE(s.Open(other.path().c_str(), true));
  s.SetProcessor(&plain_);
  int32_t n = 0;
  const uint8_t* block = s.ReadBlock(1000, n);
  ASSERT_NE(block, nullptr);
  // The length tells the files apart: 200 bytes come from the first, where the second would have
  // given 3.
  EXPECT_EQ(n, 200);
  EXPECT_FALSE(s.CanWrite());
  EXPECT_FALSE(s.CanUpdate());
}

TEST_F(FlatFileStream, WithoutAFileEveryOperationFails) {
  CPQDIF_S_FlatFile s;
  // Nothing has written a file under this name, so there is none to open.
  EXPECT_FALSE(s.Open(testfile::TempFile("missing").path().c_str(), true));
  EXPECT_FALSE(s.Open(nullptr, true));
  s.SetProcessor(&plain_);
  int32_t n = 0;
  EXPECT_FALSE(s.Seek(0));
  EXPECT_FALSE(s.Tell(n));
  EXPECT_FALSE(s.SeekEnd());
  EXPECT_EQ(s.ReadBlock(10, n), nullptr);
  s.BeginBlock();
  s.AppendBlock("abc", 3);
  // The results of the two calls before are not checked; the missing file has to show here at the
  // latest.
  EXPECT_FALSE(s.WriteBlock(n));
  EXPECT_FALSE(s.Seek(-1));
}

TEST_F(FlatFileStream, WritesUpdateTheFileAndTheReadableLength) {
  CPQDIF_S_FlatFile s;
  ASSERT_TRUE(s.Open(file_.path().c_str(), false));
  EXPECT_TRUE(s.CanWrite());
  s.SetProcessor(&plain_);
  // Four bytes written at 198 replace the last two and add two more, so the file grows from 200 to
  // 202.
  ASSERT_TRUE(s.Seek(198));
  s.BeginBlock();
  s.AppendBlock("wxyz", 4);
  int32_t n = 0;
  ASSERT_TRUE(s.WriteBlock(n));
  EXPECT_EQ(n, 4);
  s.Flush();
  ASSERT_TRUE(s.Seek(196));
  const uint8_t* block = s.ReadBlock(100, n);
  ASSERT_NE(block, nullptr);
  // From 196 to the new end at 202: two old bytes, then the four written. A length remembered from
  // opening would give only 4.
  ASSERT_EQ(n, 6);
  EXPECT_EQ(block[0], image_[196]);
  EXPECT_EQ(std::memcmp(block + 2, "wxyz", 4), 0);
}

TEST_F(FlatFileStream, WriteToAReadOnlyFileFails) {
  CPQDIF_S_FlatFile s;
  ASSERT_TRUE(s.Open(file_.path().c_str(), true));
  s.SetProcessor(&plain_);
  s.BeginBlock();
  s.AppendBlock("abc", 3);
  int32_t n = 0;
  EXPECT_FALSE(s.WriteBlock(n));
}

TEST(WriteOneBlock, HandsTheBodyToTheStreamAsOneBlock) {
  CPQDIF_E_Collection root;
  root.PutText(tagObservationName, "first", false);
  root.PutText(tagChannelName, "second", false);
  BodyWriter writer;
  // The entry count is taken at this point, so both texts must already be in the collection.
  uint8_t* entries = writer.AddRootCollection(root.GetCount());
  ASSERT_TRUE(LayoutCollection(writer, &root, entries));
  const std::vector<uint8_t> body = writer.Bytes();

  CPQDIF_S_Chunk stream;
  CPQDIF_SP_Nothing processor;
  stream.SetProcessor(&processor);
  int32_t written = -1;
  EXPECT_TRUE(
      WriteOneBlock(&stream, body.data(), int32_t(body.size()), written));
  // The pass-through processor keeps the length, so what reaches the medium equals the size of the
  // laid-out body.
  EXPECT_EQ(written, writer.TotalSize());
  const CPQDIF_Buffer& out = stream.Written();
  ASSERT_EQ(int64_t(out.size), writer.TotalSize());
  EXPECT_EQ(std::vector<uint8_t>(out.data, out.data + out.size), body);
}

TEST(WriteOneBlock, ReportsZeroWhenTheStreamRefuses) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  CPQDIF_S_Chunk stream;  // no processor: the block cannot be encoded
  int32_t written = -1;
  EXPECT_FALSE(WriteOneBlock(&stream, bytes, 4, written));
  EXPECT_EQ(written, 0);
  // Set back to -1 so that the 0 below comes from this call. WriteOneBlock clears the count before
  // it looks at the stream, which covers a null one.
  written = -1;
  EXPECT_FALSE(WriteOneBlock(nullptr, bytes, 4, written));
  EXPECT_EQ(written, 0);
}

}  // namespace
}  // namespace corvalt
