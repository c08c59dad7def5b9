// Deterministic benchmark inputs: every value comes from the observation
// and channel index through a fixed waveform table and a small LCG, so two
// runs write the same bytes.
#include "bench/bench_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "base/coding.h"
#include "bench/bench_cases.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace bench {

namespace {

using testfile::ChannelDefn;
using testfile::ChannelInstance;
using testfile::ChannelSetting;
using testfile::DataSource;
using testfile::FileLayout;
using testfile::MonitorSettings;
using testfile::Observation;
using testfile::SeriesDefn;
using testfile::SeriesInstance;

// 60 Hz sampled at 15,360 Hz: 256 samples per cycle.
constexpr int kSamplesPerCycle = 256;
// Used as its inverse, the step of the shared time series: about 65.1 microseconds, so 65,536
// samples span about 4.27 s.
constexpr double kSampleRate = 15360.0;
constexpr double kPi = 3.14159265358979323846;

// Unsigned arithmetic wraps modulo 2^32, so a seed gives the same sequence on each platform. The
// values depend on the order of the calls: one draw added or moved changes all that follow from
// the same generator.
class Lcg {
 public:
  // The multiplication sets neighbouring seeds far apart, as callers pass plain indexes; the added
  // 1 gives seed 0 a state of 1.
  explicit Lcg(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  // A small deviate in [-span, span].
  int Next(int span) {
    state_ = state_ * 1664525u + 1013904223u;
    // Takes the upper half of the state, because the low bits of such a generator repeat after
    // short periods. For span 6 the remainder by 13 is 0 to 12, which becomes -6 to 6.
    return int((state_ >> 16) % uint32_t(2 * span + 1)) - span;
  }

 private:
  uint32_t state_;
};

// Channels 0 to 5 are voltages, 6 to 11 currents.
bool IsVoltage(int channel) { return channel < kWaveformChannels / 2; }

// One cycle of a fundamental with a fifth harmonic, in counts.
std::vector<int> CycleTable(int channel) {
  std::vector<int> table(kSamplesPerCycle);
  // Channels 0, 1 and 2 lie 0, 120 and 240 degrees along, and channel 3 starts again at 0.
  const double phase = 2.0 * kPi * (channel % 3) / 3.0;
  // The amplitude must leave room for the harmonic and the noise in 16 bits: 23000 x 1.04 + 6 is
  // 23926, below 32767. Samples narrows without a check and relies on this.
  const double amplitude = IsVoltage(channel) ? 23000.0 : 12000.0;
  for (int k = 0; k < kSamplesPerCycle; ++k) {
    double a = 2.0 * kPi * k / kSamplesPerCycle + phase;
    table[size_t(k)] =
        int(std::lround(amplitude * (std::sin(a) + 0.04 * std::sin(5 * a))));
  }
  return table;
}

testfile::Value Samples(const std::vector<int>& cycle, int observation,
                        int channel) {
  // The seed differs for each pair of observation and channel: observation 2, channel 3 gives 2 x
  // 12 + 3 = 27.
  Lcg noise{uint32_t(observation * kWaveformChannels + channel)};
  testfile::Value v{ID_PHYS_TYPE_INTEGER2, {}};
  v.bytes.resize(size_t(kWaveformSamples) * 2);
  // Moves the start of the cycle per observation: number 7 starts at 259 % 256 = 3. As 37 is odd,
  // 256 observations in a row all start at different points.
  const int shift = (observation * 37) % kSamplesPerCycle;
  for (int k = 0; k < kWaveformSamples; ++k) {
    int s = cycle[size_t((k + shift) % kSamplesPerCycle)] + noise.Next(6);
    // Going through int16_t and uint16_t keeps the two's complement bits of negative samples.
    EncodeFixed16(&v.bytes[size_t(k) * 2], uint16_t(int16_t(s)));
  }
  return v;
}

DataSource WaveformSource() {
  DataSource source;
  for (int c = 0; c < kWaveformChannels; ++c) {
    ChannelDefn defn;
    defn.name = (IsVoltage(c) ? "V" : "I") + std::to_string(c);
    // Counts on the three phase IDs from ID_PHASE_AN upwards being consecutive.
    defn.phaseId = uint32_t(ID_PHASE_AN + c % 3);
    defn.quantityMeasured =
        uint32_t(IsVoltage(c) ? ID_QM_VOLTAGE : ID_QM_CURRENT);
    SeriesDefn time;
    time.quantityUnits = uint32_t(ID_QU_SECONDS);
    time.storageMethod = uint32_t(ID_SERIES_METHOD_INCREMENT);
    SeriesDefn samples;
    samples.quantityUnits = uint32_t(IsVoltage(c) ? ID_QU_VOLTS : ID_QU_AMPS);
    samples.storageMethod =
        uint32_t(ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED);
    // Time first, then samples: WaveformObservation must fill its series in this order, and the
    // shared time series is addressed by its index 0.
    defn.series = {time, samples};
    source.channels.push_back(defn);
  }
  return source;
}

// Calibration on, and one transformer for each of the first `channels`
// definitions, its ratio system side : monitor side as ratio(c) gives it.
template <typename Ratio>
MonitorSettings TransformerSettings(int channels, Ratio ratio) {
  MonitorSettings settings;
  settings.useCalibration = true;
  settings.useTransducer = true;
  for (int c = 0; c < channels; ++c) {
    ChannelSetting s;
    s.defnIdx = uint32_t(c);
    // ratio(c) must return a pair of doubles, system side first.
    const std::pair<double, double> sides = ratio(c);
    s.systemSideRatio = sides.first;
    s.monitorSideRatio = sides.second;
    settings.channels.push_back(s);
  }
  return settings;
}

// Potential and current transformers on every channel, calibration on.
MonitorSettings WaveformSettings() {
  // Both kinds come to 120 to 1: 14400 / 120 and 600 / 5.
  return TransformerSettings(kWaveformChannels, [](int c) {
    return IsVoltage(c) ? std::make_pair(14400.0, 120.0)
                        : std::make_pair(600.0, 5.0);
  });
}

// Needs one cycle table per channel, indexed by channel number.
Observation WaveformObservation(int index,
                                const std::vector<std::vector<int>>& cycles) {
  Observation o;
  o.name = "capture " + std::to_string(index);
  // Captures start a minute apart on one day; the last of 200 starts at 11,940 s, well inside it.
  o.startTime = TIMESTAMPPQDIF{45000u, 60.0 * index};
  for (int c = 0; c < kWaveformChannels; ++c) {
    ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    SeriesInstance time;
    if (c == 0) {
      // One pair: 65,536 points one sample period apart.
      time.values =
          testfile::Array(ID_PHYS_TYPE_REAL8,
                          {1.0, double(kWaveformSamples), 1.0 / kSampleRate});
    } else {
      // Points to channel 0, series 0 and stores no times here, so channel 0 must keep its time
      // series in first place.
      time.shareChannelIdx = testfile::Uns4(0);
      time.shareSeriesIdx = testfile::Uns4(0);
    }
    SeriesInstance samples;
    samples.values = Samples(cycles[size_t(c)], index, c);
    // Counts become physical values of ordinary size: 23000 x 0.01 + 0.5 is 230.5 V, and 12000 x
    // 0.001 - 0.02 is 11.98 A.
    samples.scale = testfile::Real8(IsVoltage(c) ? 0.01 : 0.001);
    samples.offset = testfile::Real8(IsVoltage(c) ? 0.5 : -0.02);
    channel.series = {time, samples};
    o.channels.push_back(channel);
  }
  return o;
}

DataSource TrendSource() {
  ChannelDefn defn;
  defn.name = "V RMS A";
  SeriesDefn time;
  time.quantityUnits = uint32_t(ID_QU_SECONDS);
  // Four definitions to match kTrendSeries; the last three keep their default fields.
  defn.series = {time, SeriesDefn{}, SeriesDefn{}, SeriesDefn{}};
  DataSource source;
  source.channels.push_back(defn);
  return source;
}

Observation TrendObservation(int index) {
  Observation o;
  o.name = "interval " + std::to_string(index);
  // 144 intervals of 600 s make a day, so index 150 falls on day 45001 at 3,600 s.
  o.startTime =
      TIMESTAMPPQDIF{45000u + uint32_t(index / 144), 600.0 * (index % 144)};
  ChannelInstance channel;
  Lcg lcg{uint32_t(index)};
  std::vector<std::vector<double>> series(kTrendSeries);
  for (int k = 0; k < kTrendValues; ++k) {
    double avg = 230.0 + 0.01 * lcg.Next(300);
    // Sixteen steps of 37.5 s fill the 600 s interval, so the times run on into the next
    // observation without a gap.
    series[0].push_back(600.0 * index + 37.5 * k);
    // The deviate is at most 0.4, so the minimum stays 0.1 to 0.9 below the average, and the
    // maximum as far above it. The minimum draws before the maximum, which fixes the bytes
    // written.
    series[1].push_back(avg - 0.5 - 0.01 * lcg.Next(40));
    series[2].push_back(avg);
    series[3].push_back(avg + 0.5 + 0.01 * lcg.Next(40));
  }
  for (const std::vector<double>& values : series) {
    SeriesInstance s;
    s.values = testfile::Array(ID_PHYS_TYPE_REAL8, values);
    channel.series.push_back(s);
  }
  o.channels.push_back(channel);
  return o;
}

// The shape of a meter's harmonic trend: many channels of four series,
// each with scale and offset; every channel times its intervals in an
// INTEGER4 series, a few hold minimum, average and maximum as REAL8, and
// the others store no values at all.
DataSource HarmonicTrendSource() {
  DataSource source;
  for (int c = 0; c < kHarmonicChannels; ++c) {
    ChannelDefn defn;
    // Three channels share each harmonic number: channel 0 is V0 H1 and channel 62 is V2 H21.
    defn.name = "V" + std::to_string(c % 3) + " H" + std::to_string(c / 3 + 1);
    defn.phaseId = uint32_t(ID_PHASE_AN + c % 3);
    SeriesDefn series;
    series.storageMethod =
        uint32_t(ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED);
    SeriesDefn time = series;
    time.quantityUnits = uint32_t(ID_QU_SECONDS);
    defn.series = {time, series, series, series};
    source.channels.push_back(defn);
  }
  return source;
}

Observation HarmonicTrendObservation(int index) {
  Observation o;
  o.name = "HRMS Trend";
  o.startTime = TIMESTAMPPQDIF{45000u + uint32_t(index), 0.0};
  Lcg lcg{uint32_t(index)};
  for (int c = 0; c < kHarmonicChannels; ++c) {
    ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    for (int s = 0; s < 4; ++s) {
      SeriesInstance series;
      // Series 0 counts in units of 10^-4 s, so its scale turns the integers into seconds; the
      // others are scaled by 1.
      series.scale = testfile::Real8(s == 0 ? 1e-4 : 1.0);
      series.offset = testfile::Real8(0.0);
      if (s == 0) {
        testfile::Value times{ID_PHYS_TYPE_INTEGER4, {}};
        times.bytes.resize(size_t(kHarmonicValues) * 4);
        for (int k = 0; k < kHarmonicValues; ++k) {
          // A step of 3,000,000 units is 300 s, and 288 steps make a day. The largest value,
          // 3,000,000 x 287 = 861,000,000, fits in 32 bits.
          EncodeSigned32(&times.bytes[size_t(k) * 4], 3000000 * k);
        }
        series.values = times;
      } else if (c < 3 && s == 1) {
        // Reached for series 1 of the first three channels. With the 63 time series that makes 66
        // series holding values out of 252.
        std::vector<double> values;
        for (int k = 0; k < kHarmonicValues; ++k) {
          values.push_back(12.0 + 0.01 * lcg.Next(300) + s);
        }
        series.values = testfile::Array(ID_PHYS_TYPE_REAL8, values);
      }
      channel.series.push_back(series);
    }
    o.channels.push_back(channel);
  }
  return o;
}

// The day files' channel definitions: one per single-channel trend, then
// one per channel of the harmonic observations.
constexpr int kDaySingleTrends = 28;
constexpr GUID kValueLogType =
    GuidLiteral("67f6af82-f753-11cf-9d89-0080c72e70a3");
constexpr GUID kTimeValueType =
    GuidLiteral("c690e862-f755-11cf-9d89-0080c72e70a3");
constexpr int kDayEmptyTrends = 3;
constexpr int kDayHarmonicTrends = 9;

DataSource DayTrendSource() {
  DataSource source;
  SeriesDefn scaled;
  scaled.storageMethod =
      uint32_t(ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED);
  SeriesDefn time = scaled;
  time.quantityUnits = uint32_t(ID_QU_SECONDS);
  time.valueType = kTimeValueType;
  const int single = kDaySingleTrends + kDayEmptyTrends;
  // Makes 31 + 9 x 63 = 598 definitions. DayTrendFile hands out definition indexes in this same
  // order, so the two have to change together.
  for (int c = 0; c < single + kDayHarmonicTrends * kDayHarmonicChannels; ++c) {
    ChannelDefn defn;
    // Numbering starts afresh after the single trends: definition 31 is H0 h1, and 94, which is 63
    // further on, is H1 h1.
    defn.name =
        c < single
            ? "Trend " + std::to_string(c)
            : "H" + std::to_string((c - single) / kDayHarmonicChannels) + " h" +
                  std::to_string((c - single) % kDayHarmonicChannels + 1);
    defn.phaseId = uint32_t(ID_PHASE_AN + c % 3);
    defn.quantityType = kValueLogType;
    defn.series = {time, scaled, scaled, scaled};
    source.channels.push_back(defn);
  }
  return source;
}

// Voltages measured directly, currents through 100 A : 5 A transformers.
MonitorSettings DayTrendSettings() {
  // Settings exist for the first six definitions alone; the 120 : 120 pairs amount to a ratio of
  // 1.
  return TransformerSettings(6, [](int c) {
    return c < 3 ? std::make_pair(120.0, 120.0) : std::make_pair(100.0, 5.0);
  });
}

// A channel of n values a step apart: its INTEGER4 time series (in units
// of 10^-4 s) and, when `levels`, minimum, average and maximum around a
// level that drifts in tenths.
ChannelInstance DayChannel(uint32_t defnIdx, int n, int step, bool levels,
                           Lcg& lcg) {
  // Draws from the caller's generator once per value when levels is set and not at all otherwise,
  // so the order in which a day's channels are built decides their values.
  ChannelInstance channel;
  channel.defnIdx = defnIdx;
  SeriesInstance time;
  time.scale = testfile::Real8(1e-4);
  time.offset = testfile::Real8(0.0);
  testfile::Value times{ID_PHYS_TYPE_INTEGER4, {}};
  times.bytes.resize(size_t(n) * 4);
  for (int k = 0; k < n; ++k) {
    // The product is computed in int and must stay below 2^31. Both callers cover one day: 600 x
    // 10000 x 143 is 858,000,000 and 30 x 10000 x 2879 is 863,700,000.
    EncodeSigned32(&times.bytes[size_t(k) * 4], step * 10000 * k);
  }
  time.values = times;
  channel.series.push_back(time);
  double level = 230.0;
  std::vector<double> low, mean, high;
  // Without levels the loop does not run and the three vectors stay empty.
  for (int k = 0; levels && k < n; ++k) {
    level += 0.1 * lcg.Next(2);
    mean.push_back(level);
    low.push_back(level - 0.5);
    high.push_back(level + 0.5);
  }
  for (const std::vector<double>* v : {&low, &mean, &high}) {
    SeriesInstance s;
    s.scale = testfile::Real8(1.0);
    s.offset = testfile::Real8(0.0);
    // The three series are added either way, with scale and offset, so the channel keeps four
    // series as its definition does; without levels they just carry no values.
    if (levels) s.values = testfile::Array(ID_PHYS_TYPE_REAL8, *v);
    channel.series.push_back(s);
  }
  return channel;
}

Observation DayObservation(int day, const char* name) {
  Observation o;
  o.name = std::string(name);
  // All observations of a day start at second 0 of it, and consecutive day files at consecutive
  // days.
  o.startTime = TIMESTAMPPQDIF{44823u + uint32_t(day), 0.0};
  o.triggerMethod = uint32_t(ID_TRIGGER_METH_PERIODIC);
  return o;
}

bool Exists(const std::string& path) {
  struct stat st;
  // Any kind of entry counts, directories included; for a link it is the target that must exist.
  return stat(path.c_str(), &st) == 0;
}

// The description of a generated case's file; false for a case that
// reads a file of its own.
bool GeneratedLayout(const std::string& caseName, FileLayout* layout) {
  if (caseName == "waveform-zlib") {
    *layout = WaveformFile(kWaveformObservations, true);
  } else if (caseName == "waveform-plain") {
    *layout = WaveformFile(kWaveformObservations, false);
  } else if (caseName == "trend-10k") {
    *layout = TrendFile(10000);
  } else if (caseName == "trend-100k") {
    *layout = TrendFile(100000);
  } else if (caseName == "trend-hrms") {
    *layout = HarmonicTrendFile(kHarmonicObservations);
  } else {
    // The real recording and the two directory cases end here, with the layout left untouched.
    return false;
  }
  return true;
}

}  // namespace

// Builds one day: the definitions, the settings, then 28 + 3 + 9 = 40 observations. One generator
// seeded with the day runs through all of them, so days differ from each other but each can be
// rebuilt alone.
FileLayout DayTrendFile(int day) {
  FileLayout layout;
  layout.container = testfile::ZlibContainer();
  layout.records.push_back(testfile::DataSourceRecord(DayTrendSource()));
  layout.records.push_back(testfile::MonitorSettingsRecord(DayTrendSettings()));
  Lcg lcg{uint32_t(day)};
  // Runs on through both loops without a reset, so the harmonic channels begin at definition 31.
  uint32_t defn = 0;
  for (int t = 0; t < kDaySingleTrends + kDayEmptyTrends; ++t, ++defn) {
    Observation o = DayObservation(day, "Basic Trend");
    o.channels.push_back(
        DayChannel(defn, kDayTrendValues, 600, t < kDaySingleTrends, lcg));
    // DayChannel always stores times; dropping them here leaves the last three single trends with
    // no values in any series.
    if (t >= kDaySingleTrends) o.channels.back().series[0].values.reset();
    layout.records.push_back(testfile::ObservationRecord(o));
  }
  for (int h = 0; h < kDayHarmonicTrends; ++h) {
    Observation o = DayObservation(day, "HRMS Trend");
    for (int c = 0; c < kDayHarmonicChannels; ++c, ++defn) {
      o.channels.push_back(
          DayChannel(defn, kDayHarmonicValues, 30, c == 0, lcg));
    }
    layout.records.push_back(testfile::ObservationRecord(o));
  }
  return layout;
}

FileLayout WaveformFile(int observations, bool compressed) {
  // One set of cycle tables serves all observations, which differ by their shift and noise.
  std::vector<std::vector<int>> cycles;
  for (int c = 0; c < kWaveformChannels; ++c) cycles.push_back(CycleTable(c));
  FileLayout layout;
  // The flag changes the container and nothing else, so the plain and the compressed case hold the
  // same records and values.
  layout.container =
      compressed ? testfile::ZlibContainer() : testfile::Container{};
  layout.records.push_back(testfile::DataSourceRecord(WaveformSource()));
  layout.records.push_back(testfile::MonitorSettingsRecord(WaveformSettings()));
  for (int i = 0; i < observations; ++i) {
    layout.records.push_back(
        testfile::ObservationRecord(WaveformObservation(i, cycles)));
  }
  return layout;
}

// Each observation depends on its index alone, so the 10,000 of the small case are also the first
// 10,000 of the large one, which keeps the two comparable for scaling.
FileLayout TrendFile(int observations) {
  FileLayout layout;
  layout.container = testfile::ZlibContainer();
  layout.records.push_back(testfile::DataSourceRecord(TrendSource()));
  MonitorSettings settings;
  settings.useCalibration = true;
  // A default setting for the single channel, with calibration on and no transformer ratio given.
  settings.channels.push_back(ChannelSetting{});
  layout.records.push_back(testfile::MonitorSettingsRecord(settings));
  for (int i = 0; i < observations; ++i) {
    layout.records.push_back(testfile::ObservationRecord(TrendObservation(i)));
  }
  return layout;
}

// Unlike the other layouts this one has no monitor settings record: observations follow the
// definitions directly.
FileLayout HarmonicTrendFile(int observations) {
  FileLayout layout;
  layout.container = testfile::ZlibContainer();
  layout.records.push_back(testfile::DataSourceRecord(HarmonicTrendSource()));
  for (int i = 0; i < observations; ++i) {
    layout.records.push_back(
        testfile::ObservationRecord(HarmonicTrendObservation(i)));
  }
  return layout;
}

namespace {

// Writes a layout under a temporary name first, so that a run cut short
// leaves no half file that a later run would take for a finished one.
bool WriteWhole(const FileLayout& layout, const std::string& path) {
  std::fprintf(stderr, "writing %s\n", path.c_str());
  // Stays in the same directory as the target, because rename cannot move a file across file
  // systems.
  const std::string partial = path + ".partial";
  return testfile::WriteFile(layout, partial) &&
         std::rename(partial.c_str(), path.c_str()) == 0;
}

// The days of days-13, and real-13's links to the real recording.
bool WriteManyFiles(const std::string& dir) {
  const std::string days = dir + "/days-13";
  // The result is not looked at: the directory may be there from an earlier run, and if it could
  // not be made, writing the first day into it fails and is reported.
  mkdir(days.c_str(), 0755);
  for (int day = 0; day < kDayFiles; ++day) {
    char name[32];
    std::snprintf(name, sizeof name, "/day-%02d.pqd", day + 1);
    // Names count from 1, so day 0 becomes day-01.pqd. Files present already are kept, which lets
    // a broken-off run go on where it stopped.
    if (!Exists(days + name) && !WriteWhole(DayTrendFile(day), days + name)) {
      return false;
    }
  }
  // Without the real recording there is nothing to link to; real-13 is then not made, and that
  // counts as success.
  if (!Exists(RealRecordingPath())) return true;
  const std::string real = dir + "/real-13";
  mkdir(real.c_str(), 0755);
  for (int day = 0; day < kDayFiles; ++day) {
    char name[32];
    std::snprintf(name, sizeof name, "/day-%02d.pqd", day + 1);
    // Thirteen links to one file, so the case opens 13 paths without storing 13 copies.
    if (!Exists(real + name) &&
        symlink(RealRecordingPath().c_str(), (real + name).c_str()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Writes the single-file cases first and the two directories last, stopping at the first failure;
// files finished by then stay.
bool WriteInputs(const std::string& dir) {
  for (const BenchCase& c : AllCases()) {
    const std::string path = CasePath(c, dir);
    FileLayout layout;
    // Existence is tested first, so no layout is built for a file already there. Such a file is
    // kept whatever it holds: after a change to a generator the old files must be deleted for the
    // change to show.
    if (Exists(path) || !GeneratedLayout(c.name, &layout)) continue;
    if (!WriteWhole(layout, path)) return false;
  }
  return WriteManyFiles(dir);
}

}  // namespace bench
}  // namespace corvalt
