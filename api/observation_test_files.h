// Test support for the exported observation functions: a file written by
// the test file builder and opened on a handle, and the records of a
// standard observation with its data source and monitor settings.
#ifndef CORVALT_API_OBSERVATION_TEST_FILES_H_
#define CORVALT_API_OBSERVATION_TEST_FILES_H_

#include <string>
#include <vector>

#include "api/corvalt.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace observation_test_files {

namespace tf = testfile;

// A file written to a temporary path and opened on a new handle.
class OpenedFile {
 public:
  explicit OpenedFile(const tf::FileSpec& spec)
      : file_("observation-api.pqd"), h_(pqdif_create()) {
    ok_ = h_ != nullptr && tf::WriteFile(spec, file_.path()) &&
          pqdif_open(h_, file_.path().c_str()) == 1;
  }
  ~OpenedFile() { pqdif_destroy(h_); }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool ok() const { return ok_; }
  pqdif_handle h() const { return h_; }
  const std::string& path() const { return file_.path(); }

 private:
  tf::TempFile file_;
  pqdif_handle h_;
  bool ok_ = false;
};

// Channel 0 "Va" with a plain series and a scaled one; channel 1 "Ib"
// without quantity type and quantity measured.
inline tf::Record StandardDataSource() {
  tf::ChannelDefn va;
  va.name = "Va";
  va.series.push_back(tf::SeriesDefn{});
  tf::SeriesDefn scaled;
  scaled.storageMethod = 3;
  scaled.characteristic = tagName;
  va.series.push_back(scaled);
  tf::ChannelDefn ib;
  ib.name = "Ib";
  ib.phaseId = uint32_t(ID_PHASE_BN);
  ib.quantityType.reset();
  ib.quantityMeasured.reset();
  ib.series.push_back(tf::SeriesDefn{});
  tf::DataSource source;
  source.channels = {va, ib};
  return tf::DataSourceRecord(source);
}

// Calibration on, with a transducer of 14400 : 120 for definition 0.
inline tf::Record CalibratedSettings() {
  tf::MonitorSettings settings;
  settings.useCalibration = true;
  tf::ChannelSetting setting;
  setting.systemSideRatio = 14400.0;
  setting.monitorSideRatio = 120.0;
  settings.channels.push_back(setting);
  return tf::MonitorSettingsRecord(settings);
}

inline tf::Observation StandardObservationFields() {
  tf::Observation o;
  o.name = "Sag on Va";
  o.startTime = TIMESTAMPPQDIF{2, 86400.0 / 4};
  o.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  o.triggerTime = TIMESTAMPPQDIF{3, 43200.0};
  tf::ChannelInstance va;
  va.frequency = 60.0;
  va.groupId = tf::Int2(-1);
  tf::SeriesInstance plain;
  plain.values = tf::Array(ID_PHYS_TYPE_INTEGER2, {100, -200});
  tf::SeriesInstance scaled = plain;
  scaled.scale = tf::Real8(2.0);
  scaled.offset = tf::Real8(1.0);
  va.series = {plain, scaled};
  tf::ChannelInstance ib;
  ib.defnIdx = 1u;
  tf::SeriesInstance one;
  one.values = tf::Array(ID_PHYS_TYPE_REAL8, {1.5});
  ib.series = {one};
  o.channels = {va, ib};
  return o;
}

inline tf::FileSpec SpecOf(std::vector<tf::Record> records) {
  tf::FileSpec spec;
  spec.records = std::move(records);
  return spec;
}

// Container, data source, monitor settings, observation.
inline tf::FileSpec StandardSpec() {
  return SpecOf({StandardDataSource(), CalibratedSettings(),
                 tf::ObservationRecord(StandardObservationFields())});
}

inline std::vector<double> SeriesValues(pqdif_handle h, pqdif_observation obs,
                                        int channel, int series) {
  double* values = nullptr;
  int count = 0;
  if (pqdif_observation_series_data(h, obs, channel, series, &values, &count) !=
      1) {
    return {};
  }
  std::vector<double> copy(values, values + count);
  pqdif_free_double_array(values);
  return copy;
}

}  // namespace observation_test_files
}  // namespace corvalt

#endif  // CORVALT_API_OBSERVATION_TEST_FILES_H_
