// The exported functions that request, query and release observations and
// hand out series values. Each checks its pointers, accepts only an
// observation that is live on the handle, runs the query inside the
// exception boundary and writes its outputs only on success.
#include <memory>
#include <string>

#include "api/corvalt.h"
#include "api/frame.h"
#include "api/handle.h"
#include "elements/timestamp.h"
#include "observation/factory.h"
#include "observation/observation_record.h"
#include "storage/flat_file_controller.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

bool HasTag(CPQDIF_R_General* record, const GUID& tag) {
  GUID actual{};
  return record != nullptr && record->GetTag(actual) && actual == tag;
}

// The observation behind obs when it is live on h and wraps an
// observation record; null otherwise.
CPQDIF_R_Observation* AsObservation(pqdif_handle h, pqdif_observation obs) {
  CPQDIF_R_Observation* observation = LiveObservation(h, obs);
  return HasTag(observation, tagRecObservation) ? observation : nullptr;
}

// The nearest data source before index, and the nearest monitor settings
// between it and index (an older one when a nearer load fails). Records
// are loaded in the order of a walk back from index: the monitor settings
// met on the way, then the data source that ends it.
void FindContext(pqdif_handle h, int index, CPQDIF_R_General*& dataSource,
                 CPQDIF_R_General*& settings) {
  CPQDIF_PC_FlatFile* controller = h->controller;
  RecordKinds& kinds = h->recordKinds;
  kinds.ListFor(controller);
  const int source = kinds.DataSourceBefore(index);
  for (int i = kinds.MonitorSettingsBefore(index);
       i > source && settings == nullptr; i = kinds.MonitorSettingsBefore(i)) {
    settings = controller->LoadRecord(i);
  }
  if (source >= 0) dataSource = controller->LoadRecord(source);
}

pqdif_observation RequestObservation(pqdif_handle h, int index) {
  CPQDIF_R_General* record = h->controller->LoadRecord(index);
  // Only observation records are handed out, so every object the host
  // holds can be released.
  if (!HasTag(record, tagRecObservation)) return nullptr;
  CPQDIF_R_General* dataSource = nullptr;
  CPQDIF_R_General* settings = nullptr;
  FindContext(h, index, dataSource, settings);
  std::unique_ptr<CPQDIF_R_Observation> observation(
      CPQDIF_Factory::NewObservation(record, dataSource, settings));
  h->observations.insert(observation.get());
  return reinterpret_cast<pqdif_observation>(observation.release());
}

// What both channel info functions report.
struct ChannelReport {
  std::string name;
  int seriesCount = 0;
  int phaseId = 0;
  GUID quantityType{};
  int quantityMeasured = 0;
};

bool ReadChannel(CPQDIF_R_Observation* observation, int channel,
                 ChannelReport& report) {
  if (channel < 0 || channel >= observation->GetChannelCount()) return false;
  report.seriesCount = observation->GetSeriesCount(channel);
  return observation->GetChannelInfo(channel, report.name, report.phaseId,
                                     report.quantityType,
                                     report.quantityMeasured);
}

// What both series info functions report from the series definition.
struct SeriesReport {
  int quantityUnits = 0;
  GUID characteristic{};
  GUID valueType{};
};

bool ReadSeries(CPQDIF_R_Observation* observation, int channel, int series,
                SeriesReport& report) {
  return observation->GetSeriesInfo(channel, series, report.quantityUnits,
                                    report.characteristic, report.valueType);
}

void WriteSeries(const SeriesReport& report, int* quantity_units,
                 char* characteristic_text, int characteristic_text_size,
                 char* value_type_text, int value_type_text_size) {
  WriteOptional(quantity_units, report.quantityUnits);
  CopyGuidText(report.characteristic, characteristic_text,
               characteristic_text_size);
  CopyGuidText(report.valueType, value_type_text, value_type_text_size);
}

// The shell of the functions that report one required value of a channel
// instance: the query decides, and the value is written only on success.
template <typename T>
int ReportChannelValue(pqdif_handle h, pqdif_observation obs, int channel,
                       T* out, bool (CPQDIF_R_Observation::*query)(int, T&)) {
  if (out == nullptr) return 0;
  CPQDIF_R_Observation* observation = AsObservation(h, obs);
  if (observation == nullptr) return 0;
  return Guarded(0, [&] {
    T value{};
    if (!(observation->*query)(channel, value)) return 0;
    *out = value;
    return 1;
  });
}

}  // namespace
}  // namespace corvalt

using corvalt::AsObservation;
using corvalt::CPQDIF_R_Observation;
using corvalt::Guarded;
using corvalt::TimestampToDays;
using corvalt::WriteOptional;

