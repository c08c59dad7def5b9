// A memory image opened with pqdif_open_memory reads exactly as the same
// bytes in a file: results, records, every query, values, integrity and
// the reason of each failure. The bytes are the library's own copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "storage/record_header.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/host_reader.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace {

namespace tf = testfile;

// The same bytes are read once from a temporary file by ReadFile and once from memory by
// ReadImage. Both hand the opened handle to ReadAll, which collects the open's result, its reason,
// a digest of the contents and the integrity report in a Read. The main test compares the two
// field by field, after Unprefixed has cut the words that name the source. Images supplies sound
// samples as well as damaged, foreign and empty bytes, so the reasons of failures are compared
// too. Two more tests check that a refused image changes nothing on the handle and that an
// accepted one replaces what was open.
struct Read {
  int opened = -1;
  std::string digest;
  // Stays -1 when pqdif_integrity writes no flag, which keeps that case apart from an answer of 0
  // or 1.
  int complete = -1;
  std::string integrity;
};

// Runs one text query with a buffer of 2048 bytes. The status is dropped, and the buffer starts
// empty, so a query that writes nothing gives an empty string.
std::string Text(pqdif_handle h, int (*ask)(pqdif_handle, char*, int)) {
  char text[2048] = "";
  ask(h, text, sizeof text);
  return text;
}
// Gives pqdif_integrity the signature that Text expects, leaving out the completeness flag, which
// ReadAll asks for separately.
int IntegrityText(pqdif_handle h, char* text, int size) {
  return pqdif_integrity(h, nullptr, text, size);
}

// Everything a host reads of the handle once opened, and the reason of
// the open in front of the digest.
Read ReadAll(pqdif_handle h, int opened) {
  Read read;
  read.opened = opened;
  tf::HostReadOptions options;
  options.digest = true;
  // Fetched before the reads below, because a failing query among them could put its own reason in
  // place of the open's.
  read.digest = Text(h, pqdif_last_error) + "\n";
  read.digest += tf::ReadAsHost(h, options).digest;
  pqdif_integrity(h, &read.complete, nullptr, 0);
  read.integrity = Text(h, IntegrityText);
  return read;
}

Read ReadFile(const std::string& path) {
  pqdif_handle h = pqdif_create();
  pqdif_set_trace(h, nullptr, nullptr);
  Read read = ReadAll(h, pqdif_open(h, path.c_str()));
  pqdif_destroy(h);
  return read;
}

// The image is a copy made for the call, changed and freed right after it.
Read ReadImage(const std::vector<uint8_t>& bytes) {
  pqdif_handle h = pqdif_create();
  pqdif_set_trace(h, nullptr, nullptr);
  // One byte more than the image, so that the empty image has an allocated byte too. The length
  // passed to the open remains bytes.size().
  auto* copy = new uint8_t[bytes.size() + 1];
  std::copy(bytes.begin(), bytes.end(), copy);
  const int opened = pqdif_open_memory(h, copy, bytes.size());
  // If the library still read the caller's memory, it would now find 0xAA bytes and the digest
  // would differ from that of the file.
  std::fill(copy, copy + bytes.size(), uint8_t(0xAA));
  delete[] copy;
  Read read = ReadAll(h, opened);
  pqdif_destroy(h);
  return read;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Images() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> images;
  for (const tf::SampleFile& sample : tf::SampleFiles()) {
    images.emplace_back(sample.name, tf::Build(sample.layout).bytes);
  }
  // Loses its last 8 bytes, so the data ends before the built file does.
  tf::BuiltFile cut = tf::StandardSampleFile(true);
  cut.bytes.resize(cut.bytes.size() - 8);
  images.emplace_back("cut", cut.bytes);
  tf::BuiltFile broken = tf::StandardSampleFile(false);
  // An ASSERT cannot be used in a function that returns a value. The check is therefore repeated
  // as an if, which keeps the index below within the vector.
  EXPECT_EQ(broken.recordOffsets.size(), 4u);
  if (broken.recordOffsets.size() > 2) {
    // The third of the four records now names the end of the bytes as the position of the next
    // one. No header can be read there, so the chain breaks before the fourth record.
    tf::PutWord(broken, broken.recordOffsets[2] + kHeaderNextPositionOffset,
                uint32_t(broken.bytes.size()));
  }
  images.emplace_back("broken", broken.bytes);
  images.emplace_back("not pqdif", std::vector<uint8_t>(200, 7));
  images.emplace_back("empty", std::vector<uint8_t>());
  return images;
}

