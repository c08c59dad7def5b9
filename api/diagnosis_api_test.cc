// The host's view of a handle: where the walk's trace goes, how complete
// the file read, and the frame of the reason of the last failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "reader/file_reader.h"
#include "reader/integrity_text.h"
#include "storage/record_header.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace {

namespace tf = testfile;

// Records count from the container at 0, so this is the last of the sample's four. The same index
// serves the file helpers and pqdif_request_observation.
constexpr int kSagRecord = 3;

// What a walk traces for the uncompressed sample, and equally for a path that can't be opened. The
// trailing space belongs to the line; only the newline is gone by the time the host's function
// gets it.
const std::vector<std::string> kFiveLines = {
    "ReadHeaders 346 ", "ReadHeaders 363 ", "ReadHeaders 437 ",
    "ReadHeaders 473 ", "ReadHeaders 486 "};
// The compressed sample adds one line, 399, between 363 and 437; the others keep their order.
const std::vector<std::string> kSixLines = {
    "ReadHeaders 346 ", "ReadHeaders 363 ", "ReadHeaders 399 ",
    "ReadHeaders 437 ", "ReadHeaders 473 ", "ReadHeaders 486 "};

// Passed as the context of pqdif_set_trace, so it has to stay alive through every open that traces
// into it.
struct Sink {
  std::vector<std::string> lines;
};
// The line is copied into a string, so nothing here depends on the pointer after the call returns.
// The context must be a Sink.
void Collect(void* context, const char* line) {
  static_cast<Sink*>(context)->lines.push_back(line);
}

// Destroys the handle on every way out of a test, including the early return of a failed ASSERT.
struct Handle {
  Handle() : h(pqdif_create()) {}
  ~Handle() { pqdif_destroy(h); }
  pqdif_handle h;
};

