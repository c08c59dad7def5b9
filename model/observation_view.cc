// The observation queries behind the tool's commands, through the reader
// interface, in the order and with the defaults that the C interface uses.
#include "model/observation_view.h"

#include <map>
#include <utility>

#include "model/display_text.h"

namespace corvalt {
namespace model {

// Copies what an ObservationReader reports into plain views, with flags beside the parts whose
// read can fail. The functions need no order among themselves. Values take a longer path:
// ReadSeries and the vector overload both call the ValueArray overload of ReadSeriesValues, which
// asks the reader whose decoding supplies the values and tries a per-thread ValueCache before
// Decode. That cache holds one observation at a time, told apart by Serial(), so switching between
// observations on a thread drops what was kept.
ObservationView ReadObservation(ObservationReader* obs) {
  ObservationView view;
  reader::ObservationInfo info;
  view.infoRead = obs->Info(info);
  // Copied outside the check below, so the count Info set survives a failed read of the times or
  // the name.
  view.channelCount = info.channelCount;
  if (view.infoRead) {
    view.start = info.start;
    view.name = info.name;
  }
  view.startDays = TimestampToDays(view.start);
  reader::TriggerInfo trigger;
  view.triggerRead = obs->Trigger(trigger);
  view.triggerMethod = trigger.method;
  if (view.triggerRead) view.triggered = trigger.triggered;
  // Asked after Trigger, so a method stored without a time still reaches triggerMethod; when none
  // is found, the method copied from Trigger stays.
  int method = 0;
  view.hasTriggerMethod = obs->StoredTriggerMethod(method);
  if (view.hasTriggerMethod) view.triggerMethod = method;
  return view;
}

ChannelView ReadChannel(ObservationReader* obs, int channel) {
  ChannelView view;
  view.index = channel;
  // A channel equal to the count is already out of range. The view then keeps its defaults, with
  // described false and definition -1, and only index is set.
  if (channel < 0 || channel >= obs->ChannelCount()) return view;
  reader::ChannelInfo info;
  view.described = obs->Channel(channel, info);
  view.seriesCount = info.seriesCount;
  int definition = 0;
  if (obs->ChannelDefinitionIndex(channel, definition)) {
    view.definition = definition;
  }
  // Measured before CutText, so a caller can tell that the shown name was shortened.
  view.nameLength = info.name.size();
  view.name = CutText(info.name);
  view.phase = info.phaseId;
  view.quantityType = info.quantityType;
  view.quantityMeasured = info.quantityMeasured;
  view.hasFrequency = obs->ChannelFrequency(channel, view.frequency);
  // Puts the default back, in case the failed call wrote to the field.
  if (!view.hasFrequency) view.frequency = 0.0;
  view.hasGroup = obs->ChannelGroupId(channel, view.group);
  if (!view.hasGroup) view.group = 0;
  return view;
}

SeriesView ReadSeries(ObservationReader* obs, int channel, int series,
                      bool withValues) {
  SeriesView view;
  view.channel = channel;
  view.index = series;
  reader::SeriesInfo info;
  view.described = obs->Series(channel, series, info);
  if (view.described) {
    view.units = info.quantityUnits;
    view.characteristic = info.characteristic;
    view.valueType = info.valueType;
    const reader::SeriesEncoding encoding = obs->Encoding(channel, series);
    view.physicalType = encoding.physicalType;
    view.scale = encoding.scale;
    view.offset = encoding.offset;
    // The C interface does not hand out the storage method; it comes from
    // the same series definition that the description read.
    reader::SeriesDefinition definition;
    obs->Definition(channel, series, definition);
    view.storageMethod = definition.storageMethod;
    view.valueTypeName = definition.valueTypeName;
  }
  // Asked even for a series without a definition, so holdsValues and the share fields do not
  // depend on described.
  const SeriesSource source = obs->Source(channel, series);
  view.holdsValues = source.values != nullptr;
  view.shares = source.shares;
  view.shareChannel = source.channel;
  view.shareSeries = source.series;
  if (withValues) {
    view.decoded =
        ReadSeriesValues(obs, channel, series, &view.values, &view.outcome);
  }
  return view;
}

namespace {

// The decoded values of the observation asked for last, by the series
// whose decoding gave them.
struct DecodedValues {
  SeriesOutcome outcome = SeriesOutcome::kNoValuesStored;
  // False is a result worth keeping too: a series that failed to decode stays in the cache with
  // its outcome and is not tried again for the same observation.
  bool decoded = false;
  ValueArray values;
};

class ValueCache {
 public:
  // What was decoded for the series of obs, or null; forgets another
  // observation's values first.
  const DecodedValues* Find(ObservationReader* obs, int channel, int series) {
    // Serials are compared, not pointers, because a new reader can be given the address of a
    // destroyed one and would then be served the old values.
    if (obs->Serial() != serial_) {
      entries_.clear();
      serial_ = obs->Serial();
    }
    auto it = entries_.find({channel, series});
    return it != entries_.end() ? &it->second : nullptr;
  }
  // Files the entry under the serial that Find last set, so Find must run first for the same
  // observation. The returned pointer stays good while other entries are added, since map nodes do
  // not move, but not past a Find that clears the map.
  const DecodedValues* Keep(int channel, int series, DecodedValues decoded) {
    return &(entries_[{channel, series}] = std::move(decoded));
  }