// Reasons name the path or the image; the rest is the same.
std::string Unprefixed(std::string text, const std::string& prefix) {
  // Removes each occurrence, not just a leading one. The prefix must not be empty: an empty one is
  // found at 0 every time and the loop would not end.
  for (size_t at = text.find(prefix); at != std::string::npos;
       at = text.find(prefix)) {
    text.erase(at, prefix.size());
  }
  return text;
}

TEST(OpenMemory, ReadsAnImageExactlyAsTheFile) {
  const std::string real =
      std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";
  auto images = Images();
  std::ifstream recording(real, std::ios::binary);
  // The recording is optional; without it the test runs on the built images alone.
  if (recording.good()) {
    images.emplace_back(
        "real", std::vector<uint8_t>(std::istreambuf_iterator<char>(recording),
                                     std::istreambuf_iterator<char>()));
  }
  for (const auto& [name, bytes] : images) {
    SCOPED_TRACE(name);
    tf::TempFile file("image-" + name + ".pqd");
    ASSERT_TRUE(tf::WriteBytes(file.path(), bytes));
    const Read fromFile = ReadFile(file.path());
    const Read fromImage = ReadImage(bytes);
    EXPECT_EQ(fromImage.opened, fromFile.opened);
    EXPECT_EQ(fromImage.complete, fromFile.complete);
    EXPECT_EQ(fromImage.integrity, fromFile.integrity);
    // The inner call cuts the path, the outer one the words for an empty medium. "(the file is
    // empty)" and "(the image is empty)" both shrink to " empty)", so the two reasons compare
    // equal.
    const std::string fileDigest = Unprefixed(
        Unprefixed(fromFile.digest, file.path() + ": "), "(the file is");
    const std::string imageDigest = Unprefixed(
        Unprefixed(fromImage.digest, "memory image: "), "(the image is");
    EXPECT_TRUE(fileDigest == imageDigest) << fileDigest << "\n---\n"
                                           << imageDigest;
    // Two digests that are equal because nothing was read would pass the comparison; this rules
    // that out.
    EXPECT_GT(fromImage.digest.size(), 20u);
  }
}

TEST(OpenMemory, ARefusedImageLeavesTheHandleAsItWas) {
  const tf::BuiltFile file = tf::StandardSampleFile(false);
  pqdif_handle h = pqdif_create();
  pqdif_set_trace(h, nullptr, nullptr);
  ASSERT_EQ(pqdif_open_memory(h, file.bytes.data(), file.bytes.size()), 1);
  pqdif_observation obs = pqdif_request_observation(h, 3);
  ASSERT_NE(obs, nullptr);
  EXPECT_EQ(pqdif_open_memory(h, nullptr, 5), 0);
  // The size is far beyond the buffer behind the pointer, so it has to be refused before any byte
  // is copied.
  EXPECT_EQ(pqdif_open_memory(h, file.bytes.data(), size_t(1) << 40), 0);
  EXPECT_EQ(pqdif_record_count(h), 4);
  int channels = 0;
  // Unlike an open that succeeds, the refused ones must leave the live observation usable.
  EXPECT_EQ(pqdif_observation_info(h, obs, nullptr, nullptr, 0, &channels), 1);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(pqdif_release_observation(h, obs), 1);
  EXPECT_EQ(pqdif_open_memory(nullptr, file.bytes.data(), file.bytes.size()),
            0);
  pqdif_destroy(h);
}

TEST(OpenMemory, ReplacesTheFileAndItsObservations) {
  const tf::BuiltFile file = tf::StandardSampleFile(false);
  tf::TempFile path("first.pqd");
  ASSERT_TRUE(tf::WriteBytes(
      path.path(),
      tf::Build(tf::OneSeriesFile(tf::Array(ID_PHYS_TYPE_REAL8, {1.0})))
          .bytes));
  pqdif_handle h = pqdif_create();
  pqdif_set_trace(h, nullptr, nullptr);
  ASSERT_EQ(pqdif_open(h, path.path().c_str()), 1);
  pqdif_observation old = pqdif_request_observation(h, 3);
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(pqdif_open_memory(h, file.bytes.data(), file.bytes.size()), 1);
  // The image has a record 3 as well, but the old pointer belonged to the file before it. A result
  // of 0 shows that the open already released it.
  EXPECT_EQ(pqdif_release_observation(h, old), 0);
  EXPECT_EQ(pqdif_record_count(h), 4);
  // And a path opened later replaces the image.
  ASSERT_EQ(pqdif_open(h, path.path().c_str()), 1);
  EXPECT_EQ(pqdif_record_count(h), 4);
  char name[64] = "";
  EXPECT_EQ(pqdif_record_info(h, 3, nullptr, 0, name, sizeof name), 1);
  EXPECT_STREQ(name, "tagRecObservation");
  pqdif_destroy(h);
}

}  // namespace
}  // namespace corvalt
