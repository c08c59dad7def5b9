// Reads a FileReader as ReadAsHost reads a handle.
#include "testing/reader_read.h"

#include <algorithm>

namespace corvalt {
namespace testfile {

namespace {

using reader::ObservationReader;

// Drives a FileReader through its records, observations, channels and series, and tallies the
// outcome in a HostReport. ReadRecords starts the walk, and each level calls the next with indexes
// from -1 up to one past the last, so refusals are exercised as well as answers. Count adds the
// successful info calls to the report that the whole walk shares.
class ReaderRead {
 public:
  ReaderRead(reader::FileReader& file, const HostReadOptions& options,
             HostReport& report)
      : file_(file), options_(options), report_(report) {}

  void ReadRecords() {
    report_.records = file_.RecordCount();
    // The cap limits the walk, while the report keeps the full record count. With 10 records and a
    // cap of 4, indexes -1 to 4 are visited.
    const int count = std::min(report_.records, options_.maxRecords);
    for (int i = -1; i <= count; ++i) {
      reader::RecordInfo record;
      // The result is left out of the tally, and the observation is requested whatever it was.
      file_.Record(i, record);
      ReadObservation(i);
    }
    file_.CheckIntegrity();
  }

 private:
  void Count(bool ok) {
    if (ok) ++report_.infoCalls;
  }

  void ReadObservation(int index) {
    std::unique_ptr<ObservationReader> obs = file_.RequestObservation(index);
    if (obs == nullptr) return;
    ++report_.observations;
    reader::ObservationInfo info;
    const bool described = obs->Info(info);
    // pqdif_observation_info is called twice.
    Count(described);
    Count(described);
    reader::TriggerInfo trigger;
    Count(obs->Trigger(trigger));
    // An observation that cannot be described still has channels -1 and 0 tried.
    const int channels = described ? info.channelCount : 0;
    const int last = std::min(channels, options_.maxChannels);
    for (int c = -1; c <= last; ++c) ReadChannel(*obs, c);
    // The same index is requested again while the first reader is still alive, so two readers of
    // one observation exist side by side.
    std::unique_ptr<ObservationReader> again = file_.RequestObservation(index);
    if (again != nullptr) Count(again->Info(info));
  }

  void ReadChannel(ObservationReader& obs, int c) {
    reader::ChannelInfo info;
    const bool described = obs.Channel(c, info);
    // Both channel info functions.
    Count(described);
    Count(described);
    // Without channel info the series count is taken as 1, so series -1, 0 and 1 are tried if the
    // cap allows.
    const int seriesToVisit = described ? info.seriesCount : 1;
    double frequency = 0.0;
    Count(obs.ChannelFrequency(c, frequency));
    int group = 0;
    Count(obs.ChannelGroupId(c, group));
    int definition = 0;
    obs.ChannelDefinitionIndex(c, definition);
    const int last = std::min(seriesToVisit, options_.maxSeries);
    for (int s = -1; s <= last; ++s) ReadSeries(obs, c, s);
  }

  void ReadSeries(ObservationReader& obs, int c, int s) {
    reader::SeriesInfo info;
    const bool described = obs.Series(c, s, info);
    // Both series info functions.
    Count(described);
    Count(described);
    // This result, the definition and the source are asked for but not tallied.
    obs.Encoding(c, s);
    reader::SeriesDefinition definition;
    obs.Definition(c, s, definition);
    obs.Source(c, s);
    const reader::SeriesValues values = obs.Values(c, s);
    if (values.outcome != SeriesOutcome::kValues) return;
    ++report_.seriesDecoded;
    report_.valuesDecoded += values.count;
    // Every value is read, so that a short array shows under the sanitizers.
    volatile double sum = 0.0;
    // The volatile sum keeps the compiler from dropping these reads.
    for (int k = 0; k < values.count; ++k) sum = sum + values.values[k];
  }

  reader::FileReader& file_;
  const HostReadOptions& options_;
  HostReport& report_;
};

}  // namespace

HostReport ReadThroughReader(reader::FileReader& file,
                             const HostReadOptions& options) {
  HostReport report;
  ReaderRead(file, options, report).ReadRecords();
  return report;
}

}  // namespace testfile
}  // namespace corvalt
