// Test support for the hostile-file tests: what a host sees of a file
// (read from disk and from memory alike), the standard sample built plain
// or under a zlib container, and files of odd structure built on purpose.
#ifndef CORVALT_TESTING_HOSTILE_FILES_H_
#define CORVALT_TESTING_HOSTILE_FILES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/host_reader.h"
#include "testing/memory_handle.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace hostile_test_files {

namespace tf = testfile;
using tf::BuiltFile;

// What a host sees of a file.
struct Outcome {
  int open;
  int records;
  int observations;
  int series;  // series data calls that gave an array
  int64_t values;
  bool operator==(const Outcome& o) const {
    return open == o.open && records == o.records &&
           observations == o.observations && series == o.series &&
           values == o.values;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{open " << o.open << ", records " << o.records
             << ", observations " << o.observations << ", series " << o.series
             << ", values " << o.values << "}";
}

// The intact standard file: three series of 2, 2 and 1 values.
constexpr Outcome kIntact{1, 4, 1, 3, 5};
constexpr int kObservation = 3;  // record index in the standard file

inline Outcome Read(pqdif_handle h, int opened, std::string* digest) {
  tf::HostReadOptions options;
  options.digest = true;
  tf::HostReport r = tf::ReadAsHost(h, options);
  *digest = r.digest;
  return Outcome{opened, r.records, r.observations, r.seriesDecoded,
                 r.valuesDecoded};
}

// Opens the bytes from a file and from memory, reads both the way a host
// does, checks that both agree and that the handle serves again after
// close; returns the outcome.
inline Outcome OpenAndRead(const std::vector<uint8_t>& bytes) {
  tf::TempFile file("hostile.pqd");
  EXPECT_TRUE(tf::WriteBytes(file.path(), bytes));
  pqdif_handle h = pqdif_create();
  EXPECT_NE(h, nullptr);
  if (h == nullptr) return Outcome{};
  std::string fromFile, fromMemory;
  Outcome outcome = Read(h, pqdif_open(h, file.path().c_str()), &fromFile);
  int opened =
      OpenHandleFromMemory(h, bytes.data(), int32_t(bytes.size()), nullptr);
  Outcome memory = Read(h, opened, &fromMemory);
  EXPECT_EQ(outcome, memory) << "memory image read otherwise";
  EXPECT_TRUE(fromFile == fromMemory) << "memory image read otherwise";
  EXPECT_EQ(pqdif_close(h), 1);
  EXPECT_EQ(pqdif_record_count(h), 0);
  EXPECT_EQ(pqdif_request_observation(h, 0), nullptr);
  pqdif_destroy(h);
  return outcome;
}

// The values of one series through the exported functions; nullopt when
// the call fails.
inline std::optional<std::vector<double>> SeriesOf(
    const std::vector<uint8_t>& bytes, int record, int channel, int series) {
  pqdif_handle h = pqdif_create();
  OpenHandleFromMemory(h, bytes.data(), int32_t(bytes.size()), nullptr);
  std::optional<std::vector<double>> result;
  pqdif_observation obs = pqdif_request_observation(h, record);
  double* values = nullptr;
  int count = 0;
  if (pqdif_observation_series_data(h, obs, channel, series, &values, &count) ==
      1) {
    result.emplace(values, values + count);
    pqdif_free_double_array(values);
  }
  pqdif_release_observation(h, obs);
  pqdif_destroy(h);
  return result;
}

inline BuiltFile BuiltOrFail(const tf::FileLayout& layout) {
  BuiltFile file = tf::Build(layout);
  EXPECT_TRUE(file.ok);
  return file;
}

// The standard file, plain or with a container that asks for zlib while
// the bodies are still plain (to be damaged, then deflated).
inline BuiltFile Standard(bool zlibContainer) {
  tf::FileLayout layout = tf::StandardSampleLayout();
  if (zlibContainer) {
    layout.container = tf::ZlibContainer();
    layout.compressBodies = false;
  }
  return BuiltOrFail(layout);
}

inline tf::FileLayout OneSeriesOfMethod(uint32_t method, tf::Value values) {
  tf::FileLayout layout = tf::OneSeriesFile(std::move(values));
  tf::ChannelDefn defn;
  tf::SeriesDefn series;
  series.storageMethod = method;
  defn.series.push_back(series);
  tf::DataSource source;
  source.channels.push_back(defn);
  layout.records[0] = tf::DataSourceRecord(source);
  return layout;
}

inline tf::FileLayout IncrementFile(const std::vector<double>& values) {
  return OneSeriesOfMethod(ID_SERIES_METHOD_INCREMENT,
                           tf::Array(ID_PHYS_TYPE_REAL8, values));
}

// Collections nested `depth` deep under the observation (after its
// channel instances in tag order).
inline tf::FileLayout NestedFile(int depth) {
  tf::Node inner = tf::Scalar(tagName, tf::Real8(1.0));
  for (int d = 0; d < depth; ++d) {
    inner = tf::Collection(tagCharactDisturbDirection, {inner});
  }
  tf::FileLayout layout = tf::StandardSampleLayout();
  tf::Observation o = tf::StandardObservation();
  o.extra.push_back(inner);
  layout.records[2] = tf::ObservationRecord(o);
  return layout;
}

}  // namespace hostile_test_files
}  // namespace corvalt

#endif  // CORVALT_TESTING_HOSTILE_FILES_H_
