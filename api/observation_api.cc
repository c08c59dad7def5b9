// The exported functions that request, query and release observations and
// hand out series values. Each checks its pointers, accepts only an
// observation that is live on the handle, runs the query inside the
// exception boundary and writes its outputs only on success.
#include <memory>
#include <string>

#include "api/corvalt.h"
#include "api/frame.h"
#include "api/handle.h"
#include "api/last_error.h"
#include "api/query_failure.h"
#include "elements/timestamp.h"
#include "reader/observation_reader.h"

namespace corvalt {
namespace {

using reader::ObservationReader;

// The observation behind obs when it is live on h and reads as an
// observation record; null, with the reason noted, otherwise.
ObservationReader* AsObservation(pqdif_handle h, pqdif_observation obs) {
  // The pointer from the host is looked up on the handle first, and only the reader that comes
  // back is asked what it holds. A null result must be ruled out before IsObservation is called.
  ObservationReader* observation = LiveObservation(h, obs);
  if (observation != nullptr && observation->IsObservation()) {
    return observation;
  }
  // Two cases end here: obs is not live on h, or it is live but does not read as an observation.
  // ObservationFailure gets the raw obs and not the looked-up reader, which is null in the first
  // case.
  NoteFailure(h, ObservationFailure(h, obs));
  return nullptr;
}

// Expects a non-null h, which pqdif_request_observation has checked. On success the handle owns
// the new reader and the caller gets an opaque value that names it.
pqdif_observation RequestObservation(pqdif_handle h, int index) {
  if (h->file == nullptr) {
    return Refuse<pqdif_observation>(h, nullptr, kNoReader);
  }
  std::unique_ptr<ObservationReader> observation =
      h->file->RequestObservation(index);
  // RequestFailure supplies the reason and also sets unreadBody when that is the cause. Only then
  // is the index kept on the handle; for other failures h->unreadBody stays as it was.
  if (observation == nullptr) {
    bool unreadBody = false;
    NoteFailure(h, RequestFailure(*h->file, index, &unreadBody));
    if (unreadBody) h->unreadBody = index;
    return nullptr;
  }
  // The reader's address serves both as the map key and as the value given to the host. It is
  // taken here because the move into the map leaves observation null. The map entry then owns the
  // reader, so the address is good only while that entry exists.
  ObservationReader* key = observation.get();
  h->observations.emplace(key, std::move(observation));
  return reinterpret_cast<pqdif_observation>(key);
}

// Shared by the plain and the extended series query, so both write these three outputs alike. Call
// it only after Series has succeeded.
void WriteSeries(const reader::SeriesInfo& info, int* quantity_units,
                 char* characteristic_text, int characteristic_text_size,
                 char* value_type_text, int value_type_text_size) {
  // Both GUID texts are built before the first output is written. Building a string can throw, and
  // in this order an exception leaves the caller's units and buffers untouched.
  const std::string characteristic = GuidText(
      info.characteristic, characteristic_text, characteristic_text_size);
  const std::string valueType =
      GuidText(info.valueType, value_type_text, value_type_text_size);
  WriteOptional(quantity_units, info.quantityUnits);
  CopyText(characteristic, characteristic_text, characteristic_text_size);
  CopyText(valueType, value_type_text, value_type_text_size);
}

// The shell of the functions that report one required value of a channel
// instance: the query decides, and the value is written only on success.
template <typename T>
int ReportChannelValue(pqdif_handle h, pqdif_observation obs, int channel,
                       T* out, bool (ObservationReader::*query)(int, T&),
                       const char* what) {
  // A null handle is turned away before Reported, since there is no handle on which a reason could
  // be noted. The exported functions below that take a handle begin with the same test or reach
  // this one.
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    // Unlike the outputs written through WriteOptional, this one is required: the value is the
    // sole result of the call. The text in what names it here and in the failure message below.
    if (out == nullptr) return Refuse(h, 0, std::string(what) + " is null");
    ObservationReader* observation = AsObservation(h, obs);
    if (observation == nullptr) return 0;
    // The query fills a local, so whatever it leaves there on failure never reaches *out. T
    // follows from both out and query, which must agree: double for ChannelFrequency, int for
    // ChannelGroupId.
    T value{};
    if (!(observation->*query)(channel, value)) {
      return Refuse(h, 0, ChannelValueFailure(*observation, channel, what));
    }
    *out = value;
    return 1;
  });
}

}  // namespace
}  // namespace corvalt

