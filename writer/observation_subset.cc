// The subset is built from a full copy: elements are removed or renumbered
// in it, every other element stays as it was read.
#include "writer/observation_subset.h"

#include <vector>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_factory.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"
#include "writer/tree_copy.h"

namespace corvalt {
namespace writer {
namespace {

using Collection = CPQDIF_E_Collection;

Collection* ChildCollection(const Collection* parent, int index) {
  CPQDIF_Element* child = parent != nullptr ? parent->GetAt(index) : nullptr;
  if (child == nullptr || child->GetElementType() != kElementCollection) {
    return nullptr;
  }
  return static_cast<Collection*>(child);
}

bool Uns4(const Collection* parent, const GUID& tag, uint32_t* out) {
  const CPQDIF_E_Scalar* s = FindScalar(parent, tag);
  return s != nullptr && s->GetUnsInteger4(*out);
}

void SetUns4(Collection* parent, const GUID& tag, uint32_t value) {
  CPQDIF_E_Scalar* s = FindScalar(parent, tag);
  uint8_t bytes[4];
  EncodeFixed32(bytes, value);
  if (s != nullptr) s->SetValue(ID_PHYS_TYPE_UNS_INTEGER4, bytes);
}

// Series instance `series` of channel instance `channel`.
Collection* SeriesInstance(const Collection* channels, int channel,
                           int series) {
  return ChildCollection(
      FindCollection(ChildCollection(channels, channel), tagSeriesInstances),
      series);
}

// Adds what the kept series share, until nothing more is added.
void KeepShared(const Collection* channels, KeptSeries* kept) {
  // A work list of kept (channel, series) pairs whose shares are still to be followed. With {1:
  // {0, 1}} kept and series 0 of channel 1 sharing series 0 of channel 0, the pair (0, 0) joins
  // both kept and the list; it shares nothing, so the list runs out.
  std::vector<std::pair<int, int>> todo;
  for (const auto& [c, set] : *kept) {
    for (int s : set) todo.emplace_back(c, s);
  }
  while (!todo.empty()) {
    const auto [c, s] = todo.back();
    todo.pop_back();
    const Collection* instance = SeriesInstance(channels, c, s);
    uint32_t shareChannel = 0, shareSeries = 0;
    // A share needs both indices. One above INT32_MAX does not fit the int keys of kept, so that
    // share is not followed; the series itself stays kept.
    if (!Uns4(instance, tagSeriesShareChannelIdx, &shareChannel) ||
        !Uns4(instance, tagSeriesShareSeriesIdx, &shareSeries) ||
        shareChannel > INT32_MAX || shareSeries > INT32_MAX) {
      continue;
    }
    // operator[] adds the channel if it was not kept at all. Only a new pair goes on the list, so
    // series that share each other in a circle cannot keep the loop running.
    if ((*kept)[int(shareChannel)].insert(int(shareSeries)).second) {
      todo.emplace_back(int(shareChannel), int(shareSeries));
    }
  }
}

// A collection with the tag and none of the children.
CPQDIF_Element* EmptyLike(const CPQDIF_Element& element) {
  CPQDIF_Element* empty = NewElement(kElementCollection);
  empty->SetTag(element.GetTag());
  return empty;
}

// The kept channel instances in order, their left-out series emptied.
std::unique_ptr<Collection> KeptChannels(const Collection& channels,
                                         const KeptSeries& kept,
                                         const std::map<int, int>& renumber) {
  std::unique_ptr<Collection> out(
      static_cast<Collection*>(NewElement(kElementCollection)));
  out->SetTag(channels.GetTag());
  for (int c = 0; c < channels.GetCount(); ++c) {
    const CPQDIF_Element* child = channels.GetAt(c);
    const auto keep = kept.find(c);
    if (child == nullptr || keep == kept.end()) continue;
    std::unique_ptr<CPQDIF_Element> copy = CopyElement(*child);
    auto* instance = copy->GetElementType() == kElementCollection
                         ? static_cast<Collection*>(copy.get())
                         : nullptr;
    const Collection* series = FindCollection(instance, tagSeriesInstances);
    if (series != nullptr) {
      // Every series instance carries one tag, so they are put in again
      // one by one, in order.
      std::unique_ptr<Collection> rebuilt(
          static_cast<Collection*>(EmptyLike(*series)));
      for (int s = 0; s < series->GetCount(); ++s) {
        const CPQDIF_Element* one = series->GetAt(s);
        if (one == nullptr) continue;
        // The empty collection holds position s, so the series indices in shares stay right:
        // keeping only series 1 of two gives an empty one, then the full one.
        if (keep->second.count(s) == 0) {
          rebuilt->Add(EmptyLike(*one));
          continue;
        }
        std::unique_ptr<CPQDIF_Element> kept_one = CopyElement(*one);
        if (kept_one->GetElementType() == kElementCollection) {
          auto* instance_one = static_cast<Collection*>(kept_one.get());
          uint32_t shareChannel = 0;
          // Only the channel index is rewritten, since series do not move. With channels 0 and 2
          // kept, renumber is {0: 0, 2: 1}, and a share naming channel 2 now names 1.
          if (Uns4(instance_one, tagSeriesShareChannelIdx, &shareChannel)) {
            const auto to = renumber.find(int(shareChannel));
            if (shareChannel <= INT32_MAX && to != renumber.end()) {
              SetUns4(instance_one, tagSeriesShareChannelIdx,
                      uint32_t(to->second));
            }
          }
        }
        rebuilt->Add(kept_one.release());
      }
      instance->AddOrReplace(rebuilt.release());
    }
    out->Add(copy.release());
  }
  return out;
}

}  // namespace

std::unique_ptr<CPQDIF_E_Collection> ObservationSubset(
    const CPQDIF_E_Collection& observation, KeptSeries kept) {
  std::unique_ptr<Collection> copy = CopyTree(observation);
  Collection* channels = FindCollection(copy.get(), tagChannelInstances);
  if (channels == nullptr) return copy;
  // Must run before the numbering, as it can add channels that shift the others: when channel 1
  // shares from channel 0, the map is {0: 0, 1: 1}, while channel 1 alone would get number 0.
  KeepShared(channels, &kept);
  std::map<int, int> renumber;
  for (int c = 0; c < channels->GetCount(); ++c) {
    // The size is taken before the insertion, so it is the next free number.
    if (kept.count(c) != 0) renumber.emplace(c, int(renumber.size()));
  }
  // KeptChannels reads channels to the end before its result takes their place in copy; channels
  // must not be used after this.
  copy->AddOrReplace(KeptChannels(*channels, kept, renumber).release());
  CPQDIF_E_Vector* triggers = FindVector(copy.get(), tagChannelTriggerIdx);
  // The values are decoded as four bytes each, so a vector of another type is left as it is.
  if (triggers != nullptr &&
      triggers->GetPhysicalType() == ID_PHYS_TYPE_UNS_INTEGER4) {
    std::vector<uint32_t> kept_triggers;
    for (int i = 0; i < triggers->Count(); ++i) {
      const uint32_t c = DecodeFixed32(triggers->ValueAddress(i));
      const auto to = renumber.find(int(c));
      // Triggers on dropped channels go: {0, 2} becomes {0} when channels 0 and 1 are kept, and
      // {0, 1} when 0 and 2 are.
      if (c <= INT32_MAX && to != renumber.end()) {
        kept_triggers.push_back(uint32_t(to->second));
      }
    }
    // With none left the vector holds no value, which a reader drops.
    const uint32_t none = 0;
    // data() of an empty vector may be null, so the address of none is passed instead, with a
    // count of 0.
    copy->PutUnsInteger4Array(
        tagChannelTriggerIdx,
        kept_triggers.empty() ? &none : kept_triggers.data(),
        int(kept_triggers.size()), true);
  }
  return copy;
}

}  // namespace writer
}  // namespace corvalt
