// libFuzzer target: the input bytes are a PQDIF file, read the way a host
// reads one — open, describe every record, request every observation and
// call every observation function on every channel and series.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "api/corvalt.h"
#include "api/handle.h"

namespace {

void ReadSeries(pqdif_handle h, pqdif_observation obs, int channel,
                int series) {
  int units = 0, physical = 0;
  double scale = 0, offset = 0;
  char characteristic[40], value_type[40];
  pqdif_observation_series_info(h, obs, channel, series, &units,
                                characteristic, sizeof characteristic,
                                value_type, sizeof value_type);
  pqdif_observation_series_info_ex(h, obs, channel, series, &units,
                                   characteristic, sizeof characteristic,
                                   value_type, sizeof value_type, &physical,
                                   &scale, &offset);
  double* values = nullptr;
  int count = 0;
  if (pqdif_observation_series_data(h, obs, channel, series, &values,
                                    &count)) {
    // Touch every value so that a short array shows up under ASan.
    volatile double sum = 0;
    for (int i = 0; i < count; ++i) sum = sum + values[i];
    pqdif_free_double_array(values);
  }
}

void ReadChannel(pqdif_handle h, pqdif_observation obs, int channel) {
  char name[64], quantity_type[40];
  int series_count = 0, phase = 0, measured = 0, group = 0;
  double frequency = 0;
  pqdif_observation_channel_info(h, obs, channel, name, sizeof name,
                                 &series_count);
  pqdif_observation_channel_info_ex(h, obs, channel, name, sizeof name,
                                    &series_count, &phase, quantity_type,
                                    sizeof quantity_type, &measured);
  pqdif_observation_channel_freq(h, obs, channel, &frequency);
  pqdif_observation_channel_group_id(h, obs, channel, &group);
  // One index past the end exercises the range checks.
  for (int s = 0; s <= series_count && s < 64; ++s) {
    ReadSeries(h, obs, channel, s);
  }
}

void ReadObservation(pqdif_handle h, int index) {
  pqdif_observation obs = pqdif_request_observation(h, index);
  if (obs == nullptr) return;
  double start = 0, triggered = 0;
  char name[64];
  int channels = 0, method = 0;
  pqdif_observation_info(h, obs, &start, name, sizeof name, &channels);
  pqdif_observation_trigger_info(h, obs, &method, &triggered);
  for (int c = -1; c <= channels && c < 64; ++c) ReadChannel(h, obs, c);
  pqdif_release_observation(h, obs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t(std::numeric_limits<int32_t>::max())) return 0;
  pqdif_handle h = pqdif_create();
  if (h == nullptr) return 0;
  corvalt::OpenHandleFromMemory(h, data, int32_t(size), nullptr);
  int count = pqdif_record_count(h);
  for (int i = 0; i < count && i < 256; ++i) {
    char tag[40], name[64];
    pqdif_record_info(h, i, tag, sizeof tag, name, sizeof name);
    ReadObservation(h, i);
  }
  pqdif_close(h);
  pqdif_destroy(h);
  return 0;
}
