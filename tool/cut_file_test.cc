// Files cut short at many offsets (inside headers, at and inside bodies,
// a few bytes before the end), read by every front end: the reader, the C
// interface, the tool and the Python package. Each either reads the whole
// file or reports the loss; none exits 0 having lost data.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "api/corvalt.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"
#include "testing/reader_read.h"
#include "testing/sample_files.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// The generated file with several data sources, settings and observations,
// every body after the container compressed.
std::vector<uint8_t> GeneratedCompressedFile() {
  for (const testfile::SampleFile& sample : testfile::SampleFiles()) {
    if (sample.name == "many-observations-zlib") {
      return testfile::Build(sample.layout).bytes;
    }
  }
  return {};
}

// Where to cut: inside the header, at the body, inside it and just before
// its end, for the given records; and 8 bytes before the end of the file.
std::vector<size_t> CutOffsets(const std::vector<uint8_t>& bytes,
                               const std::vector<int>& records) {
  std::unique_ptr<reader::FileReader> file =
      reader::FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  std::set<size_t> cuts = {bytes.size() - 8};
  for (int index : records) {
    reader::RecordInfo r;
    if (!file->Record(index, r)) continue;
    const size_t at = size_t(r.position);
    const size_t body = at + size_t(r.headerSize);
    for (size_t cut :
         {at + 1, at + 40, body, body + 1, body + size_t(r.bodySize) / 2,
          body + size_t(r.bodySize) - 1}) {
      if (cut > 0 && cut < bytes.size()) cuts.insert(cut);
    }
  }
  return std::vector<size_t>(cuts.begin(), cuts.end());
}

// What the C interface hands out: each series' values by (record,
// channel, series), and whether any call failed.
struct HostValues {
  bool opened = false;
  bool anyFailed = false;
  std::map<std::tuple<int, int, int>, std::vector<double>> series;
};

HostValues ReadHostValues(const std::string& path) {
  HostValues read;
  pqdif_handle h = pqdif_create();
  read.opened = pqdif_open(h, path.c_str()) == 1;
  const int records = read.opened ? pqdif_record_count(h) : 0;
  for (int i = 0; i < records; ++i) {
    char tag[37], kind[64];
    if (pqdif_record_info(h, i, tag, sizeof tag, kind, sizeof kind) != 1 ||
        std::string(kind) != "tagRecObservation") {
      continue;
    }
    pqdif_observation obs = pqdif_request_observation(h, i);
    double start = 0.0;
    char name[256];
    int channels = 0;
    if (obs == nullptr || pqdif_observation_info(h, obs, &start, name,
                                                 sizeof name, &channels) != 1) {
      read.anyFailed = true;
    }
    for (int c = 0; obs != nullptr && c < channels; ++c) {
      int seriesCount = 0;
      if (pqdif_observation_channel_info(h, obs, c, name, sizeof name,
                                         &seriesCount) != 1) {
        read.anyFailed = true;
        continue;
      }
      for (int s = 0; s < seriesCount; ++s) {
        double* values = nullptr;
        int count = 0;
        if (pqdif_observation_series_data(h, obs, c, s, &values, &count) != 1) {
          read.anyFailed = true;
          continue;
        }
        read.series[{i, c, s}].assign(values, values + count);
        pqdif_free_double_array(values);
      }
    }
    if (obs != nullptr) pqdif_release_observation(h, obs);
  }
  pqdif_destroy(h);
  return read;
}

struct Source {
  const char* name;
  std::vector<uint8_t> (*bytes)();
  bool allRecords;  // cut in every record, or in a few of a long file
};

void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

std::vector<uint8_t> SampleBytes() { return ReadFileBytes(kSample); }
std::vector<uint8_t> RecordingBytes() { return ReadFileBytes(kRecording); }

const Source kSources[] = {
    {"Sample", SampleBytes, true},
    {"GeneratedCompressed", GeneratedCompressedFile, true},
    {"RealRecording", RecordingBytes, false},
};

// The source written whole, and cut at each offset into files of their
// own.
class CutFile : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    const Source& source = GetParam();
    if (std::string(source.name) == "RealRecording" &&
        !std::ifstream(kRecording).good()) {
      GTEST_SKIP() << kRecording << " is not present";
    }
    bytes_ = source.bytes();
    ASSERT_GT(bytes_.size(), 64u);
    ASSERT_TRUE(testfile::WriteBytes(whole_.path(), bytes_));
    full_ = reader::FileReader::Open(whole_.path());
    testfile::ReadThroughReader(*full_);
    ASSERT_TRUE(full_->CheckIntegrity().Complete());
    ASSERT_FALSE(full_->ObservationRecords().empty());
    std::vector<int> records;
    const int count = full_->RecordCount();
    for (int i = 0; i < count; ++i) {
      if (source.allRecords || i < 3 || i == count / 2 || i >= count - 2) {
        records.push_back(i);
      }
    }
    for (size_t cut : CutOffsets(bytes_, records)) {
      cuts_.push_back({cut, std::make_unique<testfile::TempFile>("cut.pqd")});
      ASSERT_TRUE(testfile::WriteBytes(
          cuts_.back().file->path(),
          std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + long(cut))));
    }
  }

  struct Cut {
    size_t at;
    std::unique_ptr<testfile::TempFile> file;
  };

  std::vector<uint8_t> bytes_;
  testfile::TempFile whole_{"whole.pqd"};
  std::unique_ptr<reader::FileReader> full_;
  std::vector<Cut> cuts_;
};

