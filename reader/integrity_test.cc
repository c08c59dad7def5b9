// The reader's integrity report on small damaged files: a broken chain, a
// header or body past the end, a compressed body cut short, what the
// parser lost.
#include "reader/integrity.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "reader/file_reader.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace reader {
namespace {

namespace tf = testfile;

// Builds a small sample file in memory, damages one spot in its bytes, reads it back and checks
// which part of the integrity report names the damage. Most tests hand the image to ReadAll, which
// opens it, requests the observations and takes the report last, because a body is judged when it
// is read. Tests that need the reader itself, for repeated or delayed requests or for a recording
// on disk, open it on their own. Record indexes count from 0, and the damaged observation is
// record 3. No state passes between tests, as each builds or opens its own file.
constexpr int kObservation = 3;

// A failed build is recorded without stopping the test, so the checks after it still run on
// whatever was built.
tf::BuiltFile Sample(bool compressed) {
  tf::BuiltFile built = tf::StandardSampleFile(compressed);
  EXPECT_TRUE(built.ok);
  return built;
}

// Opens the image and reads every observation's body.
Integrity ReadAll(const std::vector<uint8_t>& bytes) {
  // The reader lives only within this call, so the caller's bytes outlast it even when they belong
  // to a temporary.
  std::unique_ptr<FileReader> file =
      FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  for (int index : file->ObservationRecords()) {
    // The returned observation is dropped at once, which releases the record again. A null result
    // is not checked here, because a damaged body may give one and the report is what counts.
    file->RequestObservation(index);
  }
  // This has to follow the requests: taken earlier, the report could not yet hold what reading the
  // bodies brings to light.
  return file->CheckIntegrity();
}

TEST(Integrity, ASoundFileIsComplete) {
  for (bool compressed : {false, true}) {
    const Integrity integrity = ReadAll(Sample(compressed).bytes);
    EXPECT_TRUE(integrity.Complete()) << compressed;
    EXPECT_TRUE(integrity.ChainComplete());
    EXPECT_EQ(integrity.walkCode, kWalkOk);
  }
}

TEST(Integrity, NamesTheRecordWhereTheChainBroke) {
  tf::BuiltFile file = Sample(false);
  // Record 1 links past the end of the file.
  tf::PutWord(file, file.recordOffsets[1] + kHeaderNextPositionOffset,
              uint32_t(file.bytes.size() + 100));
  const Integrity integrity = ReadAll(file.bytes);
  EXPECT_FALSE(integrity.Complete());
  EXPECT_EQ(integrity.walkCode, kWalkBrokenChain);
  // Records 0 and 1 were reached and the link of record 1 failed, so the break is at index 2, the
  // first record that could not be reached.
  EXPECT_EQ(integrity.brokenAt, 2);
}

TEST(Integrity, ListsABodyThatRunsPastTheEnd) {
  tf::BuiltFile file = Sample(false);
  // The observation is the last record, so losing the final 8 bytes shortens its body and leaves
  // its header and the links whole.
  file.bytes.resize(file.bytes.size() - 8);
  const Integrity integrity = ReadAll(file.bytes);
  EXPECT_TRUE(integrity.ChainComplete());
  EXPECT_FALSE(integrity.Complete());
  // Comparing the whole list also proves that no other record is named.
  EXPECT_EQ(integrity.bodiesPastEnd, std::vector<int>{kObservation});
  EXPECT_TRUE(integrity.headersPastEnd.empty());
}

TEST(Integrity, ListsAHeaderThatRunsPastTheEnd) {
  tf::BuiltFile file = Sample(false);
  // The record starts after offset 0, so a header as long as the whole file must end past it: with
  // 1000 bytes and a start at 600, it would end at 1600.
  tf::PutWord(file, file.recordOffsets[kObservation] + kHeaderHeaderSizeOffset,
              uint32_t(file.bytes.size()));
  const Integrity integrity = ReadAll(file.bytes);
  EXPECT_EQ(integrity.headersPastEnd, std::vector<int>{kObservation});
  EXPECT_FALSE(integrity.Complete());
}

TEST(Integrity, ListsACompressedBodyCutShort) {
  tf::BuiltFile file = Sample(true);
  std::vector<uint8_t> body = tf::StoredBody(file, kObservation);
  // Half of a zlib stream is a valid beginning without an end, so inflating starts well and then
  // runs out of input.
  body.resize(body.size() / 2);
  const Integrity integrity =
      ReadAll(tf::WithBody(file, kObservation, body).bytes);
  // This check must stop the test on failure, since the lines below index the first entry, which
  // an empty list doesn't have.
  ASSERT_EQ(integrity.incompleteInflates.size(), 1u);
  EXPECT_EQ(integrity.incompleteInflates[0].record, kObservation);
  EXPECT_EQ(integrity.incompleteInflates[0].result.end,
            InflateEnd::kInputEnded);
  // What came out before the cut is counted, so a partial body can be told from one that gave
  // nothing.
  EXPECT_GT(integrity.incompleteInflates[0].result.output, 0);
  EXPECT_FALSE(integrity.Complete());
}

// The way from the observation's root collection down through a channel and a series to the vector
// whose count the tests below overwrite.
const std::vector<tf::PathStep> kFirstValues = {{tagChannelInstances, 0},
                                                {tagOneChannelInst, 0},
                                                {tagSeriesInstances, 0},
                                                {tagOneSeriesInstance, 0},
                                                {tagSeriesValues, 0}};

TEST(Integrity, CountsWhatTheParserLost) {
  struct Case {
    const char* what;
    uint32_t count;  // stored as the first values vector's count
    int droppedVectors;
    int stoppedBlocks;
  };
  // As a signed 32-bit number 0xffffffff is -1, so the vector itself is refused. 0x7fffffff is
  // 2147483647, a count that passes as positive but needs far more bytes than the body has. The
  // two cases must land in different counters.
  const Case cases[] = {
      {"a negative count drops the vector", 0xffffffff, 1, 0},
      {"values past the end of the body stop the block", 0x7fffffff, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tf::BuiltFile file = Sample(false);
    const size_t entry = tf::EntryAt(file, kObservation, kFirstValues);
    // The entry in the collection only points to the vector. LinkedItem follows it to the vector's
    // own start, where the count is the first word.
    tf::PutWord(file, tf::LinkedItem(file, kObservation, entry), c.count);
    const Integrity integrity = ReadAll(file.bytes);
    ASSERT_EQ(integrity.parseLosses.size(), 1u);
    EXPECT_EQ(integrity.parseLosses[0].record, kObservation);
    EXPECT_EQ(integrity.parseLosses[0].droppedVectors, c.droppedVectors);
    EXPECT_EQ(integrity.parseLosses[0].stoppedBlocks, c.stoppedBlocks);
    EXPECT_FALSE(integrity.Complete());
  }
}

TEST(Integrity, ABodyReadAgainAfterItsReleaseIsJudgedOnce) {
  tf::BuiltFile file = Sample(false);
  const size_t entry = tf::EntryAt(file, kObservation, kFirstValues);
  tf::PutWord(file, tf::LinkedItem(file, kObservation, entry), 0xffffffff);
  std::unique_ptr<FileReader> reader =
      FileReader::OpenMemory(file.bytes.data(), int32_t(file.bytes.size()));
  // Each request after a release reads the body again, alike.
  for (int round = 0; round < 3; ++round) {
    // The observation is destroyed at the end of each round, and this release makes the next
    // request read the body afresh.
    std::unique_ptr<ObservationReader> obs =
        reader->RequestObservation(kObservation);
    ASSERT_NE(obs, nullptr) << round;
    // One dropped vector doesn't cost the observation its structure: both channels are still
    // there.
    EXPECT_EQ(obs->ChannelCount(), 2) << round;
  }
  const Integrity integrity = reader->CheckIntegrity();
  ASSERT_EQ(integrity.parseLosses.size(), 1u);
  // Three reads met the same bad vector, yet the count is 1 and not 3: a second reading must not
  // add to the first one's losses.
  EXPECT_EQ(integrity.parseLosses[0].droppedVectors, 1);
}

TEST(Integrity, ListsABodyWhoseStoredChecksumDoesNotMatch) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    tf::BuiltFile file = Sample(compressed);
    tf::PutWord(file, file.recordOffsets[kObservation] + kHeaderChecksumOffset,
                0x12345678);
    const Integrity integrity = ReadAll(file.bytes);
    EXPECT_EQ(integrity.checksumMismatches, std::vector<int>{kObservation});
    // A mismatch is reported beside the content and doesn't keep the body from being parsed in
    // full.
    EXPECT_TRUE(integrity.parseLosses.empty());
    EXPECT_FALSE(integrity.Complete());
  }
}

