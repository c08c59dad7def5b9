// What every front end reads of one observation: the same operations, defaults
// and outcomes as the C interface's observation functions, gathered into
// plain values. Series values are exactly those of
// pqdif_observation_series_data.
#ifndef CORVALT_MODEL_OBSERVATION_VIEW_H_
#define CORVALT_MODEL_OBSERVATION_VIEW_H_

#include <string>
#include <vector>

#include "base/timestamp.h"
#include "model/value_array.h"
#include "reader/observation_reader.h"
#include "tags/guid.h"

namespace corvalt {
namespace model {

using reader::ObservationReader;

// pqdif_observation_info and pqdif_observation_trigger_info.
struct ObservationView {
  int channelCount = 0;
  bool infoRead = false;  // false when times or name have an unexpected type
  std::string name;
  TIMESTAMPPQDIF start;
  double startDays = 0.0;    // fractional days, as the C interface reports
  bool triggerRead = false;  // trigger method and time both read
  // The trigger method alone, which the C interface reports only together
  // with the trigger time; recordings often store the method alone.
  bool hasTriggerMethod = false;
  int triggerMethod = 0;
  TIMESTAMPPQDIF triggered;
};

// pqdif_observation_channel_info_ex, _freq and _group_id.
struct ChannelView {
  int index = 0;
  int seriesCount = 0;
  bool described = false;  // the channel resolves to a definition
  int definition = -1;     // its definition index, -1 when it has none
  std::string name;        // cut for display (CutText)
  size_t nameLength = 0;   // of the whole name
  int phase = 0;
  GUID quantityType{};
  int quantityMeasured = 0;
  bool hasFrequency = false;
  double frequency = 0.0;
  bool hasGroup = false;
  int group = 0;
};

// pqdif_observation_series_info_ex, the definition's storage method and
// pqdif_observation_series_data.
struct SeriesView {
  int channel = 0;
  int index = 0;
  bool described = false;  // the series has a definition
  int units = 0;
  GUID characteristic{};
  GUID valueType{};
  // The definition's tagValueTypeName text, empty when it has none.
  std::string valueTypeName;
  int storageMethod = 1;
  int physicalType = -1;
  double scale = 1.0;
  double offset = 0.0;
  // The instance stores values: a values vector, or a share of a series
  // that has one (as the library's decoding follows it). Recordings leave
  // series of intervals without data empty; such a series does not
  // decode, and that is no fault.
  bool holdsValues = false;
  // The share that decoding follows, when the instance names one.
  bool shares = false;
  int shareChannel = 0;
  int shareSeries = 0;
  bool decoded = false;  // pqdif_observation_series_data succeeded
  // Why there are or are not values (kNoValuesStored until decoded).
  SeriesOutcome outcome = SeriesOutcome::kNoValuesStored;
  ValueArray values;
};

ObservationView ReadObservation(ObservationReader* obs);
ChannelView ReadChannel(ObservationReader* obs, int channel);
// With withValues false, the values are not decoded (decoded stays false).
SeriesView ReadSeries(ObservationReader* obs, int channel, int series,
                      bool withValues);

// The series' values, as pqdif_observation_series_data returns them;
// false when it would fail. The outcome says why, when given. Values are
// decoded once per observation: series that show the same values (a
// shared series, a series asked for again) get the same array, which is
// kept until values of another observation are asked for.
bool ReadSeriesValues(ObservationReader* obs, int channel, int series,
                      ValueArray* values, SeriesOutcome* outcome = nullptr);

// The same values copied into a vector, for callers that change them.
bool ReadSeriesValues(ObservationReader* obs, int channel, int series,
                      std::vector<double>* values,
                      SeriesOutcome* outcome = nullptr);

// The channel's name in full (ChannelView holds it cut for display).
std::string FullChannelName(ObservationReader* obs, int channel);

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_OBSERVATION_VIEW_H_
