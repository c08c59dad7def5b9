// Test support for the tool's end-to-end tests: files shaped like those of
// the field, written by the project's own writer. A day of trend values
// (one observation per day of ten-minute minimum, average and maximum of
// two RMS voltages), an observation of harmonic channels that share one
// name and differ by group, and a waveform event with two sampling rates,
// a disturbance category, trigger channels, characteristics and base
// quantities.
#ifndef CORVALT_TOOL_TOOL_FIXTURES_H_
#define CORVALT_TOOL_TOOL_FIXTURES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "testing/field_identifiers.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace tool {
namespace fixtures {

// Identifier values as the field writes them.
using testfile::kAvg;
using testfile::kHarmonicGroup;
using testfile::kInstantaneous;
using testfile::kMax;
using testfile::kMin;
using testfile::kRms;
using testfile::kTimeValue;
using testfile::kValueLog;
// ID_DISTURB_1159_SHORTDUR_INSTANT_SAG
constexpr GUID kSag = GuidLiteral("dd56ef6a-7edd-11d2-b30a-00609789d193");

constexpr uint32_t kFirstDay = 44825;  // 2022-09-21 counted from 1899-12-30
constexpr int kTrendValues = 144;      // ten-minute values of a day
constexpr double kTrendStep = 600.0;

// The average of trend channel `channel` on day `day` at value k.
inline double TrendAverage(int channel, int day, int k) {
  return 230.0 + channel + day / 8.0 + k / 1024.0;
}

inline testfile::SeriesDefn Series(uint32_t units, const GUID& valueType,
                                   const GUID& characteristic,
                                   const std::string& name) {
  testfile::SeriesDefn s;
  s.quantityUnits = units;
  s.valueType = valueType;
  s.characteristic = characteristic;
  s.extra.push_back(testfile::Vector(tagValueTypeName, testfile::Text(name)));
  return s;
}

// A file as a field monitor writes one: record-level zlib, the data
// source, monitor settings, the observation.
inline testfile::FileLayout FieldLayout(const testfile::DataSource& source,
                                        const testfile::Observation& obs) {
  testfile::FileLayout layout;
  layout.container = testfile::ZlibContainer();
  layout.records = {testfile::DataSourceRecord(source),
                    testfile::MonitorSettingsRecord({}),
                    testfile::ObservationRecord(obs)};
  return layout;
}

// A day of trend values: observation "Basic Trend" with channels "Va RMS"
// (AN) and "Vb RMS" (BN), each with a seconds series and min, avg, max;
// `values` of them a day, ten-minute values by default.
inline testfile::FileLayout DailyTrendFile(int day, int values = kTrendValues) {
  testfile::DataSource source;
  const char* names[] = {"Va RMS", "Vb RMS"};
  const uint32_t phases[] = {ID_PHASE_AN, ID_PHASE_BN};
  for (int c = 0; c < 2; ++c) {
    testfile::ChannelDefn defn;
    defn.name = names[c];
    defn.phaseId = phases[c];
    defn.quantityType = kValueLog;
    defn.series = {Series(ID_QU_SECONDS, kTimeValue, kInstantaneous, "time"),
                   Series(ID_QU_VOLTS, kMin, kRms, "min"),
                   Series(ID_QU_VOLTS, kAvg, kRms, "avg"),
                   Series(ID_QU_VOLTS, kMax, kRms, "max")};
    source.channels.push_back(defn);
  }
  testfile::Observation obs;
  obs.name = std::string("Basic Trend");
  obs.startTime = TIMESTAMPPQDIF{kFirstDay + uint32_t(day), 0.0};
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_PERIODIC);
  for (int c = 0; c < 2; ++c) {
    testfile::ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    std::vector<double> time, low, mean, high;
    for (int k = 0; k < values; ++k) {
      time.push_back(k * (kTrendStep * kTrendValues / values));
      mean.push_back(TrendAverage(c, day, k));
      low.push_back(mean.back() - 1.0);
      high.push_back(mean.back() + 1.0);
    }
    for (const std::vector<double>* v : {&time, &low, &mean, &high}) {
      testfile::SeriesInstance s;
      s.values = testfile::Array(ID_PHYS_TYPE_REAL8, *v);
      channel.series.push_back(s);
    }
    obs.channels.push_back(channel);
  }
  return FieldLayout(source, obs);
}

// An observation of both trend channels with values at start + times[k]
// seconds of day `day` after the first, value k of channel c being base + 10 c
// + k.
inline testfile::Record TrendObservation(uint32_t day, double start,
                                         const std::vector<double>& times,
                                         double base) {
  testfile::Observation obs;
  obs.name = std::string("Basic Trend");
  obs.startTime = TIMESTAMPPQDIF{kFirstDay + day, start};
  for (int c = 0; c < 2; ++c) {
    testfile::ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    std::vector<double> mean;
    for (size_t k = 0; k < times.size(); ++k) {
      mean.push_back(base + 10.0 * c + double(k));
    }
    std::vector<double> low = mean, high = mean;
    for (double& v : low) v -= 0.5;
    for (double& v : high) v += 0.5;
    const std::vector<double>* columns[] = {&times, &low, &mean, &high};
    for (const std::vector<double>* v : columns) {
      testfile::SeriesInstance s;
      s.values = testfile::Array(ID_PHYS_TYPE_REAL8, *v);
      channel.series.push_back(s);
    }
    obs.channels.push_back(channel);
  }
  return testfile::ObservationRecord(obs);
}

// `count` times from `first`, `step` seconds apart.
inline std::vector<double> TrendTimes(double first, int count, double step) {
  std::vector<double> times;
  for (int k = 0; k < count; ++k) times.push_back(first + k * step);
  return times;
}