TEST_P(CutFile, ReaderCInterfaceAndToolReadAllOrReportTheLoss) {
  const std::vector<int> observations = full_->ObservationRecords();
  ASSERT_FALSE(observations.empty());
  // A cut after observation 0's record leaves all that export 0 reads
  // (its data source and settings come before it).
  reader::RecordInfo first;
  ASSERT_TRUE(full_->Record(observations[0], first));
  const size_t firstEnd = size_t(first.position) + size_t(first.headerSize) +
                          size_t(first.bodySize);
  const std::string last = std::to_string(observations.size() - 1);
  const std::vector<std::vector<std::string>> commands = {
      {"info"}, {"show", "0"}, {"export", "0"}, {"export", last}};
  auto run = [&commands](size_t k, const std::string& path) {
    std::vector<std::string> args = {commands[k][0], path};
    args.insert(args.end(), commands[k].begin() + 1, commands[k].end());
    return RunTool(args);
  };
  std::vector<RunResult> wholeRuns;
  for (size_t k = 0; k < commands.size(); ++k) {
    wholeRuns.push_back(run(k, whole_.path()));
    ASSERT_EQ(wholeRuns.back().status, 0) << wholeRuns.back().err;
  }
  const HostValues wholeValues = ReadHostValues(whole_.path());
  ASSERT_TRUE(wholeValues.opened);

  for (const Cut& cut : cuts_) {
    SCOPED_TRACE("cut at " + std::to_string(cut.at) + " of " +
                 std::to_string(bytes_.size()));
    const std::string& path = cut.file->path();

    // The reader, under every front end, reports the loss.
    std::unique_ptr<reader::FileReader> file = reader::FileReader::Open(path);
    testfile::ReadThroughReader(*file);
    const reader::Integrity integrity = file->CheckIntegrity();
    EXPECT_FALSE(integrity.Complete());

    // The C interface fails to open a file whose chain the cut broke, and
    // never hands out values that differ from the whole file's.
    const HostValues host = ReadHostValues(path);
    EXPECT_EQ(host.opened, integrity.ChainComplete());
    for (const auto& [key, values] : host.series) {
      const auto it = wholeValues.series.find(key);
      ASSERT_NE(it, wholeValues.series.end());
      EXPECT_EQ(values, it->second);
    }

    // The tool exits 1 (2 for an observation number the cut file no longer
    // has) and says why on standard error; what it could read it still
    // prints.
    for (size_t k = 0; k < commands.size(); ++k) {
      const RunResult r = run(k, path);
      EXPECT_TRUE(r.status == 1 || r.status == 2)
          << commands[k][0] << " exits " << r.status;
      const std::vector<std::string> lines = Lines(r.err);
      ASSERT_FALSE(lines.empty()) << commands[k][0];
      EXPECT_EQ(lines.back().rfind("corvalt: ", 0), 0u) << lines.back();
      if (k == 2 && cut.at >= firstEnd) {
        EXPECT_EQ(r.out, wholeRuns[k].out);
      }
    }
  }
}

#ifdef CORVALT_PYTHON_DIR
// Each cut file either fails to open or says it is incomplete and lists
// its problems; the whole file is complete.
const char kPythonCheck[] = R"(
import sys
import corvalt
whole = corvalt.open(sys.argv[1], partial=True)
assert whole.complete and not whole.problems, sys.argv[1]
for path in sys.argv[2:]:
    try:
        f = corvalt.open(path, partial=True)
    except corvalt.CorvaltError:
        continue
    if f.complete or not f.problems:
        print("silent", path)
)";

TEST_P(CutFile, PythonPackageReadsAllOrReportsTheLoss) {
  std::string command = "PYTHONPATH=" + ShellQuote(CORVALT_PYTHON_DIR) +
                        " PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c " +
                        ShellQuote(kPythonCheck) + " " +
                        ShellQuote(whole_.path());
  for (const Cut& cut : cuts_) command += " " + ShellQuote(cut.file->path());
  const RunResult python = RunProgram("/bin/sh", {"-c", command});
  ASSERT_EQ(python.status, 0) << python.err;
  EXPECT_EQ(python.out, "");
}
#endif

INSTANTIATE_TEST_SUITE_P(Files, CutFile, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<Source>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tool
}  // namespace corvalt
