// What an observation says about the disturbance it recorded: its
// disturbance category, the channels that triggered it (resolved to the
// channels they name), every characteristic stored with it (magnitude,
// duration, direction, ...) at the level where the file stores it, and
// the base and nominal quantities of its series.
#ifndef CORVALT_MODEL_EVENT_H_
#define CORVALT_MODEL_EVENT_H_

#include <string>
#include <vector>

#include "model/stored_value.h"
#include "reader/observation_reader.h"
#include "tags/guid.h"

namespace corvalt {
namespace model {

struct Characteristic {
  int channel = -1;  // -1: the observation itself
  int series = -1;   // -1: the channel itself
  GUID tag{};        // tagCharactMagnitude, tagCharactDuration, ...
  StoredValue value;
};

// A stored trigger index names a channel definition of the data source.
struct TriggerChannel {
  int definition = 0;  // the stored index
  // The first channel of the observation on that definition; -1 when none.
  int channel = -1;
  bool resolved = false;  // the definition exists in the data source
  std::string name;
  int phase = 0;
  int quantityMeasured = 0;
};

struct EventModel {
  bool hasCategory = false;
  GUID category{};  // tagDisturbanceCategoryID
  bool hasTriggerChannels = false;
  std::vector<TriggerChannel> triggers;
  std::vector<Characteristic> characteristics;

  // The characteristic with the tag stored nearest the observation: at
  // its top level, else on the lowest channel, else on the lowest series;
  // null when none is stored.
  const Characteristic* Find(const GUID& tag) const;
  // The characteristics with the tag stored on channel `channel` (on the
  // channel itself or one of its series).
  std::vector<const Characteristic*> OnChannel(const GUID& tag,
                                               int channel) const;
};

EventModel ReadEvent(reader::ObservationReader& obs);

// The base quantity of a series instance (tagSeriesBaseQuantity) and the
// nominal quantity of its series definition (tagSeriesNominalQuantity).
struct SeriesQuantities {
  StoredQuantity base;
  StoredQuantity nominal;
};

SeriesQuantities ReadSeriesQuantities(reader::ObservationReader& obs,
                                      int channel, int series);

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_EVENT_H_