TEST(Integrity, TakesTheCrcOfTheDecodedBodyAndNoChecksumAsSound) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    tf::BuiltFile crc = Sample(compressed);
    tf::BuiltFile none = Sample(compressed);
    // The decoded body: the plain sample's stored one.
    std::vector<uint8_t> decoded = tf::StoredBody(Sample(false), kObservation);
    // The start value 0 is how zlib begins a CRC-32. In the compressed round the sum covers the
    // inflated bytes, not those that lie in the file.
    tf::PutWord(crc, crc.recordOffsets[kObservation] + kHeaderChecksumOffset,
                uint32_t(crc32(0, decoded.data(), uInt(decoded.size()))));
    tf::PutWord(none, none.recordOffsets[kObservation] + kHeaderChecksumOffset,
                0);
    EXPECT_TRUE(ReadAll(crc.bytes).Complete());
    EXPECT_TRUE(ReadAll(none.bytes).Complete());
  }
}

TEST(Integrity, ListsANegativeBodySize) {
  tf::BuiltFile file = Sample(true);
  // Read as a signed size, 0xffffffff is -1.
  tf::PutWord(file, file.recordOffsets[kObservation] + kHeaderBodySizeOffset,
              0xffffffff);
  const Integrity integrity = ReadAll(file.bytes);
  EXPECT_EQ(integrity.impossibleSizes, std::vector<int>{kObservation});
  EXPECT_FALSE(integrity.Complete());
}

