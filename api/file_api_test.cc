// The exported file functions: opening a file by path, its trace lines on
// standard output, and the description of its records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "storage/record_header.h"
#include "tags/tag_dictionary.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace {

using testfile::FileLayout;
using testfile::Record;

constexpr char kFiveLineTrace[] =
    "ReadHeaders 346 \nReadHeaders 363 \nReadHeaders 437 \n"
    "ReadHeaders 473 \nReadHeaders 486 \n";

// A file in the test's temporary directory, removed with the object.
class TempFile {
 public:
  explicit TempFile(const char* suffix) {
    const ::testing::TestInfo* test =
        ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = ::testing::TempDir() + "corvalt_" + test->name() + "_" +
            std::to_string(getpid()) + "_" + suffix + ".pqd";
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

  void Write(const FileLayout& layout) {
    ASSERT_TRUE(testfile::WriteFile(layout, path_)) << path_;
  }
  void WriteBytes(const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path_;
    if (!bytes.empty()) {
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    ASSERT_EQ(std::fclose(f), 0);
  }

 private:
  std::string path_;
};

// pqdif_open with its standard output captured.
struct OpenResult {
  int result;
  std::string trace;
};
OpenResult OpenCapturingTrace(pqdif_handle h, const char* path) {
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  int result = pqdif_open(h, path);
  std::fflush(stdout);
  return OpenResult{result, ::testing::internal::GetCapturedStdout()};
}

struct Info {
  int result;
  std::string tag;
  std::string name;
};
Info RecordInfo(pqdif_handle h, int index) {
  char tag[64] = "untouched";
  char name[64] = "untouched";
  int result = pqdif_record_info(h, index, tag, sizeof tag, name, sizeof name);
  return Info{result, tag, name};
}

Record Blank() { return Record{}; }
Record Tagged(const GUID& tag) { return Record{tag, {}, kRecordHeaderSize}; }

GUID WithLastByte(GUID g, uint8_t last) {
  g.bytes[15] = last;
  return g;
}

// Container, data source, monitor settings, observation and a blank record.
FileLayout FiveKindsOfRecord() {
  FileLayout layout = testfile::OneSeriesFile(testfile::Uns4Array({1, 2, 3}));
  layout.records.push_back(Blank());
  return layout;
}

class FileApi : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(h, nullptr); }
  void TearDown() override { pqdif_destroy(h); }

  // Opens `first` holding the five kinds of record.
  void OpenFirst() {
    first.Write(FiveKindsOfRecord());
    ASSERT_EQ(OpenCapturingTrace(h, first.path()).result, 1);
    ASSERT_EQ(pqdif_record_count(h), 5);
  }
  // Writes `second`: a container and one data source record, so its record
  // list (two) tells it apart from that of `first` (five).
  void WriteSecond() {
    FileLayout layout;
    layout.records = {Tagged(tagRecDataSource)};
    second.Write(layout);
  }
  // An open's result and trace, and the names of exactly the records it
  // listed.
  void ExpectListed(const OpenResult& open, int result,
                    const std::vector<std::string>& names) {
    EXPECT_EQ(open.result, result);
    EXPECT_EQ(open.trace, kFiveLineTrace);
    const int count = int(names.size());
    ASSERT_EQ(pqdif_record_count(h), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(RecordInfo(h, i).name, names[size_t(i)]) << i;
    }
    EXPECT_EQ(RecordInfo(h, count).result, 0);
  }
  // After opening `second`: its two records and none of `first`.
  void ExpectOnlySecondListed(const OpenResult& open) {
    ExpectListed(open, 1, {"tagContainer", "tagRecDataSource"});
  }

  pqdif_handle h = pqdif_create();
  TempFile first{"first"};
  TempFile second{"second"};
};

TEST_F(FileApi, OpensAndDescribesEveryRecordOfTheChain) {
  first.Write(FiveKindsOfRecord());
  OpenResult open = OpenCapturingTrace(h, first.path());
  EXPECT_EQ(open.result, 1);
  EXPECT_EQ(open.trace, kFiveLineTrace);
  ASSERT_EQ(pqdif_record_count(h), 5);
  struct Case {
    const char* tag;
    const char* name;
  };
  const Case kCases[] = {
      {"89738606-f1c3-11cf-9d89-0080c72e70a3", "tagContainer"},
      {"89738619-f1c3-11cf-9d89-0080c72e70a3", "tagRecDataSource"},
      {"b48d858c-f5f5-11cf-9d89-0080c72e70a3", "tagRecMonitorSettings"},
      {"8973861a-f1c3-11cf-9d89-0080c72e70a3", "tagRecObservation"},
      {"89738618-f1c3-11cf-9d89-0080c72e70a3", "< Blank >"},
  };
  for (int i = 0; i < 5; ++i) {
    Info info = RecordInfo(h, i);
    EXPECT_EQ(info.result, 1) << i;
    EXPECT_EQ(info.tag, kCases[i].tag) << i;
    EXPECT_EQ(info.name, kCases[i].name) << i;
  }
}

