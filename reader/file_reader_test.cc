// The reader interface: opening paths and images, the trace sink, the
// record list, observations with their context.
#include "reader/file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/walk_trace.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace reader {
namespace {

namespace tf = testfile;

// Checks the reader against small files built in memory or written to a temporary path. Most tests
// build a layout, open its bytes and compare what the reader lists or hands out with the four
// records of the standard sample, where only record 3 is an observation. The byte vector stays a
// local of the test, declared before the reader, because the reader needs the bytes for as long as
// it lives. This sink joins trace lines as they come, adding no line breaks of its own.
class LineSink : public WalkTrace {
 public:
  void Line(const char* line) override { text += line; }
  std::string text;
};

tf::FileLayout ZlibSample() {
  tf::FileLayout layout = tf::StandardSampleLayout();
  layout.container = tf::ZlibContainer();
  return layout;
}

std::vector<uint8_t> Bytes(const tf::FileLayout& layout) {
  tf::BuiltFile built = tf::Build(layout);
  // ASSERT_TRUE needs a function returning void, so a failed build is only recorded here and the
  // calling test runs on with whatever bytes came back.
  EXPECT_TRUE(built.ok);
  return built.bytes;
}

TEST(FileReader, OpensAPathAndListsItsRecords) {
  tf::TempFile file("reader-path.pqd");
  ASSERT_TRUE(tf::WriteFile(tf::StandardSampleLayout(), file.path()));
  std::unique_ptr<FileReader> reader = FileReader::Open(file.path());
  EXPECT_TRUE(reader->Walked());
  EXPECT_EQ(reader->Path(), file.path());
  ASSERT_EQ(reader->RecordCount(), 4);
  RecordInfo info;
  ASSERT_TRUE(reader->Record(3, info));
  EXPECT_EQ(info.index, 3);
  EXPECT_EQ(info.tag, tagRecObservation);
  EXPECT_EQ(info.headerSize, kRecordHeaderSize);
  EXPECT_GT(info.bodySize, 0);
  // Record 3 is the last of the chain, and a next position of 0 marks the end.
  EXPECT_EQ(info.nextPosition, 0);
  EXPECT_EQ(reader->ObservationRecords(), std::vector<int>{3});
  EXPECT_FALSE(reader->Compression().present);
}

TEST(FileReader, RecordOutsideTheListLeavesInfoAlone) {
  const std::vector<uint8_t> bytes = Bytes(tf::StandardSampleLayout());
  std::unique_ptr<FileReader> reader =
      FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  // The indices just outside the valid range 0 to 3, one on each side.
  for (int index : {-1, 4}) {
    RecordInfo info;
    // A value that differs from the default 0, so that a reset of info would show as well as a
    // partial write.
    info.index = 77;
    EXPECT_FALSE(reader->Record(index, info));
    EXPECT_EQ(info.index, 77);
    EXPECT_EQ(reader->RecordBody(index), nullptr);
  }
}

TEST(FileReader, SendsTheWalkTraceToTheSinkGivenAndNowhereElse) {
  const std::vector<uint8_t> bytes = Bytes(ZlibSample());
  LineSink sink;
  std::unique_ptr<FileReader> reader =
      FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()), &sink);
  // These are byte offsets into the built image: a change to the sample's layout, or to the size
  // of a compressed body, shifts the ones that follow.
  EXPECT_EQ(sink.text,
            "ReadHeaders 346 \nReadHeaders 363 \nReadHeaders 399 \n"
            "ReadHeaders 437 \nReadHeaders 473 \nReadHeaders 486 \n");
  EXPECT_TRUE(reader->Compression().present);
  EXPECT_EQ(reader->Compression().style, ID_COMP_STYLE_RECORDLEVEL);
  EXPECT_EQ(reader->Compression().algorithm, ID_COMP_ALG_ZLIB);
}

TEST(FileReader, ReportsTheSettingsOfARefusedCompression) {
  tf::FileLayout layout = tf::StandardSampleLayout();
  layout.container->style = ID_COMP_STYLE_RECORDLEVEL;
  layout.container->algorithm = ID_COMP_ALG_PKZIPCL;
  // Only the stated settings name the other algorithm; the bodies themselves are stored
  // uncompressed.
  layout.compressBodies = false;
  const std::vector<uint8_t> bytes = Bytes(layout);
  std::unique_ptr<FileReader> reader =
      FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  EXPECT_EQ(reader->WalkCode(), kWalkUnsupportedAlgorithm);
  // The walk lists nothing once it refuses the algorithm, yet the settings it read stay available
  // for a message.
  EXPECT_EQ(reader->RecordCount(), 0);
  EXPECT_TRUE(reader->Compression().present);
  EXPECT_EQ(reader->Compression().algorithm, ID_COMP_ALG_PKZIPCL);
}

TEST(FileReader, HandsOutOnlyObservationRecordsWithTheirContext) {
  const std::vector<uint8_t> bytes = Bytes(tf::StandardSampleLayout());
  std::unique_ptr<FileReader> reader =
      FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  // Two different refusals: -1 and 4 name no record, while 0, 1 and 2 exist but carry other tags
  // and are let go again.
  for (int index : {-1, 0, 1, 2, 4}) {
    EXPECT_EQ(reader->RequestObservation(index), nullptr) << index;
  }
  std::unique_ptr<ObservationReader> obs = reader->RequestObservation(3);
  ASSERT_NE(obs, nullptr);
  EXPECT_EQ(obs->RecordIndex(), 3);
  EXPECT_TRUE(obs->IsObservation());
  EXPECT_TRUE(obs->HasDataSource());
  EXPECT_TRUE(obs->HasMonitorSettings());
  EXPECT_NE(obs->Body(), nullptr);
}

TEST(FileReader, AReaderOfNoFileHasNothingToHandOut) {
  FileReader reader;
  // The walk code starts as kWalkOk, so a reader that never walked counts as walked, and with no
  // records its report is complete.
  EXPECT_TRUE(reader.Walked());
  EXPECT_EQ(reader.RecordCount(), 0);
  EXPECT_EQ(reader.RequestObservation(0), nullptr);
  EXPECT_TRUE(reader.CheckIntegrity().Complete());
}

}  // namespace
}  // namespace reader
}  // namespace corvalt
