// New observations from values: the description of a data source's
// channels and of one observation of them, and the record trees that hold
// them. Channel definition i of the data source describes channel i of the
// observation, series definition j its series j.
#ifndef CORVALT_WRITER_NEW_OBSERVATION_H_
#define CORVALT_WRITER_NEW_OBSERVATION_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "elements/timestamp.h"
#include "tags/guid.h"
#include "tags/tag_ids.h"

namespace corvalt {

class CPQDIF_E_Collection;

namespace writer {

// How a series' values are stored.
struct NewSeries {
  int32_t quantityUnits = ID_QU_NONE;
  GUID valueType = ID_SERIES_VALUE_TYPE_VAL;
  // The writer's own name of the value type (tagValueTypeName), when any.
  std::string valueTypeName;
  std::optional<GUID> characteristic;
  // One of three: values as REAL8 (ID_SERIES_METHOD_VALUES) ...
  std::vector<double> values;
  // ... integer samples stored scaled, value = scale * sample + offset
  // (ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED), as INTEGER2 when
  // every sample fits, else INTEGER4 ...
  bool scaled = false;
  std::vector<int32_t> samples;
  double scale = 1.0;
  double offset = 0.0;
  // ... or the values of series (channel, series) of the same observation.
  std::optional<std::pair<uint32_t, uint32_t>> sharedFrom;
};

struct NewChannel {
  std::string name;
  int32_t phase = ID_PHASE_NONE;
  GUID quantityType = ID_QT_WAVEFORM;
  int32_t quantityMeasured = 0;  // ID_QM_NONE
  std::optional<double> frequency;
  // tagChannelGroupID: harmonic orders and the like, which tell channels
  // of one name apart.
  std::optional<int32_t> groupId;
  std::vector<NewSeries> series;
};

struct NewSource {
  std::string name;  // tagNameDS; left out when empty
  std::optional<GUID> equipment;
  std::optional<GUID> vendor;
};

struct NewObservation {
  std::string name;
  TIMESTAMPPQDIF start;
  TIMESTAMPPQDIF created;
  // A trigger is written when its time is given.
  std::optional<TIMESTAMPPQDIF> triggered;
  uint32_t triggerMethod = ID_TRIGGER_METH_NONE;
  std::vector<NewChannel> channels;
};

// The data source body defining the observation's channels and series.
std::unique_ptr<CPQDIF_E_Collection> DataSourceTree(
    const NewSource& source, const std::vector<NewChannel>& channels);
// The observation body.
std::unique_ptr<CPQDIF_E_Collection> ObservationTree(
    const NewObservation& observation);

// The quantity type of trends, by the value logs' identifier.
extern const GUID kValueLogQuantityType;
// The value type of time series.
extern const GUID kTimeValueType;

}  // namespace writer
}  // namespace corvalt

#endif  // CORVALT_WRITER_NEW_OBSERVATION_H_
