// The library side of the benchmark: open, then request every observation,
// fetch every series of every channel, free the arrays and release.
#include "bench/library_reader.h"

#include <algorithm>
#include <cstring>

#include "api/corvalt.h"

namespace corvalt {
namespace bench {

namespace {

// Drives the exported functions through three timed phases: create and open, read, destroy.
// ReadWithLibrary picks the records named as observations, ReadObservation holds one observation
// at a time and visits its channels and series in index order, and ReadSeries adds each array to
// the shared figures before freeing it. That order matters under kVerify, because one hash is
// chained through all the values.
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
  // Eight bytes a double, widened before the product: 300,000,000 values give 2,400,000,000 bytes,
  // more than a 32-bit int holds.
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
      // A refused channel costs only its own series; the loop goes on with the next.
      continue;
    }
    for (int s = 0; s < seriesCount; ++s) ReadSeries(h, obs, c, s, verify, f);
  }
  pqdif_release_observation(h, obs);
}

}  // namespace

ReadFigures ReadWithLibrary(const std::string& path, LibraryRun run) {
  const bool verify = run == LibraryRun::kVerify;
  ReadFigures f = StartFigures();
  PhaseClock clock;
  pqdif_handle h = pqdif_create();
  if (h == nullptr) return f;
  f.ok = pqdif_open(h, path.c_str()) == 1;
  clock.Opened();
  const int records = pqdif_record_count(h);
  f.records = records;
  for (int i = 0; i < records && run != LibraryRun::kOpenOnly; ++i) {
    if (IsObservation(h, i)) ReadObservation(h, i, verify, f);
  }
  clock.ReadDone();
  // Destroyed before Closed takes its time, so that freeing the handle counts in the close phase.
  pqdif_destroy(h);
  clock.Closed(&f);
  return f;
}

}  // namespace bench
}  // namespace corvalt
