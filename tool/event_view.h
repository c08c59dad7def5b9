// What an observation says about the disturbance it recorded: the
// disturbance category, the channels that triggered it, and every
// characteristic stored with it (magnitude, duration, direction, ...) at
// the level where the file stores it; and the base and nominal quantities
// of its series.
#ifndef CORVALT_TOOL_EVENT_VIEW_H_
#define CORVALT_TOOL_EVENT_VIEW_H_

#include <string>
#include <vector>

#include "tags/guid.h"
#include "tool/time_format.h"

namespace corvalt {

class CPQDIF_E_Collection;

namespace tool {

struct StoredCharacteristic {
  int channel = -1;  // -1: the observation itself
  int series = -1;   // -1: the channel itself
  GUID tag{};
  std::string value;  // as text, identifiers with their names
};

struct EventView {
  bool hasCategory = false;
  GUID category{};
  bool hasTriggerChannels = false;
  std::vector<int> triggerChannels;
  std::vector<StoredCharacteristic> characteristics;
};

// From the observation record's body.
EventView ReadEvent(const CPQDIF_E_Collection* body, Epoch epoch);

// The base quantity of series instance (channel, series) of the
// observation body (tagSeriesBaseQuantity), and the nominal quantity of
// series definition (definition, series) of the data source body
// (tagSeriesNominalQuantity); empty when not stored.
std::string SeriesBaseQuantity(const CPQDIF_E_Collection* body, int channel,
                               int series, Epoch epoch);
std::string SeriesNominalQuantity(const CPQDIF_E_Collection* dataSource,
                                  int definition, int series, Epoch epoch);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_EVENT_VIEW_H_