TEST_F(FileApi, TraceHasSixLinesForRecordLevelCompression) {
  FileLayout layout = FiveKindsOfRecord();
  layout.container = testfile::ZlibContainer();
  TempFile file("zlib");
  file.Write(layout);
  OpenResult open = OpenCapturingTrace(h, file.path());
  EXPECT_EQ(open.result, 1);
  EXPECT_EQ(open.trace,
            "ReadHeaders 346 \nReadHeaders 363 \nReadHeaders 399 \n"
            "ReadHeaders 437 \nReadHeaders 473 \nReadHeaders 486 \n");
  EXPECT_EQ(pqdif_record_count(h), 5);
  EXPECT_EQ(RecordInfo(h, 3).name, "tagRecObservation");
}

TEST_F(FileApi, RecordInfoOutsideTheListLeavesBuffers) {
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  const int count = pqdif_record_count(h);
  for (int index : {-1, count, count + 1, INT_MAX, INT_MIN}) {
    Info info = RecordInfo(h, index);
    EXPECT_EQ(info.result, 0) << index;
    EXPECT_EQ(info.tag, "untouched") << index;
    EXPECT_EQ(info.name, "untouched") << index;
  }
}

TEST_F(FileApi, RecordInfoCutsTextsToTheBufferSize) {
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  char tag[16];
  char name[16];
  std::memset(tag, '#', sizeof tag);
  std::memset(name, '#', sizeof name);
  ASSERT_EQ(pqdif_record_info(h, 3, tag, 10, name, 4), 1);
  EXPECT_EQ(std::memcmp(tag, "8973861a-\0#", 11), 0);
  EXPECT_EQ(std::memcmp(name, "tag\0#", 5), 0);
}

TEST_F(FileApi, RecordInfoSkipsAbsentOrEmptyBuffers) {
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  char tag[64] = "untouched";
  char name[64] = "untouched";
  ASSERT_EQ(pqdif_record_info(h, 3, tag, sizeof tag, nullptr, 64), 1);
  EXPECT_STREQ(tag, "8973861a-f1c3-11cf-9d89-0080c72e70a3");
  ASSERT_EQ(pqdif_record_info(h, 0, nullptr, 64, name, sizeof name), 1);
  EXPECT_STREQ(name, "tagContainer");
  std::strcpy(tag, "untouched");
  std::strcpy(name, "untouched");
  ASSERT_EQ(pqdif_record_info(h, 0, tag, 0, name, -1), 1);
  EXPECT_STREQ(tag, "untouched");
  EXPECT_STREQ(name, "untouched");
  EXPECT_EQ(pqdif_record_info(h, 0, nullptr, 0, nullptr, 0), 1);
}

TEST_F(FileApi, RecordWithUnknownTagIsUnrecognized) {
  FileLayout layout = FiveKindsOfRecord();
  // One byte away from an observation, and an identifier value, which is
  // no tag.
  layout.records = {Tagged(WithLastByte(tagRecObservation, 0xA4)),
                    Tagged(ID_QT_WAVEFORM)};
  TempFile file("unknown");
  file.Write(layout);
  ASSERT_EQ(OpenCapturingTrace(h, file.path()).result, 1);
  ASSERT_EQ(pqdif_record_count(h), 3);
  Info near = RecordInfo(h, 1);
  EXPECT_EQ(near.result, 1);
  EXPECT_EQ(near.tag, "8973861a-f1c3-11cf-9d89-0080c72e70a4");
  EXPECT_EQ(near.name, "< Unrecognized >");
  Info identifier = RecordInfo(h, 2);
  EXPECT_EQ(identifier.result, 1);
  EXPECT_EQ(identifier.tag, "67f6af80-f753-11cf-9d89-0080c72e70a3");
  EXPECT_EQ(identifier.name, "< Unrecognized >");
}