extern "C" {

CORVALT_EXPORT pqdif_observation pqdif_request_observation(pqdif_handle h,
                                                           int index) {
  if (h == nullptr || h->controller == nullptr) return nullptr;
  return Guarded<pqdif_observation>(
      nullptr, [&] { return corvalt::RequestObservation(h, index); });
}

CORVALT_EXPORT int pqdif_release_observation(pqdif_handle h,
                                             pqdif_observation obs) {
  CPQDIF_R_Observation* observation = corvalt::LiveObservation(h, obs);
  if (observation == nullptr) return 0;
  h->observations.erase(observation);
  delete observation;
  return 1;
}

CORVALT_EXPORT int pqdif_observation_info(pqdif_handle h, pqdif_observation obs,
                                          double* start_time, char* name_text,
                                          int name_text_size,
                                          int* channel_count) {
  CPQDIF_R_Observation* observation = AsObservation(h, obs);
  if (observation == nullptr) return 0;
  return Guarded(0, [&] {
    const int channels = observation->GetChannelCount();
    corvalt::TIMESTAMPPQDIF start, created;
    std::string name;
    if (!observation->GetObservationInfo(start, created, name)) return 0;
    WriteOptional(start_time, TimestampToDays(start));
    corvalt::CopyText(name, name_text, name_text_size);
    WriteOptional(channel_count, channels);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_trigger_info(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int* trigger_method,
                                                  double* time_triggered) {
  CPQDIF_R_Observation* observation = AsObservation(h, obs);
  if (observation == nullptr) return 0;
  return Guarded(0, [&] {
    int method = 0;
    corvalt::CPQDIF_E_Vector* channelTriggers = nullptr;
    corvalt::TIMESTAMPPQDIF triggered;
    if (!observation->GetTriggerInfo(method, channelTriggers, triggered)) {
      return 0;
    }
    WriteOptional(trigger_method, method);
    WriteOptional(time_triggered, TimestampToDays(triggered));
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_channel_info(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int channel, char* name_text,
                                                  int name_text_size,
                                                  int* series_count) {
  CPQDIF_R_Observation* observation = AsObservation(h, obs);
  if (observation == nullptr) return 0;
  return Guarded(0, [&] {
    corvalt::ChannelReport report;
    if (!corvalt::ReadChannel(observation, channel, report)) return 0;
    corvalt::CopyText(report.name, name_text, name_text_size);
    WriteOptional(series_count, report.seriesCount);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_channel_info_ex(
    pqdif_handle h, pqdif_observation obs, int channel, char* name_text,
    int name_text_size, int* series_count, int* phase_id,
    char* quantity_type_text, int quantity_type_text_size,
    int* quantity_measured) {
  CPQDIF_R_Observation* observation = AsObservation(h, obs);
  if (observation == nullptr) return 0;
  return Guarded(0, [&] {
    corvalt::ChannelReport report;
    if (!corvalt::ReadChannel(observation, channel, report)) return 0;
    corvalt::CopyText(report.name, name_text, name_text_size);
    WriteOptional(series_count, report.seriesCount);
    WriteOptional(phase_id, report.phaseId);
    corvalt::CopyGuidText(report.quantityType, quantity_type_text,
                          quantity_type_text_size);
    WriteOptional(quantity_measured, report.quantityMeasured);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_channel_freq(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int channel,
                                                  double* frequency) {
  return corvalt::ReportChannelValue(
      h, obs, channel, frequency, &CPQDIF_R_Observation::GetChannelFrequency);
}

CORVALT_EXPORT int pqdif_observation_channel_group_id(pqdif_handle h,
                                                      pqdif_observation obs,
                                                      int channel,
                                                      int* group_id) {
  return corvalt::ReportChannelValue(h, obs, channel, group_id,
                                     &CPQDIF_R_Observation::GetChannelGroupId);
}

CORVALT_EXPORT int pqdif_observation_series_info(
    pqdif_handle h, pqdif_observation obs, int channel, int series,
    int* quantity_units, char* characteristic_text,
    int characteristic_text_size, char* value_type_text,
    int value_type_text_size) {
  CPQDIF_R_Observation* observation = AsObservation(h, obs);
  if (observation == nullptr) return 0;
  return Guarded(0, [&] {
    corvalt::SeriesReport report;
    if (!corvalt::ReadSeries(observation, channel, series, report)) return 0;
    corvalt::WriteSeries(report, quantity_units, characteristic_text,
                         characteristic_text_size, value_type_text,
                         value_type_text_size);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_series_info_ex(
    pqdif_handle h, pqdif_observation obs, int channel, int series,
    int* quantity_units, char* characteristic_text,
    int characteristic_text_size, char* value_type_text,
    int value_type_text_size, int* physical_type, double* scale,
    double* offset) {
  CPQDIF_R_Observation* observation = AsObservation(h, obs);
  if (observation == nullptr) return 0;
  return Guarded(0, [&] {
    corvalt::SeriesReport report;
    if (!corvalt::ReadSeries(observation, channel, series, report)) return 0;
    // Neither of the instance reads below can make the call fail; each
    // falls back to its preset when it does not succeed.
    int type = -1;
    if (!observation->GetSeriesPhysicalType(channel, series, type)) type = -1;
    double scaleValue = 1.0;
    double offsetValue = 0.0;
    if (!observation->GetSeriesScaleOffset(channel, series, scaleValue,
                                           offsetValue)) {
      scaleValue = 1.0;
      offsetValue = 0.0;
    }
    corvalt::WriteSeries(report, quantity_units, characteristic_text,
                         characteristic_text_size, value_type_text,
                         value_type_text_size);
    WriteOptional(physical_type, type);
    WriteOptional(scale, scaleValue);
    WriteOptional(offset, offsetValue);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_series_data(pqdif_handle h,
                                                 pqdif_observation obs,
                                                 int channel, int series,
                                                 double** values,
                                                 int* value_count) {
  if (values == nullptr || value_count == nullptr) return 0;
  CPQDIF_R_Observation* observation = AsObservation(h, obs);
  if (observation == nullptr) return 0;
  return Guarded(0, [&] {
    int count = 0;
    double* array = observation->GetSeriesData(channel, series, count);
    if (array == nullptr) return 0;
    *values = array;
    *value_count = count;
    return 1;
  });
}

CORVALT_EXPORT void pqdif_free_double_array(double* values) {
  corvalt::FreeDoubleArray(values);
}

}  // extern "C"
