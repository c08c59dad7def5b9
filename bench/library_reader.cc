// The library side of the benchmark: open, then request every observation,
// fetch every series of every channel, free the arrays and release.
#include "bench/library_reader.h"

#include <algorithm>
#include <cstring>

#include "api/corvalt.h"

namespace corvalt {
namespace bench {

namespace {

bool IsObservation(pqdif_handle h, int index) {
  char name[64] = {};
  return pqdif_record_info(h, index, nullptr, 0, name, sizeof name) == 1 &&
         std::strcmp(name, "tagRecObservation") == 0;
}

void ReadSeries(pqdif_handle h, pqdif_observation obs, int channel, int series,
                bool verify, ReadFigures& f) {
  double* values = nullptr;
  int count = 0;
  if (pqdif_observation_series_data(h, obs, channel, series, &values, &count) !=
      1) {
    return;
  }
  f.values += count;
  f.largestArrayBytes =
      std::max<int64_t>(f.largestArrayBytes, int64_t(count) * 8);
  f.sink += values[0] + values[count - 1];
  if (verify) {
    for (int k = 0; k < count; ++k) f.hash = HashValue(f.hash, values[k]);
  }
  pqdif_free_double_array(values);
}

void ReadObservation(pqdif_handle h, int index, bool verify, ReadFigures& f) {
  pqdif_observation obs = pqdif_request_observation(h, index);
  if (obs == nullptr) return;
  ++f.observations;
  int channels = 0;
  pqdif_observation_info(h, obs, nullptr, nullptr, 0, &channels);
  for (int c = 0; c < channels; ++c) {
    int seriesCount = 0;
    if (pqdif_observation_channel_info(h, obs, c, nullptr, 0, &seriesCount) !=
        1) {
      continue;
    }
    for (int s = 0; s < seriesCount; ++s) ReadSeries(h, obs, c, s, verify, f);
  }
  pqdif_release_observation(h, obs);
}

}  // namespace

ReadFigures ReadWithLibrary(const std::string& path, LibraryRun run) {
  const bool verify = run == LibraryRun::kVerify;
  ReadFigures f;
  f.hash = kHashSeed;
  int64_t bytes0 = 0, calls0 = 0, bytes1 = 0, calls1 = 0, bytes2 = 0,
          calls2 = 0;
  f.startKilobytes = PeakKilobytes();
  ReadCounters(&bytes0, &calls0);
  const double t0 = Seconds();
  pqdif_handle h = pqdif_create();
  if (h == nullptr) return f;
  f.ok = pqdif_open(h, path.c_str()) == 1;
  const double t1 = Seconds();
  ReadCounters(&bytes1, &calls1);
  const int records = pqdif_record_count(h);
  f.records = records;
  for (int i = 0; i < records && run != LibraryRun::kOpenOnly; ++i) {
    if (IsObservation(h, i)) ReadObservation(h, i, verify, f);
  }
  const double t2 = Seconds();
  ReadCounters(&bytes2, &calls2);
  pqdif_destroy(h);
  const double t3 = Seconds();
  f.openSeconds = t1 - t0;
  f.readSeconds = t2 - t1;
  f.closeSeconds = t3 - t2;
  f.openBytesRead = bytes1 - bytes0;
  f.openReadCalls = calls1 - calls0;
  f.readBytesRead = bytes2 - bytes1;
  return f;
}

}  // namespace bench
}  // namespace corvalt
