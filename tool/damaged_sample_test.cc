// The bundled sample damaged three ways that lose values without breaking
// the walk: a negative body size (of the last record), a link of 0 that
// ends the chain before the last record, and a changed byte in the stored
// body of the first observation, which every command below reads. Each
// command reads them as incomplete and exits 1, while a host still gets
// the values the C interface hands out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/coding.h"
#include "storage/record_header.h"
#include "testing/file_builder.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

struct Damage {
  const char* name;
  const char* checkProblem;  // in check's report
  std::string (*apply)(std::string bytes);
};

// Offsets of the sample's record headers, along the chain.
std::vector<size_t> HeaderOffsets(const std::string& bytes) {
  std::vector<size_t> offsets{0};
  for (;;) {
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data()) +
                     offsets.back() + kHeaderNextPositionOffset;
    const uint32_t next = DecodeFixed32(at);
    if (next == 0) return offsets;
    offsets.push_back(next);
  }
}

void PutWord(std::string& bytes, size_t at, uint32_t value) {
  EncodeFixed32(reinterpret_cast<uint8_t*>(&bytes[at]), value);
}

const Damage kDamages[] = {
    {"negative-body-size", "negative body size -1",
     [](std::string bytes) {
       PutWord(bytes, HeaderOffsets(bytes)[4] + kHeaderBodySizeOffset,
               0xffffffffu);
       return bytes;
     }},
    {"link-of-0", "lies after the end of the record chain",
     [](std::string bytes) {
       PutWord(bytes, HeaderOffsets(bytes)[3] + kHeaderNextPositionOffset, 0);
       return bytes;
     }},
    {"changed-body-byte", "matches neither the Adler-32",
     [](std::string bytes) {
       bytes[HeaderOffsets(bytes)[3] + kRecordHeaderSize + 700] ^= 1;
       return bytes;
     }},
};

class DamagedSample : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    const std::string sample = ReadWholeFile(kSample);
    ASSERT_EQ(HeaderOffsets(sample).size(), 5u);
    const std::string damaged = GetParam().apply(sample);
    ASSERT_TRUE(testfile::WriteBytes(
        file_.path(), std::vector<uint8_t>(damaged.begin(), damaged.end())));
  }
  testfile::TempFile file_{"damaged.pqd"};
  testfile::TempFile out_{"out"};
};

TEST_P(DamagedSample, EveryCommandExitsOne) {
  const std::string& f = file_.path();
  const std::vector<std::vector<std::string>> commands = {
      {"info", f},
      {"info", "--json", f},
      {"show", f, "0"},
      {"export", f, "0"},
      {"export", "--format", "json", f, "0"},
      {"export", "--format", "comtrade", "-o", out_.path(), f, "0"},
      {"export", "--timeline", f},
  };
  for (const std::vector<std::string>& args : commands) {
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 1) << args[0] << " " << args[1] << run.err;
    EXPECT_NE(run.err.find("corvalt: warning: "), std::string::npos)
        << args[0] << " " << args[1] << run.err;
  }
  const RunResult check = RunTool({"check", f});
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_NE(check.out.find(GetParam().checkProblem), std::string::npos)
      << check.out;
}

TEST_P(DamagedSample, TheCInterfaceReportsTheLoss) {
  pqdif_handle h = pqdif_create();
  ASSERT_NE(h, nullptr);
  pqdif_open(h, file_.path().c_str());
  for (int record = 0; record < pqdif_record_count(h); ++record) {
    pqdif_observation obs = pqdif_request_observation(h, record);
    if (obs != nullptr) pqdif_release_observation(h, obs);
  }
  int complete = -1;
  char text[1024];
  ASSERT_EQ(pqdif_integrity(h, &complete, text, int(sizeof text)), 1);
  EXPECT_EQ(complete, 0) << text;
  pqdif_destroy(h);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSample, ::testing::ValuesIn(kDamages),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// The C interface's contract stands: what it hands out of a body whose
// checksum does not match is what the body decodes to.
TEST(DamagedSample, AHostStillGetsTheValuesOfABodyWithABadChecksum) {
  std::string bytes = ReadWholeFile(kSample);
  const size_t checksumAt = HeaderOffsets(bytes)[3] + kHeaderChecksumOffset;
  bytes[checksumAt] = char(bytes[checksumAt] ^ 0x55);
  testfile::TempFile bad("bad-checksum.pqd");
  ASSERT_TRUE(testfile::WriteBytes(
      bad.path(), std::vector<uint8_t>(bytes.begin(), bytes.end())));
  std::vector<double> sound, read;
  ASSERT_TRUE(HostSeriesValues(kSample, 3, 0, 1, &sound));
  ASSERT_TRUE(HostSeriesValues(bad.path(), 3, 0, 1, &read));
  EXPECT_EQ(read, sound);
  EXPECT_FALSE(read.empty());
  EXPECT_EQ(RunTool({"info", bad.path()}).status, 1);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