// Runs f with standard output captured; what it printed.
template <typename F>
std::string Printed(F&& f) {
  // Text still buffered from before would otherwise be flushed into the capture and be taken for
  // output of f.
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  f();
  // Pushes out what f left in the buffer while the capture still holds standard output.
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// A failed write is recorded as a test failure but the path is returned all the same. The file
// lasts only as long as the TempFile, which the caller must keep.
std::string WrittenFile(const tf::TempFile& file, const tf::BuiltFile& built) {
  EXPECT_TRUE(tf::WriteBytes(file.path(), built.bytes));
  return file.path();
}

// One handle goes through four opens, and the sink is cleared between them so that each comparison
// sees the lines of a single walk.
TEST(SetTrace, SendsEachLineWithoutItsNewlineToTheHostsFunction) {
  tf::TempFile plain("plain.pqd");
  tf::TempFile zlib("zlib.pqd");
  const std::string paths[] = {
      WrittenFile(plain, tf::StandardSampleFile(false)),
      WrittenFile(zlib, tf::StandardSampleFile(true))};
  Handle handle;
  Sink sink;
  ASSERT_EQ(pqdif_set_trace(handle.h, Collect, &sink), 1);
  const std::string out = Printed([&] {
    EXPECT_EQ(pqdif_open(handle.h, paths[0].c_str()), 1);
    EXPECT_EQ(sink.lines, kFiveLines);
    sink.lines.clear();
    EXPECT_EQ(pqdif_open(handle.h, paths[1].c_str()), 1);
    EXPECT_EQ(sink.lines, kSixLines);
    sink.lines.clear();
    // A failed walk traces too, and the choice outlives a close.
    EXPECT_EQ(pqdif_close(handle.h), 1);
    EXPECT_EQ(pqdif_open(handle.h, "/nonexistent/corvalt.pqd"), 0);
    EXPECT_EQ(sink.lines, kFiveLines);
    sink.lines.clear();
    const tf::BuiltFile image = tf::StandardSampleFile(true);
    EXPECT_EQ(
        pqdif_open_memory(handle.h, image.bytes.data(), image.bytes.size()), 1);
    EXPECT_EQ(sink.lines, kSixLines);
  });
  // The host's function takes the place of standard output; the lines don't go to both.
  EXPECT_EQ(out, "");
}

// A real function is set first, so the null has something to replace. The context stays non-null
// to show that the function alone decides.
TEST(SetTrace, ANullFunctionPrintsNothingForAnyFileOrImage) {
  tf::TempFile plain("plain.pqd");
  tf::TempFile empty("empty.pqd");
  tf::TempFile cut("cut.pqd");
  tf::BuiltFile cutBytes = tf::StandardSampleFile(true);
  cutBytes.bytes.resize(cutBytes.bytes.size() - 8);
  const std::string paths[] = {
      WrittenFile(plain, tf::StandardSampleFile(false)),
      WrittenFile(empty, tf::BuiltFile{}), WrittenFile(cut, cutBytes),
      "/nonexistent/corvalt.pqd", "/"};
  Handle handle;
  Sink sink;
  ASSERT_EQ(pqdif_set_trace(handle.h, Collect, &sink), 1);
  ASSERT_EQ(pqdif_set_trace(handle.h, nullptr, &sink), 1);
  const std::string out = Printed([&] {
    for (const std::string& path : paths) {
      // The results are ignored because some of these opens fail by design; only the silence
      // matters.
      pqdif_open(handle.h, path.c_str());
      pqdif_close(handle.h);
    }
    pqdif_open_memory(handle.h, cutBytes.bytes.data(), cutBytes.bytes.size());
    // An empty image with a non-null pointer gets past the null check, so the reader itself is run
    // on zero bytes.
    pqdif_open_memory(handle.h, "", 0);
  });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(sink.lines.empty());
}

// Both handles open the same missing path inside one capture. Exactly one set of five lines must
// come out, and it can only be from the handle that never called pqdif_set_trace.
TEST(SetTrace, TheDefaultStaysStandardOutputAndEachHandleChoosesAlone) {
  Handle quiet;
  Handle loud;
  ASSERT_EQ(pqdif_set_trace(quiet.h, nullptr, nullptr), 1);
  const std::string out = Printed([&] {
    pqdif_open(quiet.h, "/nonexistent/corvalt.pqd");
    pqdif_open(loud.h, "/nonexistent/corvalt.pqd");
  });
  EXPECT_EQ(out,
            "ReadHeaders 346 \nReadHeaders 363 \nReadHeaders 437 \n"
            "ReadHeaders 473 \nReadHeaders 486 \n");
  EXPECT_EQ(pqdif_set_trace(nullptr, Collect, nullptr), 0);
}

// The starting values are ones pqdif_integrity doesn't produce, so an output it failed to write
// shows up in the comparison.
struct Report {
  int result = -7;
  int complete = -7;
  std::string text = "untouched";
};
Report IntegrityOf(pqdif_handle h) {
  Report report;
  char text[1024] = "untouched";
  report.result = pqdif_integrity(h, &report.complete, text, sizeof text);
  report.text = text;
  return report;
}

// The text the tool's warning gives for the same bytes, read as far.
std::string ReaderText(const std::vector<uint8_t>& bytes, bool readSag) {
  std::unique_ptr<reader::FileReader> file =
      reader::FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  // Must come before CheckIntegrity below, which reports losses inside a body only once that body
  // has been read.
  if (readSag) file->RequestObservation(kSagRecord);
  std::string text = reader::WalkFailureText(*file);
  const std::string losses = reader::LossLine(*file, file->CheckIntegrity());
  // Joins the two parts as pqdif_integrity does: the separator appears only when both have text.
  return text + (!text.empty() && !losses.empty() ? "; " : "") + losses;
}

TEST(HostIntegrity, AWholeFileIsComplete) {
  Handle handle;
  pqdif_set_trace(handle.h, nullptr, nullptr);
  // Before any open there is nothing to have lost, so the handle counts as complete.
  Report fresh = IntegrityOf(handle.h);
  EXPECT_EQ(fresh.result, 1);
  EXPECT_EQ(fresh.complete, 1);
  EXPECT_EQ(fresh.text, "");
  for (bool compressed : {false, true}) {
    const tf::BuiltFile file = tf::StandardSampleFile(compressed);
    ASSERT_EQ(pqdif_open_memory(handle.h, file.bytes.data(), file.bytes.size()),
              1);
    // Loads the body, so that completeness is also checked for what lies inside it.
    pqdif_release_observation(handle.h,
                              pqdif_request_observation(handle.h, kSagRecord));
    const Report report = IntegrityOf(handle.h);
    EXPECT_EQ(report.result, 1);
    EXPECT_EQ(report.complete, 1);
    EXPECT_EQ(report.text, "");
  }
}

TEST(HostIntegrity, ACutFileReadsIncompleteAndSaysWhatWasLost) {
  tf::BuiltFile cut = tf::StandardSampleFile(false);
  const int32_t bodySize = tf::BodyLength(cut, kSagRecord);
  cut.bytes.resize(cut.bytes.size() - 8);
  tf::TempFile file("cut.pqd");
  Handle handle;
  pqdif_set_trace(handle.h, nullptr, nullptr);
  // The whole chain is walked: the cut shows as a body past the end.
  ASSERT_EQ(pqdif_open(handle.h, WrittenFile(file, cut).c_str()), 1);
  const Report opened = IntegrityOf(handle.h);
  EXPECT_EQ(opened.result, 1);
  EXPECT_EQ(opened.complete, 0);
  // The sizes come from the header and the file's length, without reading the body: one of 100
  // bytes would give "92 of 100 bytes present".
  EXPECT_EQ(opened.text, "record 3: the body runs past the end of the file (" +
                             std::to_string(bodySize - 8) + " of " +
                             std::to_string(bodySize) + " bytes present)");
  EXPECT_EQ(opened.text, ReaderText(cut.bytes, false));
  // Reading the body adds what its parse lost.
  pqdif_release_observation(handle.h,
                            pqdif_request_observation(handle.h, kSagRecord));
  const Report read = IntegrityOf(handle.h);
  EXPECT_EQ(read.complete, 0);
  EXPECT_EQ(read.text, ReaderText(cut.bytes, true));
  EXPECT_NE(read.text, opened.text);
}

TEST(HostIntegrity, ALossFoundOnlyWhenTheBodyIsReadShowsThen) {
  tf::BuiltFile zlib = tf::StandardSampleFile(true);
  std::vector<uint8_t> body = tf::StoredBody(zlib, kSagRecord);
  // Half of the deflated bytes are stored back as a body that fits its file, so the walk has
  // nothing to object to and only inflating reveals the loss.
  body.resize(body.size() / 2);
  const tf::BuiltFile cut = tf::WithBody(zlib, kSagRecord, body);
  Handle handle;
  pqdif_set_trace(handle.h, nullptr, nullptr);
  ASSERT_EQ(pqdif_open_memory(handle.h, cut.bytes.data(), cut.bytes.size()), 1);
  EXPECT_EQ(IntegrityOf(handle.h).complete, 1);
  pqdif_release_observation(handle.h,
                            pqdif_request_observation(handle.h, kSagRecord));
  const Report read = IntegrityOf(handle.h);
  EXPECT_EQ(read.complete, 0);
  // Searching backwards from position 0 makes this a prefix match; the details after the
  // parenthesis are left open.
  EXPECT_EQ(
      read.text.rfind("record 3: the body does not inflate to its end (", 0),
      0u)
      << read.text;
}

TEST(HostIntegrity, ABrokenChainLeadsTheText) {
  tf::BuiltFile broken = tf::StandardSampleFile(false);
  ASSERT_EQ(broken.recordOffsets.size(), 4u);
  // Record 1 now links 100 bytes past the end, so record 2 is the first one the walk can't reach.
  tf::PutWord(broken, broken.recordOffsets[1] + kHeaderNextPositionOffset,
              uint32_t(broken.bytes.size() + 100));
  Handle handle;
  pqdif_set_trace(handle.h, nullptr, nullptr);
  ASSERT_EQ(
      pqdif_open_memory(handle.h, broken.bytes.data(), broken.bytes.size()), 0);
  // The failed open keeps its reader on the handle, which is why the question itself still
  // succeeds.
  const Report report = IntegrityOf(handle.h);
  EXPECT_EQ(report.result, 1);
  EXPECT_EQ(report.complete, 0);
  EXPECT_EQ(report.text,
            "record chain broken at record 2: record 1 links to offset " +
                std::to_string(broken.bytes.size() + 100) +
                ", where no record header lies");
}

TEST(HostIntegrity, FollowsTheFrame) {
  tf::BuiltFile cut = tf::StandardSampleFile(false);
  cut.bytes.resize(cut.bytes.size() - 8);
  Handle handle;
  pqdif_set_trace(handle.h, nullptr, nullptr);
  ASSERT_EQ(pqdif_open_memory(handle.h, cut.bytes.data(), cut.bytes.size()), 1);
  // Text by the snprintf rule, every output optional.
  char text[10] = "untouched";
  int complete = -7;
  // Ten bytes hold nine characters and the terminator, exactly "record 3:".
  EXPECT_EQ(pqdif_integrity(handle.h, &complete, text, 10), 1);
  EXPECT_STREQ(text, "record 3:");
  EXPECT_EQ(pqdif_integrity(handle.h, nullptr, nullptr, 0), 1);
  char kept[4] = "abc";
  // With a size of 0 not even a terminator is written.
  EXPECT_EQ(pqdif_integrity(handle.h, nullptr, kept, 0), 1);
  EXPECT_STREQ(kept, "abc");
  // A null handle writes nothing.
  complete = -7;
  EXPECT_EQ(pqdif_integrity(nullptr, &complete, text, sizeof text), 0);
  EXPECT_EQ(complete, -7);
  EXPECT_STREQ(text, "record 3:");
}

std::string LastError(pqdif_handle h) {
  char text[512] = "untouched";
  EXPECT_EQ(pqdif_last_error(h, text, sizeof text), 1);
  return text;
}

TEST(LastError, IsEmptyOnAFreshHandleAndAfterASuccess) {
  Handle handle;
  pqdif_set_trace(handle.h, nullptr, nullptr);
  EXPECT_EQ(LastError(handle.h), "");
  EXPECT_EQ(pqdif_open(handle.h, "/nonexistent/corvalt.pqd"), 0);
  EXPECT_NE(LastError(handle.h), "");
  // Zero is a valid count here, not a failure, so this call clears the reason left by the open.
  EXPECT_EQ(pqdif_record_count(handle.h), 0);
  EXPECT_EQ(LastError(handle.h), "");
}

TEST(LastError, OutlivesTheCallsThatOnlyAskAndNamingCalls) {
  Handle handle;
  pqdif_set_trace(handle.h, nullptr, nullptr);
  EXPECT_EQ(pqdif_open(handle.h, "/nonexistent/corvalt.pqd"), 0);
  const std::string reason = LastError(handle.h);
  int complete = 0;
  pqdif_integrity(handle.h, &complete, nullptr, 0);
  pqdif_set_trace(handle.h, nullptr, nullptr);
  char name[64];
  EXPECT_EQ(pqdif_identifier_name("tagPhaseID", "1", name, sizeof name), 1);
  // This call fails, but it takes no handle and so has nowhere to leave a reason.
  EXPECT_EQ(pqdif_identifier_name("tagPhaseID", "999", name, sizeof name), 0);
  EXPECT_EQ(LastError(handle.h), reason);
  // Asked twice, because reading the reason must not use it up.
  EXPECT_EQ(LastError(handle.h), reason);
}

TEST(LastError, FollowsTheFrame) {
  Handle handle;
  pqdif_set_trace(handle.h, nullptr, nullptr);
  EXPECT_EQ(pqdif_open(handle.h, "/nonexistent/corvalt.pqd"), 0);
  char text[8] = "xxxxxxx";
  EXPECT_EQ(pqdif_last_error(handle.h, text, sizeof text), 1);
  // The reason starts with the path; eight bytes keep seven characters of it and the terminator.
  EXPECT_STREQ(text, "/nonexi");
  EXPECT_EQ(pqdif_last_error(handle.h, nullptr, 0), 1);
  char kept[4] = "abc";
  // A negative size counts as no room, and the call still succeeds.
  EXPECT_EQ(pqdif_last_error(handle.h, kept, -1), 1);
  EXPECT_STREQ(kept, "abc");
  EXPECT_EQ(pqdif_last_error(nullptr, kept, sizeof kept), 0);
  EXPECT_STREQ(kept, "abc");
}

}  // namespace
}  // namespace corvalt
