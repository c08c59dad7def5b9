// Tests of the record walk that opens a file or a memory image, its trace
// and result codes, and of loading bodies on demand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/vector.h"
#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "storage/record_header.h"
#include "testing/file_builder.h"
#include "testing/trace_capture.h"

namespace corvalt {
namespace {

using testfile::BuiltFile;
using testfile::FileLayout;

// The trailing space before each newline is part of the expected text, since traces are compared
// as whole strings. A failed walk can leave this same trace, so the tests check the result code
// and record count beside it.
const char kPlainTrace[] =
    "ReadHeaders 346 \nReadHeaders 363 \nReadHeaders 437 \n"
    "ReadHeaders 473 \nReadHeaders 486 \n";
// Differs from the plain trace by one more line, 399. It is expected when the container gives both
// style 2 and an algorithm, even if that algorithm is then refused (64) or is 0.
const char kCompressedTrace[] =
    "ReadHeaders 346 \nReadHeaders 363 \nReadHeaders 399 \n"
    "ReadHeaders 437 \nReadHeaders 473 \nReadHeaders 486 \n";

// An empty optional is not the same as 0: style 2 with algorithm 0 expects the compressed trace,
// while style 2 with no algorithm expects the plain one.
testfile::Container Compression(std::optional<uint32_t> style,
                                std::optional<uint32_t> algorithm) {
  testfile::Container c;
  c.style = style;
  c.algorithm = algorithm;
  return c;
}

// Passing std::nullopt leaves out the container, so the walk then finds three records instead of
// four. The series holds 1 and 2, the values that SeriesValues reads back in later tests.
FileLayout FourRecords(std::optional<testfile::Container> container) {
  FileLayout layout =
      testfile::OneSeriesFile(testfile::Array(ID_PHYS_TYPE_INTEGER2, {1, 2}));
  layout.container = std::move(container);
  return layout;
}

// EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns a
// value. A failed build is reported and the test goes on.
BuiltFile Built(const FileLayout& layout) {
  BuiltFile file = testfile::Build(layout);
  EXPECT_TRUE(file.ok);
  return file;
}

// The four-record file with the next link of record `index` set to the
// value that `link` computes from the file.
BuiltFile Relinked(int index, std::function<int64_t(const BuiltFile&)> link) {
  BuiltFile file = Built(FourRecords(testfile::Container{}));
  // The link is computed before the header changes. The cast keeps the low 32 bits, so a link of
  // -64 is written as 0xFFFFFFC0, which is -64 again when read as signed.
  testfile::SetHeaderField(file, index, kHeaderNextPositionOffset,
                           uint32_t(link(file)));
  return file;
}

// Walks a built image from memory, without a trace.
int WalkImage(CPQDIF_PC_FlatFile& c, const BuiltFile& file) {
  return c.ReadHeadersFromMemory(file.bytes.data(), int32_t(file.bytes.size()),
                                 nullptr);
}

// What one walk left behind. The count matters on failure too: a broken chain keeps the records
// listed before the break.
struct Walked {
  int result;
  int count;
  std::string trace;
};

enum class Medium { kMemory, kFile };

// Runs the same bytes through either entry point, so that one set of expectations serves both. For
// kMemory the file is left unwritten. The caller owns the controller and the file, so both outlast
// the walk.
Walked Walk(CPQDIF_PC_FlatFile& c, const std::vector<uint8_t>& bytes,
            Medium medium, testfile::TempFile& file) {
  testfile::TraceCapture trace;
  int result;
  if (medium == Medium::kMemory) {
    result = c.ReadHeadersFromMemory(bytes.data(), int32_t(bytes.size()),
                                     trace.file());
  } else {
    EXPECT_TRUE(testfile::WriteBytes(file.path(), bytes));
    c.SetPath(file.path().c_str());
    result = c.ReadHeaders(trace.file());
  }
  return Walked{result, c.GetRecordCount(), trace.Text()};
}

TEST(RecordWalk, ResultsRecordsAndTraceOnBothMedia) {
  struct Case {
    const char* name;
    // A function rather than bytes: the image is built when its case is reached, once for both
    // media.
    std::function<std::vector<uint8_t>()> image;
    int result;
    int count;
    const char* trace;
  };
  const Case kCases[] = {
      {"single container",
       [] {
         // A container and nothing after it: the chain ends properly at its first record, so one
         // record is a complete walk.
         return Built(FileLayout{testfile::Container{}, {}, {}}).bytes;
       },
       kWalkOk, 1, kPlainTrace},
      {"record-level zlib",
       [] { return Built(FourRecords(testfile::ZlibContainer())).bytes; },
       kWalkOk, 4, kCompressedTrace},
      {"record-level algorithm 64",
       [] { return Built(FourRecords(Compression(2, 64))).bytes; },
       kWalkUnsupportedAlgorithm, 0, kCompressedTrace},
      {"record-level algorithm 0",
       [] { return Built(FourRecords(Compression(2, 0))).bytes; }, kWalkOk, 4,
       kCompressedTrace},
      {"whole-file compression",
       [] { return Built(FourRecords(Compression(1, 1))).bytes; },
       kWalkTotalFileCompression, 0, kPlainTrace},
      {"style none", [] { return Built(FourRecords(Compression(0, 0))).bytes; },
       kWalkOk, 4, kPlainTrace},
      {"style the format does not define",
       [] { return Built(FourRecords(Compression(9, 1))).bytes; }, kWalkOk, 4,
       kPlainTrace},
      {"style without algorithm",
       [] { return Built(FourRecords(Compression(2, std::nullopt))).bytes; },
       kWalkOk, 4, kPlainTrace},
      {"first record not a container",
       [] { return Built(FourRecords(std::nullopt)).bytes; }, kWalkOk, 3,
       kPlainTrace},
      {"empty image", [] { return std::vector<uint8_t>(); }, kWalkNoFirstHeader,
       0, kPlainTrace},
      {"no signature",
       [] {
         BuiltFile f = Built(FourRecords(testfile::Container{}));
         // Flipping all eight bits makes the byte differ from the right one whatever its value
         // was.
         f.bytes[3] ^= 0xFF;
         return f.bytes;
       },
       kWalkNoFirstHeader, 0, kPlainTrace},
      {"shorter than a header",
       [] {
         BuiltFile f = Built(FourRecords(testfile::Container{}));
         // The first 40 bytes stay as built, signature included, so it is the missing rest of the
         // header that stops the walk.
         f.bytes.resize(40);
         return f.bytes;
       },
       kWalkNoFirstHeader, 0, kPlainTrace},
      {"first body before the file",
       [] {
         BuiltFile f = Built(FourRecords(testfile::Container{}));
         // Read as a signed 32-bit number this is -1, which puts the first body one byte before
         // the start of the file. The header itself is still found, hence a different result from
         // the cases above.
         testfile::SetHeaderField(f, 0, kHeaderHeaderSizeOffset, 0xFFFFFFFFu);
         return f.bytes;
       },
       kWalkNoFirstBody, 0, kPlainTrace},
      {"third link past the end",
       [] {
         // Records 0, 1 and 2 are listed before the bad link is followed, so the count is 3.
         return Relinked(2,
                         [](const BuiltFile& f) {
                           return int64_t(f.bytes.size()) + 100;
                         })
             .bytes;
       },
       kWalkBrokenChain, 3, kPlainTrace},
      {"link to the very end",
       [] {
         // The boundary case: an offset equal to the file's size is one past the last byte, so no
         // header can start there. Records 0 and 1 remain.
         return Relinked(
                    1,
                    [](const BuiltFile& f) { return int64_t(f.bytes.size()); })
             .bytes;
       },
       kWalkBrokenChain, 2, kPlainTrace},
      {"link into a body",
       [] {
         // Eight bytes before the header of record 2 is still inside the file, so a range check
         // alone would accept this link. The walk has to notice that no header starts there.
         return Relinked(
                    1,
                    [](const BuiltFile& f) { return f.recordOffsets[2] - 8; })
             .bytes;
       },
       kWalkBrokenChain, 2, kPlainTrace},
      {"negative link",
       [] { return Relinked(1, [](const BuiltFile&) { return -64; }).bytes; },
       kWalkBrokenChain, 2, kPlainTrace},
      {"link to itself",
       [] {
         // The target is a valid header, so only its position gives the loop away. Followed
         // blindly, the walk would not end; record 2 must be listed once.
         return Relinked(2,
                         [](const BuiltFile& f) { return f.recordOffsets[2]; })
             .bytes;
       },
       kWalkBrokenChain, 3, kPlainTrace},
      {"link back to an earlier record",
       [] {
         // All four records are listed by the time the last one points back to record 1. The count
         // is therefore complete, yet the result still reports a broken chain.
         return Relinked(3,
                         [](const BuiltFile& f) { return f.recordOffsets[1]; })
             .bytes;
       },
       kWalkBrokenChain, 4, kPlainTrace},
  };
  for (const Case& c : kCases) {
    std::vector<uint8_t> image = c.image();
    for (Medium medium : {Medium::kMemory, Medium::kFile}) {
      SCOPED_TRACE(std::string(c.name) +
                   (medium == Medium::kFile ? " (file)" : " (memory)"));
      // A fresh controller for each medium, so that no record of the memory walk can be counted in
      // the file walk.
      CPQDIF_PC_FlatFile controller;
      testfile::TempFile file("walk.pqd");
      Walked w = Walk(controller, image, medium, file);
      EXPECT_EQ(w.result, c.result);
      EXPECT_EQ(w.count, c.count);
      EXPECT_EQ(w.trace, c.trace);
    }
  }
}

TEST(RecordWalk, MissingFileHasNoFirstHeader) {
  CPQDIF_PC_FlatFile c;
  // Nothing is written to this path. The walk must then end as it does for an empty image, with
  // the same result and trace.
  testfile::TempFile missing("missing.pqd");
  c.SetPath(missing.path().c_str());
  testfile::TraceCapture trace;
  EXPECT_EQ(c.ReadHeaders(trace.file()), kWalkNoFirstHeader);
  EXPECT_EQ(c.GetRecordCount(), 0);
  EXPECT_EQ(trace.Text(), kPlainTrace);
  EXPECT_EQ(c.LoadRecord(0), nullptr);
}

TEST(RecordWalk, NullTracePrintsNothingAndStillWalks) {
  BuiltFile file = Built(FourRecords(testfile::ZlibContainer()));
  CPQDIF_PC_FlatFile c;
  EXPECT_EQ(WalkImage(c, file), kWalkOk);
  EXPECT_EQ(c.GetRecordCount(), 4);
}

TEST(RecordWalk, ListsHeadersInFileOrderWithoutBodies) {
  BuiltFile file = Built(FourRecords(testfile::Container{}));
  CPQDIF_PC_FlatFile c;
  ASSERT_EQ(WalkImage(c, file), kWalkOk);
  const GUID tags[] = {tagContainer, tagRecDataSource, tagRecMonitorSettings,
                       tagRecObservation};
  for (int i = 0; i < 4; ++i) {
    CPQDIF_R_General* r = c.GetRecord(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Header().tag, tags[i]) << i;
    // No record starts at -1, so the comparison fails if GetPosition leaves the variable
    // untouched.
    int32_t at = -1;
    r->GetPosition(at);
    EXPECT_EQ(at, file.recordOffsets[size_t(i)]) << i;
    // Only the container's body is read while walking.
    EXPECT_EQ(r->GetRoot() != nullptr, i == 0) << i;
  }
}

// The stored values of the single series of the four-record file.
std::vector<double> SeriesValues(CPQDIF_R_General* observation) {
  CPQDIF_E_Collection* c = FindCollection(
      FindCollection(observation->GetRoot(), tagChannelInstances),
      tagOneChannelInst);
  c = FindCollection(FindCollection(c, tagSeriesInstances),
                     tagOneSeriesInstance);
  // When no vector is found the result is empty, which fails the comparison in the calling test.
  // Values come back as doubles whatever type they were stored in, so INTEGER2 data can be
  // compared with {1, 2}.
  CPQDIF_E_Vector* v = FindVector(c, tagSeriesValues);
  std::vector<double> values;
  for (int i = 0; v != nullptr && i < v->Count(); ++i) {
    double x = 0;
    v->GetValueAsReal8(i, x);
    values.push_back(x);
  }
  return values;
}

TEST(RecordWalk, CompressedBodiesAreInflatedWhenLoaded) {
  // 500 equal doubles take 4000 bytes plain and deflate very well, which leaves a wide margin for
  // the factor of ten below.
  FileLayout layout = testfile::OneSeriesFile(
      testfile::Array(ID_PHYS_TYPE_REAL8, std::vector<double>(500, 2.5)));
  layout.container = testfile::ZlibContainer();
  BuiltFile packed = Built(layout);
  // Changes the bodies only: the container still announces zlib, so the second file contradicts
  // its own container.
  layout.compressBodies = false;
  BuiltFile plain = Built(layout);
  // The observation body is stored deflated: far shorter than plain.
  ASSERT_LT(DecodeSigned32(packed.bytes.data() + packed.recordOffsets[3] +
                           kHeaderBodySizeOffset),
            DecodeSigned32(plain.bytes.data() + plain.recordOffsets[3] +
                           kHeaderBodySizeOffset) /
                10);
  CPQDIF_PC_FlatFile c;
  ASSERT_EQ(WalkImage(c, packed), kWalkOk);
  // Starts at 1 because the walk itself has already read the container's body.
  for (int i = 1; i < 4; ++i) {
    CPQDIF_R_General* r = c.LoadRecord(i);
    ASSERT_NE(r, nullptr) << i;
    EXPECT_GT(r->GetRoot()->GetCount(), 0) << i;
  }
  EXPECT_EQ(SeriesValues(c.GetRecord(3)), std::vector<double>(500, 2.5));

  // The same bodies stored plain under a zlib container inflate to nothing.
  CPQDIF_PC_FlatFile d;
  // The walk succeeds because it reads no body but the container's. The mismatch shows up on
  // loading, as a record with an empty root rather than as null.
  ASSERT_EQ(WalkImage(d, plain), kWalkOk);
  ASSERT_NE(d.LoadRecord(3), nullptr);
  EXPECT_EQ(d.GetRecord(3)->GetRoot()->GetCount(), 0);
}

TEST(RecordWalk, LoadRecordReadsABodyOnce) {
  BuiltFile file = Built(FourRecords(testfile::Container{}));
  CPQDIF_PC_FlatFile c;
  ASSERT_EQ(WalkImage(c, file), kWalkOk);
  // -1 and 4 are the nearest indexes outside the valid range 0 to 3.
  EXPECT_EQ(c.LoadRecord(-1), nullptr);
  EXPECT_EQ(c.LoadRecord(4), nullptr);
  CPQDIF_R_General* first = c.LoadRecord(3);
  ASSERT_NE(first, nullptr);
  CPQDIF_E_Collection* root = first->GetRoot();
  // Wreck the stored body: a second load must not look at it.
  for (size_t i = size_t(file.recordOffsets[3]) + 64; i < file.bytes.size();
       ++i) {
    file.bytes[i] = 0xEE;
  }
  EXPECT_EQ(c.LoadRecord(3), first);
  // The same root pointer shows that the tree was kept, not built again from the image.
  EXPECT_EQ(first->GetRoot(), root);
  EXPECT_EQ(SeriesValues(first), std::vector<double>({1, 2}));
}

TEST(RecordWalk, ReleasedHoldFreesTheBodyAndALaterHoldReadsItAgain) {
  BuiltFile file = Built(FourRecords(testfile::Container{}));
  CPQDIF_PC_FlatFile c;
  ASSERT_EQ(WalkImage(c, file), kWalkOk);
  EXPECT_EQ(c.HoldRecord(4), nullptr);
  c.ReleaseRecord(4);  // nothing to release: ignored
  CPQDIF_R_General* held = c.HoldRecord(3);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(c.HoldRecord(3), held);  // a second holder shares the tree
  c.ReleaseRecord(3);
  // Two holds less one release leave one holder, so the tree must still be there. The next release
  // is the last and frees it.
  EXPECT_NE(held->GetRoot(), nullptr);
  EXPECT_EQ(SeriesValues(held), std::vector<double>({1, 2}));
  c.ReleaseRecord(3);
  // Only the tree goes. The record object stays in the list, so `held` remains a valid pointer and
  // the later hold returns it again.
  EXPECT_EQ(held->GetRoot(), nullptr);
  c.ReleaseRecord(3);  // more releases than holds change nothing
  // One hold must be enough here. Had the surplus release been counted, the count would have gone
  // to -1 and this hold would only have brought it back to 0.
  ASSERT_EQ(c.HoldRecord(3), held);
  EXPECT_EQ(SeriesValues(held), std::vector<double>({1, 2}));
  // A record handed out by LoadRecord is kept whatever its holders do.
  ASSERT_EQ(c.LoadRecord(3), held);
  // Gives back the one hold still open. Without the LoadRecord before it, this would free the
  // tree.
  c.ReleaseRecord(3);
  EXPECT_EQ(SeriesValues(held), std::vector<double>({1, 2}));
}

TEST(RecordWalk, BodyReadAgainIsChargedToTheFileOnce) {
  // One body of nearly a megabyte: the file's budget holds three reads
  // of it, so reading it again had to cost nothing for the sixth to come.
  BuiltFile file = Built(testfile::OneSeriesFile(
      testfile::Array(ID_PHYS_TYPE_REAL8, std::vector<double>(120000, 0.5))));
  CPQDIF_PC_FlatFile c;
  ASSERT_EQ(WalkImage(c, file), kWalkOk);
  for (int round = 0; round < 6; ++round) {
    CPQDIF_R_General* r = c.HoldRecord(3);
    ASSERT_NE(r, nullptr) << round;
    EXPECT_EQ(SeriesValues(r).size(), 120000u) << round;
    c.ReleaseRecord(3);
    // Proves that the next round really reads the body again; a tree left in place would make the
    // budget check meaningless.
    EXPECT_EQ(r->GetRoot(), nullptr) << round;
  }
}

TEST(RecordWalk, BodyThatCannotBeSoughtFailsItsLoad) {
  BuiltFile file = Built(FourRecords(testfile::Container{}));
  // As a signed number this is -2147483648, so the body of record 2 would start far before the
  // file. The walk does not notice, since it follows the links and leaves this body unread.
  testfile::SetHeaderField(file, 2, kHeaderHeaderSizeOffset, 0x80000000u);
  CPQDIF_PC_FlatFile c;
  ASSERT_EQ(WalkImage(c, file), kWalkOk);
  EXPECT_EQ(c.LoadRecord(2), nullptr);
  EXPECT_EQ(c.GetRecordCount(), 4);
  // The failed load must not spoil the stream for the records after it.
  EXPECT_NE(c.LoadRecord(3), nullptr);
}

TEST(RecordWalk, RecordsBeforeABrokenLinkCanStillBeLoaded) {
  // Record 2 is the one with the bad link, so it is still listed itself and the count is 3.
  BuiltFile file = Relinked(
      2, [](const BuiltFile& f) { return int64_t(f.bytes.size()) + 1; });
  testfile::TempFile path("broken.pqd");
  ASSERT_TRUE(testfile::WriteBytes(path.path(), file.bytes));
  CPQDIF_PC_FlatFile c;
  c.SetPath(path.path().c_str());
  ASSERT_EQ(c.ReadHeaders(nullptr), kWalkBrokenChain);
  ASSERT_EQ(c.GetRecordCount(), 3);
  CPQDIF_R_General* source = c.LoadRecord(1);
  ASSERT_NE(source, nullptr);
  EXPECT_NE(FindCollection(source->GetRoot(), tagChannelDefns), nullptr);
}

TEST(RecordWalk, SecondWalkStartsFromAnEmptyList) {
  BuiltFile four = Built(FourRecords(testfile::Container{}));
  BuiltFile one = Built(FileLayout{testfile::Container{}, {}, {}});
  CPQDIF_PC_FlatFile c;
  ASSERT_EQ(WalkImage(c, four), kWalkOk);
  ASSERT_EQ(c.GetRecordCount(), 4);
  testfile::TempFile path("one.pqd");
  ASSERT_TRUE(testfile::WriteBytes(path.path(), one.bytes));
  // The second walk also changes medium, from memory to file, on the same controller.
  c.SetPath(path.path().c_str());
  ASSERT_EQ(c.ReadHeaders(nullptr), kWalkOk);
  EXPECT_EQ(c.GetRecordCount(), 1);
  // Index 1 was valid after the first walk; null here shows that the old records are gone, not
  // just hidden by the count.
  EXPECT_EQ(c.LoadRecord(1), nullptr);
}

TEST(RecordWalk, RealRecordingListsAndInflatesEveryRecord) {
  const std::string path =
      std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";
  // Opened only to see whether the recording is there. GTEST_SKIP returns from the test, so a
  // checkout without it reports a skip, not a failure.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
  } else {
    GTEST_SKIP() << "no recording at " << path;
  }
  CPQDIF_PC_FlatFile c;
  c.SetPath(path.c_str());
  testfile::TraceCapture trace;
  ASSERT_EQ(c.ReadHeaders(trace.file()), kWalkOk);
  EXPECT_EQ(trace.Text(), kCompressedTrace);
  ASSERT_EQ(c.GetRecordCount(), 41);
  int observations = 0;
  // LoadRecord keeps what it reads, so by the end of the loop the trees of all 41 records are in
  // memory together.
  for (int i = 0; i < c.GetRecordCount(); ++i) {
    CPQDIF_R_General* r = c.LoadRecord(i);
    ASSERT_NE(r, nullptr) << i;
    EXPECT_GT(r->GetRoot()->GetCount(), 0) << i;
    if (r->Header().tag == tagRecObservation) ++observations;
  }
  EXPECT_GT(observations, 0);
}

}  // namespace
}  // namespace corvalt
