// Tests of the file writer: the container it writes, bodies compressed or
// not, what it leaves behind when a write fails or is abandoned.
#include "writer/file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace writer {
namespace {

// A tag with no vector under the root gives an empty string, the same as an empty text, so each
// comparison with a non-empty expected text also checks that the element is there.
std::string Text(const CPQDIF_E_Collection* root, const GUID& tag) {
  std::string text;
  const CPQDIF_E_Vector* v = FindVector(root, tag);
  if (v != nullptr) v->GetText(text);
  return text;
}

std::unique_ptr<CPQDIF_E_Collection> Tree(const testfile::Record& record) {
  return testfile::BuildTree(record);
}

// The day is fixed at 45000 and only the seconds vary with the argument. The name "o" is the text
// the first test looks for when it reads the record back.
testfile::Record Observation(double start) {
  return testfile::ObservationRecord(
      testfile::Observation{std::string("o"), TIMESTAMPPQDIF{45000, start}});
}

TEST(FileWriter, TheContainerNamesTheApplicationTimeAndCompression) {
  for (const Compression compression :
       {Compression::kZlib, Compression::kNone}) {
    testfile::TempFile path("written.pqd");
    FileOptions options;
    options.compression = compression;
    options.creation = TIMESTAMPPQDIF{45365, 3600.5};
    std::string error;
    auto file = FileWriter::Create(path.path(), options, nullptr, &error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_TRUE(file->Add(tagRecObservation, Tree(Observation(1.0))));
    ASSERT_TRUE(file->Commit());
    // The container counts as a record, so one added observation makes two. The reader must find
    // the same number below.
    EXPECT_EQ(file->RecordCount(), 2);

    auto read = reader::FileReader::Open(path.path());
    ASSERT_TRUE(read->Walked());
    ASSERT_EQ(read->RecordCount(), 2);
    const ContainerCompression& c = read->Compression();
    EXPECT_TRUE(c.present);
    EXPECT_EQ(c.style, compression == Compression::kZlib
                           ? ID_COMP_STYLE_RECORDLEVEL
                           : ID_COMP_STYLE_NONE);
    // Without compression the algorithm is expected to read as 0, not as the zlib identifier.
    EXPECT_EQ(c.algorithm,
              compression == Compression::kZlib ? ID_COMP_ALG_ZLIB : 0);
    const CPQDIF_E_Collection* container = read->RecordBody(0);
    EXPECT_EQ(Text(container, tagApplication), "corvalt 1.0");
    // Only the last part of the path is stored. Should the path have no slash, rfind gives npos,
    // npos + 1 wraps to 0, and the whole path is compared.
    EXPECT_EQ(Text(container, tagFileName),
              path.path().substr(path.path().rfind('/') + 1));
    TIMESTAMPPQDIF creation;
    const CPQDIF_E_Scalar* created = FindScalar(container, tagCreation);
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(created->GetTimestamp(creation));
    EXPECT_EQ(creation.day, 45365u);
    // 3600.5 has an exact binary form, so plain equality holds once the eight bytes survive the
    // round trip.
    EXPECT_EQ(creation.sec, 3600.5);
    const CPQDIF_E_Collection* obs = read->RecordBody(1);
    ASSERT_NE(obs, nullptr);
    EXPECT_EQ(Text(obs, tagObservationName), "o");
    EXPECT_TRUE(read->CheckIntegrity().Complete());
  }
}

TEST(FileWriter, AGivenContainerKeepsItsChildrenUnderTheNewSettings) {
  // The title is an element the writer does not set itself, while application and compression
  // style are ones it does. The one must survive and the other two must be replaced, which the
  // checks after reading back tell apart.
  auto base = Tree(testfile::Record{
      tagContainer,
      {testfile::Vector(tagTitle, testfile::Text("my title")),
       testfile::Vector(tagApplication, testfile::Text("recorder 2.1")),
       testfile::Scalar(tagCompressionStyleID,
                        testfile::Uns4(ID_COMP_STYLE_TOTALFILE))}});
  testfile::TempFile path("kept.pqd");
  std::string error;
  FileOptions options;
  options.compression = Compression::kNone;
  auto file = FileWriter::Create(path.path(), options, base.get(), &error);
  ASSERT_NE(file, nullptr);
  // No record is added here: a container on its own can be committed and read.
  ASSERT_TRUE(file->Commit());
  auto read = reader::FileReader::Open(path.path());
  const CPQDIF_E_Collection* container = read->RecordBody(0);
  EXPECT_EQ(Text(container, tagTitle), "my title");
  EXPECT_EQ(Text(container, tagApplication), "corvalt 1.0");
  EXPECT_EQ(read->Compression().style, ID_COMP_STYLE_NONE);
}

// Nothing but the finished file is left: no file at all when the write is
// abandoned, no temporary file beside the finished one.
TEST(FileWriter, AnAbandonedWriteLeavesNothing) {
  testfile::TempFile dir("writer-dir");
  ASSERT_EQ(mkdir(dir.path().c_str(), 0777), 0);
  const std::string path = dir.path() + "/out.pqd";
  std::string error;
  {
    auto file = FileWriter::Create(path, FileOptions{}, nullptr, &error);
    ASSERT_NE(file, nullptr);
    // The scope ends with no Commit, so the destructor alone has to close the file and take the
    // temporary one away.
    ASSERT_TRUE(file->Add(tagRecObservation, Tree(Observation(1.0))));
  }
  EXPECT_FALSE(testfile::PathExists(path));
  // rmdir refuses a directory that still has entries, so this finds a left-over temporary file
  // whatever it is called.
  EXPECT_EQ(rmdir(dir.path().c_str()), 0);  // empty

  EXPECT_EQ(FileWriter::Create("/nonexistent-dir/out.pqd", FileOptions{},
                               nullptr, &error),
            nullptr);
  // The message names the path asked for, not the temporary file that could not be opened, and
  // ends with the system's text for the error.
  EXPECT_EQ(error,
            "cannot write /nonexistent-dir/out.pqd: No such file or directory");
}

TEST(FileWriter, ARecordWithoutATreeFailsTheWrite) {
  testfile::TempFile path("failed.pqd");
  std::string error;
  auto file = FileWriter::Create(path.path(), FileOptions{}, nullptr, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->Add(tagRecObservation, nullptr));
  EXPECT_NE(file->Error().find("no tree"), std::string::npos);
  // A failed Add is final: a later Commit must not put a file in place from the records that came
  // before it.
  EXPECT_FALSE(file->Commit());
  // The writer is destroyed before the path is checked, so the check covers what its destructor
  // does as well.
  file.reset();
  EXPECT_FALSE(testfile::PathExists(path.path()));
}

// 65 MiB of zeros deflate some thousand times: further than a reader
// inflates a body (64 times its stored size, at least 64 MiB).
TEST(FileWriter, ABodyThatDeflatesTooFarIsWrittenOnlyUncompressed) {
  // 65 << 20 is 68157440 bytes, just above the 67108864 of 64 MiB. Deflated a thousandfold the
  // body takes some 68 KB, and 64 times that is only about 4 MiB, so the 64 MiB floor is the limit
  // that applies.
  const std::string zeros(65 << 20, '\0');
  testfile::Record record{
      tagRecObservation,
      {testfile::Vector(
          tagObservationName,
          testfile::Raw(ID_PHYS_TYPE_UNS_INTEGER1,
                        std::vector<uint8_t>(zeros.begin(), zeros.end())))}};
  for (const Compression compression :
       {Compression::kZlib, Compression::kNone}) {
    testfile::TempFile path("zeros.pqd");
    FileOptions options;
    options.compression = compression;
    std::string error;
    auto file = FileWriter::Create(path.path(), options, nullptr, &error);
    // The tree is built anew in each pass because Add takes ownership of it.
    const bool added = file->Add(tagRecObservation, Tree(record));
    const bool committed = added && file->Commit();
    if (compression == Compression::kZlib) {
      // Add itself has to refuse the body, before any Commit, and its message has to tell the user
      // the way out.
      EXPECT_FALSE(added);
      EXPECT_NE(file->Error().find("write it uncompressed"), std::string::npos)
          << file->Error();
      file.reset();
      EXPECT_FALSE(testfile::PathExists(path.path()));
    } else {
      EXPECT_TRUE(committed) << file->Error();
      auto read = reader::FileReader::Open(path.path());
      ASSERT_NE(read->RecordBody(1), nullptr);
      EXPECT_TRUE(read->CheckIntegrity().Complete());
    }
  }
}

TEST(FileWriter, NowCountsDaysFrom18991230) {
  const TIMESTAMPPQDIF now = Now();
  // 2024-01-01 is day 45292; the test runs later than that.
  EXPECT_GT(now.day, 45292u);
  // The seconds count within the day, from 0 up to but not including 86400; a full day belongs in
  // the day count.
  EXPECT_GE(now.sec, 0.0);
  EXPECT_LT(now.sec, 86400.0);
}

}  // namespace
}  // namespace writer
}  // namespace corvalt