// A trend file of those observations, in that order.
inline testfile::FileLayout TrendFile(
    const std::vector<testfile::Record>& records) {
  testfile::FileLayout layout = DailyTrendFile(0);
  layout.records.resize(2);  // the data source and the settings
  layout.records.insert(layout.records.end(), records.begin(), records.end());
  return layout;
}

// Harmonic channels "Va HD" of groups 1 to `groups`, each with a seconds
// series and an average, then one channel "Va THD" without a group.
inline testfile::FileLayout HarmonicFile(int groups) {
  testfile::DataSource source;
  testfile::ChannelDefn hd;
  hd.name = "Va HD";
  hd.quantityType = kValueLog;
  hd.series = {Series(ID_QU_SECONDS, kTimeValue, kInstantaneous, "time"),
               Series(ID_QU_PERCENT, kAvg, kHarmonicGroup, "avg")};
  testfile::ChannelDefn thd = hd;
  thd.name = "Va THD";
  source.channels = {hd, thd};
  testfile::Observation obs;
  obs.startTime = TIMESTAMPPQDIF{kFirstDay, 0.0};
  for (int g = 0; g <= groups; ++g) {
    testfile::ChannelInstance channel;
    channel.defnIdx = g < groups ? 0u : 1u;
    if (g < groups) channel.groupId = testfile::Uns2(uint16_t(g + 1));
    testfile::SeriesInstance time, value;
    time.values = testfile::Array(ID_PHYS_TYPE_REAL8, {0.0, 600.0});
    value.values = testfile::Array(ID_PHYS_TYPE_REAL8, {100.0 / (g + 1), 1.0});
    channel.series = {time, value};
    obs.channels.push_back(channel);
  }
  testfile::FileLayout layout;
  layout.records = {testfile::DataSourceRecord(source),
                    testfile::ObservationRecord(obs)};
  return layout;
}

// Samples of the waveform event: `before` samples at 12800 S/s, then
// `after` at 6400 S/s (the recorder slows down after the trigger).
constexpr int kEventFast = 256;
constexpr int kEventSlow = 128;
constexpr double kEventScale = 0.0123456789;  // volts per count
constexpr double kEventOffset = -0.5;

inline int16_t EventCount(int channel, int k) {
  return int16_t((k * 37 + channel * 1111) % 60001 - 30000);
}

// A three-phase voltage sag recorded by a field monitor: INTEGER2 samples
// with scale and offset, an increment-coded time series of two rates
// shared by all channels, trigger on channel 1, category sag, magnitude
// and duration on the observation, direction on channel 1, base quantity
// on each value series.
inline testfile::FileLayout WaveformEventFile() {
  testfile::DataSource source;
  source.extra.push_back(
      testfile::Vector(tagNameDS, testfile::Text("Feeder 12, bay 3")));
  const char* names[] = {"Va", "Vb", "Vc"};
  for (int c = 0; c < 3; ++c) {
    testfile::ChannelDefn defn;
    defn.name = names[c];
    defn.phaseId = uint32_t(ID_PHASE_AN + c);
    testfile::SeriesDefn time =
        Series(ID_QU_SECONDS, kTimeValue, kInstantaneous, "time");
    time.storageMethod = uint32_t(ID_SERIES_METHOD_INCREMENT);
    testfile::SeriesDefn value =
        Series(ID_QU_VOLTS, ID_SERIES_VALUE_TYPE_VAL, kInstantaneous, "val");
    value.storageMethod = 3;
    defn.series = {time, value};
    source.channels.push_back(defn);
  }
  testfile::Observation obs;
  obs.name = std::string("Sag on Vb");
  obs.startTime = TIMESTAMPPQDIF{kFirstDay, 3600.25};
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  obs.triggerTime = TIMESTAMPPQDIF{kFirstDay, 3600.26};
  obs.channelTriggerIdx = std::vector<uint32_t>{1};
  obs.extra = {testfile::Scalar(tagDisturbanceCategoryID, testfile::Guid(kSag)),
               testfile::Scalar(tagCharactMagnitude, testfile::Real8(0.62)),
               testfile::Scalar(tagCharactDuration, testfile::Real8(0.045))};
  for (int c = 0; c < 3; ++c) {
    testfile::ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    channel.frequency = 60.0;
    testfile::SeriesInstance time;
    if (c == 0) {
      time.values =
          testfile::Array(ID_PHYS_TYPE_REAL8,
                          {2, kEventFast, 1.0 / 12800, kEventSlow, 1.0 / 6400});
    } else {
      time.shareChannelIdx = testfile::Uns4(0);
      time.shareSeriesIdx = testfile::Uns4(0);
    }
    std::vector<double> counts;
    for (int k = 0; k < kEventFast + kEventSlow; ++k) {
      counts.push_back(EventCount(c, k));
    }
    testfile::SeriesInstance value;
    value.values = testfile::Array(ID_PHYS_TYPE_INTEGER2, counts);
    value.scale = testfile::Real8(kEventScale);
    value.offset = testfile::Real8(kEventOffset);
    value.extra.push_back(
        testfile::Scalar(tagSeriesBaseQuantity, testfile::Real8(230.0)));
    channel.series = {time, value};
    if (c == 1) {
      channel.extra.push_back(
          testfile::Scalar(tagCharactDisturbDirection, testfile::Uns4(2)));
    }
    obs.channels.push_back(channel);
  }
  return FieldLayout(source, obs);
}

}  // namespace fixtures
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TOOL_FIXTURES_H_