TEST(Integrity, ARecordSignatureAfterTheChainsEndIsALoss) {
  tf::BuiltFile file = Sample(true);
  // Record 2 ends the chain early: the observation after it is lost.
  tf::PutWord(file, file.recordOffsets[2] + kHeaderNextPositionOffset, 0);
  const Integrity integrity = ReadAll(file.bytes);
  // A header begins with its signature, so the offset found is that of the lost record itself.
  EXPECT_EQ(integrity.signatureAfterChain, file.recordOffsets[kObservation]);
  EXPECT_TRUE(integrity.ChainComplete());
  EXPECT_FALSE(integrity.Complete());
}

TEST(Integrity, PaddingAfterTheChainIsNoLoss) {
  tf::BuiltFile file = Sample(false);
  // Padding, and a signature cut short by the end of the file.
  file.bytes.resize(file.bytes.size() + 100000, 0);
  // 15 of the signature's 16 bytes must not count as a match.
  file.bytes.insert(file.bytes.end(), kRecordSignature.bytes,
                    kRecordSignature.bytes + 15);
  EXPECT_TRUE(ReadAll(file.bytes).Complete());
  // A whole signature across the scan's blocks is found.
  file.bytes.push_back(kRecordSignature.bytes[15]);
  // With the last byte in place the signature fills the final 16 bytes, so it starts 16 before the
  // new end.
  EXPECT_EQ(ReadAll(file.bytes).signatureAfterChain,
            int64_t(file.bytes.size()) - 16);
}

TEST(Integrity, TheRealRecordingIsComplete) {
  const std::string path =
      std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";
  std::unique_ptr<FileReader> file = FileReader::Open(path);
  // A reader without records is taken to mean that the recording isn't there, and the test is
  // skipped, not failed.
  if (file->RecordCount() == 0) GTEST_SKIP() << "no real recording at " << path;
  for (int index : file->ObservationRecords()) {
    // Unlike in ReadAll, a null observation fails here, since nothing in this recording is meant
    // to be damaged.
    ASSERT_NE(file->RequestObservation(index), nullptr);
  }
  EXPECT_TRUE(file->CheckIntegrity().Complete());
}

TEST(Integrity, BodiesNotReadYetAreNotJudged) {
  tf::BuiltFile file = Sample(true);
  std::vector<uint8_t> body = tf::StoredBody(file, kObservation);
  body.resize(body.size() / 2);
  const tf::BuiltFile damaged = tf::WithBody(file, kObservation, body);
  std::unique_ptr<FileReader> reader = FileReader::OpenMemory(
      damaged.bytes.data(), int32_t(damaged.bytes.size()));
  // The damage sits inside the compressed body, where the walk along the headers doesn't see it.
  EXPECT_TRUE(reader->CheckIntegrity().Complete());
  reader->RequestObservation(kObservation);
  // The same reader now gives another answer, so a report holds for the moment at which it was
  // taken.
  EXPECT_FALSE(reader->CheckIntegrity().Complete());
}

}  // namespace
}  // namespace reader
}  // namespace corvalt