// A missing file, an empty file and a file without the record signature
// all fail on the first record: no record listed, five trace lines.
TEST_F(FileApi, UnreadableFileFailsWithFiveTraceLines) {
  TempFile missing("missing");
  TempFile empty("empty");
  empty.WriteBytes({});
  TempFile garbage("garbage");
  testfile::BuiltFile built = testfile::Build(FiveKindsOfRecord());
  ASSERT_TRUE(built.ok);
  built.bytes[0] ^= 0xFF;  // the signature's first byte
  garbage.WriteBytes(built.bytes);
  for (const TempFile* file : {&missing, &empty, &garbage}) {
    OpenResult open = OpenCapturingTrace(h, file->path());
    EXPECT_EQ(open.result, 0) << file->path();
    EXPECT_EQ(open.trace, kFiveLineTrace) << file->path();
    EXPECT_EQ(pqdif_record_count(h), 0) << file->path();
    EXPECT_EQ(RecordInfo(h, 0).result, 0) << file->path();
  }
}

TEST_F(FileApi, PartlyOpenFileDescribesRecordsBeforeTheBreak) {
  testfile::BuiltFile built = testfile::Build(FiveKindsOfRecord());
  ASSERT_TRUE(built.ok);
  // The third record's link points past the end of the file.
  testfile::SetHeaderField(built, 2, kHeaderNextPositionOffset,
                           uint32_t(built.bytes.size() + 1000));
  TempFile file("broken");
  file.WriteBytes(built.bytes);
  ExpectListed(OpenCapturingTrace(h, file.path()), 0,
               {"tagContainer", "tagRecDataSource", "tagRecMonitorSettings"});
}

TEST_F(FileApi, NullArgumentsFailAndChangeNothing) {
  first.Write(FiveKindsOfRecord());
  EXPECT_EQ(OpenCapturingTrace(nullptr, first.path()).result, 0);
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  // A null path neither walks nor forgets the file already open.
  OpenResult nullPath = OpenCapturingTrace(h, nullptr);
  EXPECT_EQ(nullPath.result, 0);
  EXPECT_EQ(nullPath.trace, "");
  EXPECT_EQ(pqdif_record_count(h), 5);
  EXPECT_EQ(RecordInfo(h, 3).name, "tagRecObservation");
  char tag[64] = "untouched";
  EXPECT_EQ(pqdif_record_info(nullptr, 0, tag, sizeof tag, nullptr, 0), 0);
  EXPECT_STREQ(tag, "untouched");
}

TEST_F(FileApi, CloseThenOpenListsOnlyTheNewFile) {
  ASSERT_NO_FATAL_FAILURE(WriteSecond());
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  ASSERT_EQ(pqdif_close(h), 1);
  EXPECT_EQ(pqdif_record_count(h), 0);
  ExpectOnlySecondListed(OpenCapturingTrace(h, second.path()));
}

// A second open without close starts afresh rather than appending the new
// file's records behind the old ones.
TEST_F(FileApi, SecondOpenWithoutCloseListsOnlyTheSecondFile) {
  ASSERT_NO_FATAL_FAILURE(WriteSecond());
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  ExpectOnlySecondListed(OpenCapturingTrace(h, second.path()));
  // And a failed open after a good one leaves no records of the old file.
  TempFile missing("missing");
  EXPECT_EQ(OpenCapturingTrace(h, missing.path()).result, 0);
  EXPECT_EQ(pqdif_record_count(h), 0);
}

// A recording from a real meter: every record is of a kind the dictionary
// names, the container first.
TEST_F(FileApi, RealRecordingHasOnlyNamedRecordKinds) {
  const std::string path =
      std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) GTEST_SKIP() << "no recording at " << path;
  std::fclose(probe);
  OpenResult open = OpenCapturingTrace(h, path.c_str());
  EXPECT_EQ(open.result, 1);
  const int count = pqdif_record_count(h);
  ASSERT_GT(count, 1);
  EXPECT_EQ(RecordInfo(h, 0).name, "tagContainer");
  int observations = 0;
  for (int i = 0; i < count; ++i) {
    Info info = RecordInfo(h, i);
    ASSERT_EQ(info.result, 1) << i;
    EXPECT_NE(info.name, "< Unrecognized >") << i << " " << info.tag;
    GUID tag;
    ASSERT_TRUE(ParseGuid(info.tag, &tag)) << info.tag;
    EXPECT_EQ(info.name, TagDictionary::Instance().LookupTagName(tag));
    if (tag == tagRecObservation) ++observations;
  }
  EXPECT_GT(observations, 0);
}

}  // namespace
}  // namespace corvalt
