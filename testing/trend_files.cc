// Written as a field monitor writes its trends: min, avg and max series
// under one characteristic, a time series first.
#include "testing/trend_files.h"

#include "testing/field_identifiers.h"

namespace corvalt {
namespace testfile {
namespace {

// Turns a description of interval values into a file layout. A caller fills a TrendFile,
// BoundaryWeek being one ready-made, and TrendLayout walks its channels once, adding a definition
// to the data source and an instance to the observation under the same index. Both series lists
// must keep one order, time, min, average, max, since an instance's series are matched to their
// definitions by position.
SeriesDefn Defn(uint32_t units, const GUID& valueType, const GUID& character) {
  SeriesDefn s;
  s.quantityUnits = units;
  s.valueType = valueType;
  s.characteristic = character;
  return s;
}

}  // namespace

TrendFile BoundaryWeek() {
  TrendFile week;
  week.start = {44823, 0.0};
  TrendChannel va;
  va.name = "Va";
  // Copied while va has no averages yet, so the loop below fills both lists from empty.
  TrendChannel vb = va;
  vb.name = "Vb";
  vb.phase = ID_PHASE_BN;
  for (int k = 0; k < 1000; ++k) {
    va.averages.push_back(k < 950 ? 230.0 : 200.0);
    // Only index 999 reaches 254 V, just past the 253 V that is 230 V plus 10 %.
    vb.averages.push_back(k < 999 ? 230.0 : 254.0);
  }
  week.channels = {va, vb};
  return week;
}

FileLayout TrendLayout(const TrendFile& file) {
  DataSource source;
  Observation obs;
  obs.name = std::string("Trend");
  obs.startTime = file.start;
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_PERIODIC);
  for (size_t c = 0; c < file.channels.size(); ++c) {
    const TrendChannel& tc = file.channels[c];
    ChannelDefn defn;
    defn.name = tc.name;
    defn.phaseId = tc.phase;
    defn.quantityType = kValueLog;
    defn.quantityMeasured = tc.quantityMeasured;
    SeriesDefn avg = Defn(tc.units, kAvg, tc.characteristic);
    // Without a nominal value the tag is left out rather than written as zero.
    if (tc.nominal) {
      avg.extra.push_back(Scalar(tagSeriesNominalQuantity, Real8(*tc.nominal)));
    }
    defn.series = {Defn(ID_QU_SECONDS, kTimeValue, kInstantaneous),
                   Defn(tc.units, kMin, tc.characteristic), avg,
                   Defn(tc.units, kMax, tc.characteristic)};
    source.channels.push_back(defn);

    ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    if (tc.group) channel.groupId = Uns2(*tc.group);
    std::vector<double> time, low, high;
    std::vector<double> averages = tc.averages;
    for (size_t k = 0; k < tc.averages.size(); ++k) {
      // Seconds from the observation's start: with a step of 600, k = 2 gives 1200.
      time.push_back(double(k) * file.stepSeconds);
      low.push_back(tc.averages[k] - 1.0);
      high.push_back(tc.averages[k] + 1.0);
    }
    for (const std::vector<double>* v : {&time, &low, &averages, &high}) {
      SeriesInstance s;
      s.values = Array(ID_PHYS_TYPE_REAL8, *v);
      channel.series.push_back(s);
    }
    obs.channels.push_back(channel);
  }
  FileLayout layout;
  layout.container = ZlibContainer();
  layout.records = {DataSourceRecord(source), ObservationRecord(obs)};
  return layout;
}

}  // namespace testfile
}  // namespace corvalt
