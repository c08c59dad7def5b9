// Writes examples/sample.pqd, the recording bundled with corvalt: a
// container asking for record-level zlib, a data source, monitor settings
// with transducer ratios, a three-phase voltage and current waveform event
// and an RMS trend. Everything is computed from fixed numbers (no clock, no
// randomness), so every run writes the same bytes.
//
//   make_sample [OUTPUT]     (default: examples/sample.pqd)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tags/tag_ids.h"
#include "testing/file_builder.h"

namespace {

using namespace corvalt;
using namespace corvalt::testfile;

// 2024-03-14 in the day count of writers in the field (from 1899-12-30).
constexpr uint32_t kDay = 45365;
constexpr double kSystemFrequency = 50.0;
// 128 samples per 50 Hz cycle, three cycles.
constexpr double kSampleRate = 6400.0;
constexpr int kSamples = 384;
// A 400 V low-voltage feeder: 230 V RMS (325.27 V peak) per phase; a load
// of 250 A RMS at a lagging power factor.
constexpr double kPhaseVoltsPeak = 325.27;
constexpr double kAmpsPeak = 353.55;
constexpr double kCurrentLagDegrees = 25.0;
// The sag on phase A: 60 % of nominal from the second cycle on.
constexpr int kSagStart = 128;
constexpr double kSagDepth = 0.6;
// The voltages are measured directly; the currents through 400 A : 1 A
// current transformers, whose ratio the reader applies (monitor side over
// system side) to every series of their channels. The shared time base
// therefore lives in a voltage channel, which has no transducer.
constexpr double kCtSystem = 400.0;
constexpr double kCtMonitor = 1.0;
// Engineering units per stored count (the current's after the ratio) and
// offsets: binary fractions, so that the decoded values are exact.
constexpr double kVoltsPerCount = 1.0 / 64;
constexpr double kAmpsPerCount = 1.0 / 32;
constexpr double kVoltsOffset = -1.0 / 16;
constexpr double kAmpsOffset = 1.0 / 64;
// One hour of one-minute RMS values.
constexpr int kTrendIntervals = 60;
constexpr double kTrendStart = 9 * 3600.0;  // 09:00:00
constexpr int kSagMinute = 26;              // the event at 09:26:53

TIMESTAMPPQDIF At(double seconds) {
  TIMESTAMPPQDIF t;
  t.day = kDay;
  t.sec = seconds;
  return t;
}

// A series definition named by its value type text. Only the value type
// and quantity type identifiers whose values the library knows are stored;
// the others are left out, and the names tell the series apart.
SeriesDefn Series(uint32_t units, const char* valueTypeName,
                  uint32_t storageMethod) {
  SeriesDefn s;
  s.quantityUnits = units;
  s.valueType = std::nullopt;
  if (std::string(valueTypeName) == "val")
    s.valueType = ID_SERIES_VALUE_TYPE_VAL;
  s.storageMethod = storageMethod;
  s.extra = {Vector(tagValueTypeName, Text(valueTypeName))};
  return s;
}

ChannelDefn WaveformChannel(const char* name, uint32_t phase, uint32_t measured,
                            uint32_t units) {
  ChannelDefn c;
  c.name = name;
  c.phaseId = phase;
  c.quantityType = ID_QT_WAVEFORM;
  c.quantityMeasured = measured;
  c.series = {
      Series(ID_QU_SECONDS, "time", ID_SERIES_METHOD_INCREMENT),
      Series(units, "val", ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED)};
  return c;
}

ChannelDefn TrendChannel(const char* name, uint32_t phase) {
  ChannelDefn c;
  c.name = name;
  c.phaseId = phase;
  c.quantityType = std::nullopt;
  c.quantityMeasured = ID_QM_VOLTAGE;
  c.series = {Series(ID_QU_SECONDS, "time", ID_SERIES_METHOD_VALUES),
              Series(ID_QU_VOLTS, "min", ID_SERIES_METHOD_VALUES),
              Series(ID_QU_VOLTS, "avg", ID_SERIES_METHOD_VALUES),
              Series(ID_QU_VOLTS, "max", ID_SERIES_METHOD_VALUES)};
  return c;
}

// Channel definitions 0 to 5 are the waveform channels, 6 to 8 the trend.
DataSource SampleDataSource() {
  DataSource ds;
  ds.channels = {
      WaveformChannel("Va", ID_PHASE_AN, ID_QM_VOLTAGE, ID_QU_VOLTS),
      WaveformChannel("Vb", ID_PHASE_BN, ID_QM_VOLTAGE, ID_QU_VOLTS),
      WaveformChannel("Vc", ID_PHASE_CN, ID_QM_VOLTAGE, ID_QU_VOLTS),
      WaveformChannel("Ia", ID_PHASE_AN, ID_QM_CURRENT, ID_QU_AMPS),
      WaveformChannel("Ib", ID_PHASE_BN, ID_QM_CURRENT, ID_QU_AMPS),
      WaveformChannel("Ic", ID_PHASE_CN, ID_QM_CURRENT, ID_QU_AMPS),
      TrendChannel("Va RMS", ID_PHASE_AN),
      TrendChannel("Vb RMS", ID_PHASE_BN),
      TrendChannel("Vc RMS", ID_PHASE_CN),
  };
  ds.extra = {
      Vector(tagNameDS, Text("Feeder 7 substation monitor")),
      Vector(tagLocationDS, Text("400 V switchboard, feeder 7")),
      Scalar(tagEffective, Time(At(0.0))),
  };
  return ds;
}

MonitorSettings SampleMonitorSettings() {
  MonitorSettings ms;
  ms.effective = At(0.0);
  ms.installed = TIMESTAMPPQDIF{kDay - 30, 36000.0};
  ms.useCalibration = true;
  ms.useTransducer = true;
  // Channel definitions 3 to 5 are the currents.
  for (uint32_t d = 3; d < 6; ++d) {
    ChannelSetting s;
    s.defnIdx = d;
    s.transformerType = ID_XFORMER_TYPE_CT;
    s.systemSideRatio = kCtSystem;
    s.monitorSideRatio = kCtMonitor;
    s.frequencyResponse = std::vector<double>{1.0};
    ms.channels.push_back(s);
  }
  ms.extra = {Scalar(tagNominalFrequency, Real8(kSystemFrequency))};
  return ms;
}

// Stored counts of one waveform: the value in engineering units, less the
// offset, over the units per count.
std::vector<double> WaveformCounts(double peak, double shiftDegrees, bool sag,
                                   double sagGain, double perCount,
                                   double offset) {
  const double pi = std::acos(-1.0);
  std::vector<double> counts;
  for (int k = 0; k < kSamples; ++k) {
    const double angle = 2.0 * pi * kSystemFrequency * k / kSampleRate +
                         shiftDegrees * pi / 180.0;
    const double gain = sag && k >= kSagStart ? sagGain : 1.0;
    counts.push_back(
        std::round((peak * gain * std::sin(angle) - offset) / perCount));
  }
  return counts;
}

// `ratio` multiplies the scale when the values are read (monitor side over
// system side, 1 without a transducer), so it is divided out here.
SeriesInstance WaveformValues(const std::vector<double>& counts,
                              double perCount, double offset, double ratio) {
  SeriesInstance s;
  s.values = Array(ID_PHYS_TYPE_INTEGER2, counts);
  s.scale = Real8(perCount / ratio);
  s.offset = Real8(offset);
  return s;
}

SeriesInstance SharedTime() {
  SeriesInstance s;
  s.shareChannelIdx = Uns4(0);
  s.shareSeriesIdx = Uns4(0);
  return s;
}

Observation WaveformEvent() {
  Observation o;
  const double start = 34013.12;  // 09:26:53.120
  o.name = "Voltage sag on phase A";
  o.startTime = At(start);
  o.createTime = At(start + 2.0);
  o.triggerMethod = ID_TRIGGER_METH_CHANNEL;
  o.triggerTime = At(start + kSagStart / kSampleRate);
  o.channelTriggerIdx = std::vector<uint32_t>{0};
  // One increment pair: 384 points from 0 s in steps of one sample.
  SeriesInstance time;
  time.values =
      Array(ID_PHYS_TYPE_REAL8, {1.0, double(kSamples), 1.0 / kSampleRate});
  const double shifts[3] = {0.0, -120.0, 120.0};
  for (int c = 0; c < 6; ++c) {
    const bool voltage = c < 3;
    const int phase = c % 3;
    ChannelInstance ch;
    ch.defnIdx = uint32_t(c);
    ch.frequency = kSystemFrequency;
    ch.groupId = Int2(voltage ? 1 : 2);
    const double peak = voltage ? kPhaseVoltsPeak : kAmpsPeak;
    const double shift = shifts[phase] - (voltage ? 0.0 : kCurrentLagDegrees);
    // The current of phase A rises while its voltage sags.
    const double gain = voltage ? kSagDepth : 1.25;
    const double perCount = voltage ? kVoltsPerCount : kAmpsPerCount;
    const double offset = voltage ? kVoltsOffset : kAmpsOffset;
    ch.series.push_back(c == 0 ? time : SharedTime());
    ch.series.push_back(WaveformValues(
        WaveformCounts(peak, shift, phase == 0, gain, perCount, offset),
        perCount, offset, voltage ? 1.0 : kCtMonitor / kCtSystem));
    o.channels.push_back(ch);
  }
  return o;
}

// Hundredths of a volt, so that every value is an exact division.
double Volts(long centivolts) { return double(centivolts) / 100.0; }

Observation RmsTrend() {
  Observation o;
  o.name = "RMS voltage, 1 minute";
  o.startTime = At(kTrendStart);
  o.createTime = At(kTrendStart + 3600.0);
  o.triggerMethod = ID_TRIGGER_METH_PERIODIC;
  o.triggerTime = At(kTrendStart);
  std::vector<double> seconds;
  for (int k = 0; k < kTrendIntervals; ++k) seconds.push_back(60.0 * k);
  for (int p = 0; p < 3; ++p) {
    std::vector<double> minimum, average, maximum;
    for (int k = 0; k < kTrendIntervals; ++k) {
      // A slow drift per phase with a small ripple from minute to minute.
      const long avg = 23010 + 30 * (p - 1) + ((k * 37 + p * 11) % 23 - 11) * 4;
      long low = avg - 15 - (k * 13 + p) % 7 * 3;
      const long high = avg + 12 + (k * 17 + p) % 5 * 4;
      // The sag of phase A shows as the minimum of its minute.
      if (p == 0 && k == kSagMinute) low = 13806;
      minimum.push_back(Volts(low));
      average.push_back(Volts(p == 0 && k == kSagMinute ? avg - 10 : avg));
      maximum.push_back(Volts(high));
    }
    ChannelInstance ch;
    ch.defnIdx = uint32_t(6 + p);
    ch.frequency = kSystemFrequency;
    ch.groupId = Int2(3);
    SeriesInstance time;
    time.values = Array(ID_PHYS_TYPE_REAL8, seconds);
    ch.series.push_back(p == 0 ? time : SharedTime());
    for (const std::vector<double>* values : {&minimum, &average, &maximum}) {
      SeriesInstance s;
      s.values = Array(ID_PHYS_TYPE_REAL8, *values);
      ch.series.push_back(s);
    }
    o.channels.push_back(ch);
  }
  return o;
}

FileLayout SampleLayout() {
  FileLayout layout;
  Container container = ZlibContainer();
  container.fileName = "sample.pqd";
  container.creation = At(kTrendStart + 3600.0);
  container.extra = {
      Vector(tagTitle, Text("corvalt sample recording")),
      Vector(tagApplication, Text("corvalt examples/make_sample")),
  };
  layout.container = container;
  layout.records = {DataSourceRecord(SampleDataSource()),
                    MonitorSettingsRecord(SampleMonitorSettings()),
                    ObservationRecord(WaveformEvent()),
                    ObservationRecord(RmsTrend())};
  return layout;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "examples/sample.pqd";
  if (!WriteFile(SampleLayout(), path)) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