 private:
  // Starting at 0 does no harm whatever serials occur, as a match finds the map still empty.
  uint64_t serial_ = 0;
  std::map<std::pair<int, int>, DecodedValues> entries_;
};

DecodedValues Decode(ObservationReader* obs, int channel, int series) {
  reader::SeriesValues data = obs->Values(channel, series);
  DecodedValues decoded;
  decoded.outcome = data.outcome;
  decoded.decoded = data.values != nullptr;
  if (decoded.decoded) {
    decoded.values = ValueArray(std::move(data.values), size_t(data.count));
  }
  return decoded;
}

}  // namespace

bool ReadSeriesValues(ObservationReader* obs, int channel, int series,
                      ValueArray* values, SeriesOutcome* outcome) {
  // One cache a thread: the file pool reads several files at once.
  thread_local ValueCache cache;
  int keyChannel = 0, keySeries = 0;
  DecodedValues uncached;
  const DecodedValues* decoded = &uncached;
  // The cache key is the series whose decoding supplies the values, not the one asked for. If
  // series 0 of channels 1 and 2 both give the key (0, 0), the first call decodes and the second
  // gets the same array.
  if (obs->SameValuesAs(channel, series, keyChannel, keySeries)) {
    decoded = cache.Find(obs, keyChannel, keySeries);
    if (decoded == nullptr) {
      decoded =
          cache.Keep(keyChannel, keySeries, Decode(obs, keyChannel, keySeries));
    }
  } else {
    // Without a key nothing is cached; decoded already points at uncached, so the lines below see
    // this result.
    uncached = Decode(obs, channel, series);
  }
  // Written before the failure return, so the caller learns the reason while its values stay
  // untouched.
  if (outcome != nullptr) *outcome = decoded->outcome;
  if (!decoded->decoded) return false;
  *values = decoded->values;
  return true;
}

bool ReadSeriesValues(ObservationReader* obs, int channel, int series,
                      std::vector<double>* values, SeriesOutcome* outcome) {
  ValueArray shared;
  if (!ReadSeriesValues(obs, channel, series, &shared, outcome)) return false;
  // Copies the elements, so changes the caller makes cannot reach the cached array.
  values->assign(shared.begin(), shared.end());
  return true;
}

std::string FullChannelName(ObservationReader* obs, int channel) {
  reader::ChannelInfo info;
  obs->Channel(channel, info);
  return info.name;
}

}  // namespace model
}  // namespace corvalt
