// Deterministic benchmark inputs: every value comes from the observation
// and channel index through a fixed waveform table and a small LCG, so two
// runs write the same bytes.
#include "bench/bench_inputs.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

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
constexpr double kSampleRate = 15360.0;
constexpr double kPi = 3.14159265358979323846;

class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  // A small deviate in [-span, span].
  int Next(int span) {
    state_ = state_ * 1664525u + 1013904223u;
    return int((state_ >> 16) % uint32_t(2 * span + 1)) - span;
  }

 private:
  uint32_t state_;
};

bool IsVoltage(int channel) { return channel < kWaveformChannels / 2; }

// One cycle of a fundamental with a fifth harmonic, in counts.
std::vector<int> CycleTable(int channel) {
  std::vector<int> table(kSamplesPerCycle);
  const double phase = 2.0 * kPi * (channel % 3) / 3.0;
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
  Lcg noise{uint32_t(observation * kWaveformChannels + channel)};
  testfile::Value v{ID_PHYS_TYPE_INTEGER2, {}};
  v.bytes.resize(size_t(kWaveformSamples) * 2);
  const int shift = (observation * 37) % kSamplesPerCycle;
  for (int k = 0; k < kWaveformSamples; ++k) {
    int s = cycle[size_t((k + shift) % kSamplesPerCycle)] + noise.Next(6);
    EncodeFixed16(&v.bytes[size_t(k) * 2], uint16_t(int16_t(s)));
  }
  return v;
}

DataSource WaveformSource() {
  DataSource source;
  for (int c = 0; c < kWaveformChannels; ++c) {
    ChannelDefn defn;
    defn.name = (IsVoltage(c) ? "V" : "I") + std::to_string(c);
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
    defn.series = {time, samples};
    source.channels.push_back(defn);
  }
  return source;
}

// Potential and current transformers on every channel, calibration on.
MonitorSettings WaveformSettings() {
  MonitorSettings settings;
  settings.useCalibration = true;
  settings.useTransducer = true;
  for (int c = 0; c < kWaveformChannels; ++c) {
    ChannelSetting s;
    s.defnIdx = uint32_t(c);
    s.systemSideRatio = IsVoltage(c) ? 14400.0 : 600.0;
    s.monitorSideRatio = IsVoltage(c) ? 120.0 : 5.0;
    settings.channels.push_back(s);
  }
  return settings;
}

Observation WaveformObservation(int index,
                                const std::vector<std::vector<int>>& cycles) {
  Observation o;
  o.name = "capture " + std::to_string(index);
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
      time.shareChannelIdx = testfile::Uns4(0);
      time.shareSeriesIdx = testfile::Uns4(0);
    }
    SeriesInstance samples;
    samples.values = Samples(cycles[size_t(c)], index, c);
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
  defn.series = {time, SeriesDefn{}, SeriesDefn{}, SeriesDefn{}};
  DataSource source;
  source.channels.push_back(defn);
  return source;
}

Observation TrendObservation(int index) {
  Observation o;
  o.name = "interval " + std::to_string(index);
  o.startTime =
      TIMESTAMPPQDIF{45000u + uint32_t(index / 144), 600.0 * (index % 144)};
  ChannelInstance channel;
  Lcg lcg{uint32_t(index)};
  std::vector<std::vector<double>> series(kTrendSeries);
  for (int k = 0; k < kTrendValues; ++k) {
    double avg = 230.0 + 0.01 * lcg.Next(300);
    series[0].push_back(600.0 * index + 37.5 * k);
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
      series.scale = testfile::Real8(s == 0 ? 1e-4 : 1.0);
      series.offset = testfile::Real8(0.0);
      if (s == 0) {
        testfile::Value times{ID_PHYS_TYPE_INTEGER4, {}};
        times.bytes.resize(size_t(kHarmonicValues) * 4);
        for (int k = 0; k < kHarmonicValues; ++k) {
          EncodeSigned32(&times.bytes[size_t(k) * 4], 3000000 * k);
        }
        series.values = times;
      } else if (c < 3 && s == 1) {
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

bool Exists(const std::string& path) {
  struct stat st;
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
    return false;
  }
  return true;
}

}  // namespace

FileLayout WaveformFile(int observations, bool compressed) {
  std::vector<std::vector<int>> cycles;
  for (int c = 0; c < kWaveformChannels; ++c) cycles.push_back(CycleTable(c));
  FileLayout layout;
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

FileLayout TrendFile(int observations) {
  FileLayout layout;
  layout.container = testfile::ZlibContainer();
  layout.records.push_back(testfile::DataSourceRecord(TrendSource()));
  MonitorSettings settings;
  settings.useCalibration = true;
  settings.channels.push_back(ChannelSetting{});
  layout.records.push_back(testfile::MonitorSettingsRecord(settings));
  for (int i = 0; i < observations; ++i) {
    layout.records.push_back(testfile::ObservationRecord(TrendObservation(i)));
  }
  return layout;
}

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

bool WriteInputs(const std::string& dir) {
  for (const BenchCase& c : AllCases()) {
    const std::string path = CasePath(c, dir);
    FileLayout layout;
    if (Exists(path) || !GeneratedLayout(c.name, &layout)) continue;
    std::fprintf(stderr, "writing %s\n", path.c_str());
    // Written under a temporary name first, so a run cut short leaves no
    // half file that a later run would take for a finished one.
    const std::string partial = path + ".partial";
    if (!testfile::WriteFile(layout, partial) ||
        std::rename(partial.c_str(), path.c_str()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace bench
}  // namespace corvalt