using corvalt::AsObservation;
using corvalt::Refuse;
using corvalt::Reported;
using corvalt::TimestampToDays;
using corvalt::WriteOptional;
using corvalt::reader::ObservationReader;

extern "C" {

// A successful request adds an entry to the handle, to be paired with pqdif_release_observation.
// The template argument is spelled out because a bare nullptr would not give the opaque pointer
// type.
CORVALT_EXPORT pqdif_observation pqdif_request_observation(pqdif_handle h,
                                                           int index) {
  if (h == nullptr) return nullptr;
  return Reported<pqdif_observation>(
      h, nullptr, [&] { return corvalt::RequestObservation(h, index); });
}

CORVALT_EXPORT int pqdif_release_observation(pqdif_handle h,
                                             pqdif_observation obs) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    // LiveObservation is used here, not AsObservation: a reader that is live on the handle can be
    // released even if it does not read as an observation record.
    ObservationReader* observation = corvalt::LiveObservation(h, obs);
    if (observation == nullptr) {
      return Refuse(h, 0, corvalt::ObservationFailure(h, obs));
    }
    // Erasing the entry destroys the reader it owns, so neither observation nor obs may be used
    // afterwards.
    h->observations.erase(observation);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_info(pqdif_handle h, pqdif_observation obs,
                                          double* start_time, char* name_text,
                                          int name_text_size,
                                          int* channel_count) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    ObservationReader* observation = AsObservation(h, obs);
    if (observation == nullptr) return 0;
    corvalt::reader::ObservationInfo info;
    // Info fills a local report and is checked before the first write, so a failure leaves the
    // outputs as they were. Its one failure result covers the times and the name, which is why the
    // message lists them together.
    if (!observation->Info(info)) {
      return Refuse(h, 0,
                    "the observation's start or creation time is not a "
                    "TIMESTAMPPQDIF, or its name is not text");
    }
    // The timestamp leaves as one number of days with the time of day as its fraction: day 2 at
    // six in the morning is 2.25. Outputs the caller passed as null are skipped.
    WriteOptional(start_time, TimestampToDays(info.start));
    corvalt::CopyText(info.name, name_text, name_text_size);
    WriteOptional(channel_count, info.channelCount);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_trigger_info(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int* trigger_method,
                                                  double* time_triggered) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    ObservationReader* observation = AsObservation(h, obs);
    if (observation == nullptr) return 0;
    corvalt::reader::TriggerInfo trigger;
    // Trigger needs both the method and the time, and its failure does not say which is missing.
    // StoredTriggerMethod is asked afterwards: if a method is there, the time must be the cause.
    // The local method only serves that question and is not handed to the caller.
    if (!observation->Trigger(trigger)) {
      int method = 0;
      return Refuse(h, 0,
                    observation->StoredTriggerMethod(method)
                        ? "the observation has no trigger time (a "
                          "TIMESTAMPPQDIF tagTimeTriggered)"
                        : "the observation has no trigger method (a "
                          "UNS_INTEGER4 tagTriggerMethodID)");
    }
    WriteOptional(trigger_method, trigger.method);
    WriteOptional(time_triggered, TimestampToDays(trigger.triggered));
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_channel_info(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int channel, char* name_text,
                                                  int name_text_size,
                                                  int* series_count) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    ObservationReader* observation = AsObservation(h, obs);
    if (observation == nullptr) return 0;
    corvalt::reader::ChannelInfo report;
    // The name buffer and its size go into the query through TextRoom, and CopyText later gets the
    // same pair. Keep the two in step when changing either.
    if (!observation->Channel(channel, report,
                              corvalt::TextRoom(name_text, name_text_size))) {
      return Refuse(h, 0, corvalt::ChannelFailure(*observation, channel));
    }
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
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    ObservationReader* observation = AsObservation(h, obs);
    if (observation == nullptr) return 0;
    // Same query and same report as pqdif_observation_channel_info; this function just hands out
    // more of the fields.
    corvalt::reader::ChannelInfo report;
    if (!observation->Channel(channel, report,
                              corvalt::TextRoom(name_text, name_text_size))) {
      return Refuse(h, 0, corvalt::ChannelFailure(*observation, channel));
    }
    // The GUID text is made before the name is copied, so an exception while building it cannot
    // leave the outputs half written.
    const std::string quantityType = corvalt::GuidText(
        report.quantityType, quantity_type_text, quantity_type_text_size);
    corvalt::CopyText(report.name, name_text, name_text_size);
    WriteOptional(series_count, report.seriesCount);
    WriteOptional(phase_id, report.phaseId);
    corvalt::CopyText(quantityType, quantity_type_text,
                      quantity_type_text_size);
    WriteOptional(quantity_measured, report.quantityMeasured);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_channel_freq(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int channel,
                                                  double* frequency) {
  // The query goes in as a member pointer, and the last argument is the wording used when the
  // output is null or the value cannot be had. The null checks, the lookup and the write are in
  // ReportChannelValue.
  return corvalt::ReportChannelValue(h, obs, channel, frequency,
                                     &ObservationReader::ChannelFrequency,
                                     "frequency (tagChannelFrequency)");
}

CORVALT_EXPORT int pqdif_observation_channel_group_id(pqdif_handle h,
                                                      pqdif_observation obs,
                                                      int channel,
                                                      int* group_id) {
  return corvalt::ReportChannelValue(h, obs, channel, group_id,
                                     &ObservationReader::ChannelGroupId,
                                     "group (tagChannelGroupID)");
}

CORVALT_EXPORT int pqdif_observation_series_info(
    pqdif_handle h, pqdif_observation obs, int channel, int series,
    int* quantity_units, char* characteristic_text,
    int characteristic_text_size, char* value_type_text,
    int value_type_text_size) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    ObservationReader* observation = AsObservation(h, obs);
    if (observation == nullptr) return 0;
    corvalt::reader::SeriesInfo report;
    // Channel and series are passed on unchecked: Series decides whether the pair exists, and
    // SeriesFailure words the reason when it returns false.
    if (!observation->Series(channel, series, report)) {
      return Refuse(h, 0,
                    corvalt::SeriesFailure(*observation, channel, series));
    }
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
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    ObservationReader* observation = AsObservation(h, obs);
    if (observation == nullptr) return 0;
    corvalt::reader::SeriesInfo report;
    if (!observation->Series(channel, series, report)) {
      return Refuse(h, 0,
                    corvalt::SeriesFailure(*observation, channel, series));
    }
    // Encoding is asked only after Series has accepted the pair, and its result has no failure to
    // test. A series that is defined but absent from the observation comes back with presets: type
    // -1, scale 1 and offset 0. It is fetched before the first write, so an exception still leaves
    // the outputs alone.
    const corvalt::reader::SeriesEncoding encoding =
        observation->Encoding(channel, series);
    corvalt::WriteSeries(report, quantity_units, characteristic_text,
                         characteristic_text_size, value_type_text,
                         value_type_text_size);
    WriteOptional(physical_type, encoding.physicalType);
    WriteOptional(scale, encoding.scale);
    WriteOptional(offset, encoding.offset);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_observation_series_data(pqdif_handle h,
                                                 pqdif_observation obs,
                                                 int channel, int series,
                                                 double** values,
                                                 int* value_count) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    // Both pointers are required, and both are checked before decoding starts: without values the
    // array would have no owner, and without value_count the host could not tell its length.
    if (values == nullptr) return Refuse(h, 0, "values is null");
    if (value_count == nullptr) return Refuse(h, 0, "value_count is null");
    ObservationReader* observation = AsObservation(h, obs);
    if (observation == nullptr) return 0;
    corvalt::reader::SeriesValues data = observation->Values(channel, series);
    // A null array is the failure signal, and outcome then tells SeriesDataFailure what went
    // wrong. Until release is called, the array belongs to data and is freed with it on an early
    // exit.
    if (data.values == nullptr) {
      return Refuse(h, 0,
                    corvalt::SeriesDataFailure(*observation, channel, series,
                                               data.outcome));
    }
    *value_count = data.count;
    // The array leaves the library here: the host frees it.
    *values = data.values.release();
    return 1;
  });
}

// Takes back an array from pqdif_observation_series_data, so that the library that handed it out
// also frees it. It needs no handle, because ownership passed to the host. Null is accepted, so a
// host may call it after a failed query on a pointer it had set to null.
CORVALT_EXPORT void pqdif_free_double_array(double* values) {
  corvalt::FreeDoubleArray(values);
}

}  // extern "C"
