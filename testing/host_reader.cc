// Reads a handle through the exported functions, as a host program would.
#include "testing/host_reader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace corvalt {
namespace testfile {

namespace {

// Walks a handle from records to observations, channels and series, calling the exported functions
// at each level and tallying results in a HostReport. ReadAsHost runs one Reader, whose loops go
// from -1 up to and including the count. A failed description does not stop the walk, but without
// an observation or a value array there is nothing further to read below it. With digest on, Note
// also keeps the outcomes as text in call order, so that two reads can be compared.
constexpr int kTextSize = 256;

class Reader {
 public:
  Reader(pqdif_handle h, const HostReadOptions& options, HostReport& report)
      : h_(h), options_(options), report_(report) {}

  void ReadRecords() {
    report_.records = pqdif_record_count(h_);
    Note("records %d\n", report_.records);
    // With 5 records and maxRecords 2 the loop visits -1, 0, 1 and 2, so the index past the list
    // is reached only when the cap does not cut it short.
    const int count = std::min(report_.records, options_.maxRecords);
    // One index before and one past the list exercise the range checks.
    for (int i = -1; i <= count; ++i) {
      char tag[40] = "";
      char name[64] = "";
      int ok = pqdif_record_info(h_, i, tag, sizeof tag, name, sizeof name);
      Note("record %d %d %s %s\n", i, ok, tag, name);
      // A two-byte tag buffer and a null name put the short and absent output cases through the
      // call; the result is not recorded.
      char cut[2] = "";
      pqdif_record_info(h_, i, cut, sizeof cut, nullptr, 0);
      ReadObservation(i);
    }
  }

 private:
  // The format positions are 2 and 3 because the hidden this is argument 1. A line too long for
  // the buffer is cut, and its newline is lost with it.
  __attribute__((format(printf, 2, 3))) void Note(const char* format, ...) {
    if (!options_.digest) return;
    char line[kTextSize * 3];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    report_.digest += line;
  }

  void Count(int ok) {
    if (ok == 1) ++report_.infoCalls;
  }

  void ReadObservation(int index) {
    pqdif_observation obs = pqdif_request_observation(h_, index);
    if (obs == nullptr) return;
    ++report_.observations;
    double start = 0.0;
    char name[kTextSize] = "";
    int channels = 0;
    int ok =
        pqdif_observation_info(h_, obs, &start, name, sizeof name, &channels);
    Count(ok);
    Note("observation %d %d %.17g %s %d\n", index, ok, start, name, channels);
    Count(pqdif_observation_info(h_, obs, nullptr, nullptr, 0, nullptr));
    int method = 0;
    double triggered = 0.0;
    ok = pqdif_observation_trigger_info(h_, obs, &method, &triggered);
    Count(ok);
    Note("trigger %d %d %.17g\n", ok, method, triggered);
    const int last = std::min(channels, options_.maxChannels);
    // With 0 channels this still asks for -1 and 0.
    for (int c = -1; c <= last; ++c) ReadChannel(obs, c);
    // A second object over the same record is independent of the first.
    pqdif_observation again = pqdif_request_observation(h_, index);
    if (again != nullptr) {
      Count(pqdif_observation_info(h_, again, nullptr, nullptr, 0, nullptr));
      // The release is an argument of Note, so it happens with the digest off too; moving it
      // behind the digest check would leave the observation unreleased.
      Note("released %d\n", pqdif_release_observation(h_, again));
    }
    Note("released %d\n", pqdif_release_observation(h_, obs));
    // Asks for the answer to a second release of the same pointer, so it has to come after all
    // other uses of obs.
    Note("released again %d\n", pqdif_release_observation(h_, obs));
  }

  void ReadChannel(pqdif_observation obs, int c) {
    char name[kTextSize] = "";
    char quantityType[40] = "";
    int series = 0, phase = 0, measured = 0;
    int ok =
        pqdif_observation_channel_info(h_, obs, c, name, sizeof name, &series);
    Count(ok);
    // A channel that cannot be described still has series to ask for.
    const int seriesToVisit = ok == 1 ? series : 1;
    Note("channel %d %d %s %d\n", c, ok, name, series);
    // Writes name and series again, which is why the number of series to visit was fixed from the
    // first call.
    ok = pqdif_observation_channel_info_ex(h_, obs, c, name, sizeof name,
                                           &series, &phase, quantityType,
                                           sizeof quantityType, &measured);
    Count(ok);
    Note("channel ex %d %d %s %d %d %s %d\n", c, ok, name, series, phase,
         quantityType, measured);
    double frequency = 0.0;
    ok = pqdif_observation_channel_freq(h_, obs, c, &frequency);
    Count(ok);
    Note("frequency %d %.17g\n", ok, frequency);
    int group = 0;
    ok = pqdif_observation_channel_group_id(h_, obs, c, &group);
    Count(ok);
    Note("group %d %d\n", ok, group);
    const int last = std::min(seriesToVisit, options_.maxSeries);
    for (int s = -1; s <= last; ++s) ReadSeries(obs, c, s);
  }

  void ReadSeries(pqdif_observation obs, int c, int s) {
    int units = 0, physical = 0;
    double scale = 0.0, offset = 0.0;
    char characteristic[40] = "", valueType[40] = "";
    int ok = pqdif_observation_series_info(
        h_, obs, c, s, &units, characteristic, sizeof characteristic, valueType,
        sizeof valueType);
    Count(ok);
    Note("series %d %d %d %d %s %s\n", c, s, ok, units, characteristic,
         valueType);
    ok = pqdif_observation_series_info_ex(
        h_, obs, c, s, &units, characteristic, sizeof characteristic, valueType,
        sizeof valueType, &physical, &scale, &offset);
    Count(ok);
    Note("series ex %d %d %.17g %.17g\n", ok, physical, scale, offset);
    double* values = nullptr;
    int count = 0;
    ok = pqdif_observation_series_data(h_, obs, c, s, &values, &count);
    // count is used only after a successful call, so whatever a failed one left there stays out of
    // the digest.
    Note("data %d %d\n", ok, ok == 1 ? count : 0);
    if (ok != 1) return;
    ++report_.seriesDecoded;
    report_.valuesDecoded += count;
    // Every value is read, so that a short array shows under the sanitizers.
    volatile double sum = 0.0;
    // Kept apart from the digest loop so that the values are read without a digest too; volatile
    // stops the compiler from dropping the reads.
    for (int k = 0; k < count; ++k) sum = sum + values[k];
    if (options_.digest) {
      for (int k = 0; k < count; ++k) Note("%.17g\n", values[k]);
    }
    // Each array from a successful call is given back here, even one with count 0, and only after
    // the last read of it.
    pqdif_free_double_array(values);
  }

  pqdif_handle h_;
  const HostReadOptions& options_;
  HostReport& report_;
};

}  // namespace

HostReport ReadAsHost(pqdif_handle h, const HostReadOptions& options) {
  HostReport report;
  Reader(h, options, report).ReadRecords();
  return report;
}

}  // namespace testfile
}  // namespace corvalt
