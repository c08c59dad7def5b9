// Characteristics are looked for among the children of the observation
// root, of each channel instance and of each series instance: writers
// place them at the level they describe.
#include "model/event.h"

#include <map>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "model/data_source.h"
#include "observation/body_access.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace model {
namespace {

// Gathers what one observation says about its disturbance into plain values. ReadEvent takes the
// category, then the trigger indices, then goes down through the channel and series instances and
// appends each characteristic it meets to one flat list. The queries on the result search that
// list, and its order, from the observation to a channel to that channel's series, decides ties
// between them. Trigger indices and nominal quantities lead from the observation to the data
// source body, whereas base quantities stay in the observation.
const GUID* const kCharacteristicTags[] = {
    &tagCharactMagnitude, &tagCharactDuration, &tagCharactDisturbDirection,
    &tagCharactDisturbDirectionQuality, &tagCharactFrequency};

bool IsCharacteristicTag(const GUID& tag) {
  for (const GUID* t : kCharacteristicTags) {
    if (*t == tag) return true;
  }
  return false;
}

// Looks at direct children only and appends them in stored order; a tag stored twice gives two
// entries. The channel and series numbers are just copied into each entry, so the caller must pass
// those that belong to the parent.
void Collect(const CPQDIF_E_Collection* parent, int channel, int series,
             std::vector<Characteristic>* out) {
  if (parent == nullptr) return;
  for (int i = 0; i < parent->GetCount(); ++i) {
    CPQDIF_Element* child = parent->GetAt(i);
    if (child == nullptr || !IsCharacteristicTag(child->GetTag())) continue;
    out->push_back({channel, series, child->GetTag(), ReadStoredValue(*child)});
  }
}

// Resolves trigger indices, each channel definition read once however
// many triggers name it, so that the work stays within the size of the
// file.
class TriggerResolver {
 public:
  explicit TriggerResolver(reader::ObservationReader& obs) : obs_(obs) {
    const int channels = obs.ChannelCount();
    for (int c = 0; c < channels; ++c) {
      int index = 0;
      // With channels 0 and 2 both on definition 1, the second emplace changes nothing and 1 stays
      // mapped to channel 0. A channel whose definition index cannot be read is left out.
      if (obs.ChannelDefinitionIndex(c, index)) firstChannel_.emplace(index, c);
    }
  }

  // The two lookups are independent: a definition that no channel uses is resolved with channel
  // -1, and an index without a definition stays unresolved.
  TriggerChannel Resolve(int definition) {
    auto known = resolved_.find(definition);
    if (known != resolved_.end()) return known->second;
    TriggerChannel trigger;
    trigger.definition = definition;
    auto channel = firstChannel_.find(definition);
    if (channel != firstChannel_.end()) trigger.channel = channel->second;
    ChannelDefinition defn;
    if (ReadChannelDefinitionAt(obs_.DataSourceBody(), definition, &defn)) {
      trigger.resolved = true;
      trigger.name = defn.name;
      trigger.phase = defn.phase;
      trigger.quantityMeasured = defn.quantityMeasured;
    }
    // Unresolved indices are remembered too, so a bad index repeated many times costs one lookup.
    return resolved_.emplace(definition, trigger).first->second;
  }

 private:
  reader::ObservationReader& obs_;
  std::map<int, int> firstChannel_;  // emplace keeps the first
  std::map<int, TriggerChannel> resolved_;
};

}  // namespace

const Characteristic* EventModel::Find(const GUID& tag) const {
  const Characteristic* best = nullptr;
  for (const Characteristic& c : characteristics) {
    if (c.tag != tag) continue;
    // Observation level first, then channels before their series.
    const auto rank = [](const Characteristic& x) {
      // Pairs compare by level first and channel second. The observation gives (-1, -1), channel 2
      // itself (0, 2) and a series of channel 0 (1, 0), so channel 2's own value wins over the one
      // on channel 0's series.
      return std::make_pair(x.channel < 0  ? -1
                            : x.series < 0 ? 0
                                           : 1,
                            x.channel);
    };
    // Strictly less keeps the earlier entry on a tie. Series of one channel rank equal, so the
    // lowest series wins only because ReadEvent collects them in ascending order.
    if (best == nullptr || rank(c) < rank(*best)) best = &c;
  }
  return best;
}

// The pointers lead into the characteristics vector and hold only while this model lives and that
// vector is unchanged.
std::vector<const Characteristic*> EventModel::OnChannel(const GUID& tag,
                                                         int channel) const {
  std::vector<const Characteristic*> found;
  for (const Characteristic& c : characteristics) {
    if (c.tag == tag && c.channel == channel) found.push_back(&c);
  }
  return found;
}

EventModel ReadEvent(reader::ObservationReader& obs) {
  EventModel event;
  const CPQDIF_E_Collection* root = obs.Body();
  event.hasCategory = ReadGuid(root, tagDisturbanceCategoryID, event.category);
  const CPQDIF_E_Vector* triggers = FindVector(root, tagChannelTriggerIdx);
  // Each value is decoded below as four bytes, which this type check makes valid. A vector of
  // another type counts as no trigger list, while an empty one of this type sets the flag and adds
  // no triggers.
  if (triggers != nullptr &&
      triggers->GetPhysicalType() == ID_PHYS_TYPE_UNS_INTEGER4) {
    event.hasTriggerChannels = true;
    TriggerResolver resolver(obs);
    for (int i = 0; i < triggers->Count(); ++i) {
      const uint8_t* value = triggers->ValueAddress(i);
      // Ends the list at the first value without an address; the triggers found before it are
      // kept.
      if (value == nullptr) break;
      event.triggers.push_back(
          resolver.Resolve(AsSigned32(DecodeFixed32(value))));
    }
  }
  Collect(root, -1, -1, &event.characteristics);
  const int channels = ListCount(root, tagChannelInstances);
  for (int c = 0; c < channels; ++c) {
    const CPQDIF_E_Collection* channel =
        ListItem(root, tagChannelInstances, tagOneChannelInst, c);
    // A missing channel item adds nothing but still uses up its number, so later channels keep
    // their stored positions.
    Collect(channel, c, -1, &event.characteristics);
    const int series = ListCount(channel, tagSeriesInstances);
    for (int s = 0; s < series; ++s) {
      Collect(ListItem(channel, tagSeriesInstances, tagOneSeriesInstance, s), c,
              s, &event.characteristics);
    }
  }
  return event;
}

// The same series number is used on both sides: series 1 of the channel instance is paired with
// series 1 of its channel definition.
SeriesQuantities ReadSeriesQuantities(reader::ObservationReader& obs,
                                      int channel, int series) {
  SeriesQuantities quantities;
  const CPQDIF_E_Collection* instance = ListItem(
      ListItem(obs.Body(), tagChannelInstances, tagOneChannelInst, channel),
      tagSeriesInstances, tagOneSeriesInstance, series);
  quantities.base = QuantityOf(FindScalar(instance, tagSeriesBaseQuantity));
  int definition = 0;
  // When the channel's definition index cannot be read, the nominal quantity stays at its default
  // and the base quantity is still returned.
  if (obs.ChannelDefinitionIndex(channel, definition)) {
    quantities.nominal =
        SeriesNominal(obs.DataSourceBody(), definition, series);
  }
  return quantities;
}

}  // namespace model
}  // namespace corvalt
