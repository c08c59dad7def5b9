// Characteristics are looked for among the children of the observation
// root, of each channel instance and of each series instance: writers
// place them at the level they describe.
#include "tool/event_view.h"

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"
#include "tool/series_labels.h"
#include "tool/value_format.h"

namespace corvalt {
namespace tool {
namespace {

// Collect keeps a child when its tag is in this table. A tag added here appears in
// EventView::characteristics with no further change, because the value text follows from the
// child's own element type.
const GUID* const kCharacteristicTags[] = {
    &tagCharactMagnitude, &tagCharactDuration, &tagCharactDisturbDirection,
    &tagCharactDisturbDirectionQuality, &tagCharactFrequency};

bool IsCharacteristicTag(const GUID& tag) {
  for (const GUID* t : kCharacteristicTags) {
    if (*t == tag) return true;
  }
  return false;
}

// One stored value as text; a GUID with its dictionary name.
std::string ValueText(int type, const uint8_t* bytes, Epoch epoch) {
  std::string text = FormatStoredValue(type, bytes, epoch);
  if (type == ID_PHYS_TYPE_GUID) {
    // Only GUID values go through the dictionary. An identifier it does not name keeps the bare
    // text from FormatStoredValue.
    const std::string name = KnownIdentifierName(GuidFromBytes(bytes));
    if (!name.empty()) text = name + " (" + text + ")";
  }
  return text;
}

// A scalar's value, or a vector's values joined with ", ".
std::string ElementText(CPQDIF_Element* element, Epoch epoch) {
  // The element type decides which cast is valid: 2 is a scalar, 3 a vector, and Item below takes
  // 1 for a collection.
  if (element->GetElementType() == 2) {
    int type = 0;
    uint8_t bytes[kScalarValueSize];
    if (!static_cast<CPQDIF_E_Scalar*>(element)->GetValue(type, bytes)) {
      return std::string();
    }
    return ValueText(type, bytes, epoch);
  }
  if (element->GetElementType() == 3) {
    auto* vector = static_cast<CPQDIF_E_Vector*>(element);
    std::string text;
    // Character vectors are one text, so they are quoted whole instead of being listed value by
    // value.
    if (vector->GetPhysicalType() == ID_PHYS_TYPE_CHAR1 ||
        vector->GetPhysicalType() == ID_PHYS_TYPE_CHAR2) {
      return vector->GetText(text) ? QuoteText(text) : std::string();
    }
    const int count = vector->Count();
    for (int i = 0; i < count; ++i) {
      const uint8_t* value = vector->ValueAddress(i);
      // A value without an address ends the list but keeps what came before. The test precedes the
      // separator, so no trailing ", " is left.
      if (value == nullptr) break;
      if (i > 0) text += ", ";
      text += ValueText(vector->GetPhysicalType(), value, epoch);
    }
    return text;
  }
  return std::string();
}

// Appends to out in stored order and keeps duplicates. A null parent adds nothing, so ReadEvent
// can pass on the result of Item unchecked. A matching child whose value cannot be read is still
// listed, with empty text.
void Collect(const CPQDIF_E_Collection* parent, int channel, int series,
             Epoch epoch, std::vector<StoredCharacteristic>* out) {
  if (parent == nullptr) return;
  for (int i = 0; i < parent->GetCount(); ++i) {
    CPQDIF_Element* child = parent->GetAt(i);
    if (child == nullptr || !IsCharacteristicTag(child->GetTag())) continue;
    out->push_back(
        {channel, series, child->GetTag(), ElementText(child, epoch)});
  }
}

// Returns text, not a number: the scalar's value as ElementText formats it, or an empty string
// when the parent or the element is absent.
std::string NumberOf(const CPQDIF_E_Collection* parent, const GUID& tag,
                     Epoch epoch) {
  CPQDIF_Element* element = parent != nullptr ? parent->Find(tag, 2) : nullptr;
  return element != nullptr ? ElementText(element, epoch) : std::string();
}

// Child `index` of the collection `list` of `parent`, when it is a
// collection tagged `item`.
const CPQDIF_E_Collection* Item(const CPQDIF_E_Collection* parent,
                                const GUID& list, const GUID& item, int index) {
  const CPQDIF_E_Collection* items = FindCollection(parent, list);
  if (items == nullptr || index < 0 || index >= items->GetCount()) {
    return nullptr;
  }
  CPQDIF_Element* child = items->GetAt(index);
  // The index counts all children, including those of another type or tag. With an instance, a
  // stray element and an instance, index 2 is the second instance and index 1 gives null.
  return child != nullptr && child->GetElementType() == 1 &&
                 child->GetTag() == item
             ? static_cast<const CPQDIF_E_Collection*>(child)
             : nullptr;
}

const CPQDIF_E_Collection* ChannelInstance(const CPQDIF_E_Collection* body,
                                           int channel) {
  return Item(body, tagChannelInstances, tagOneChannelInst, channel);
}

// Counts every child, also those Item turns down, so that loop indices match the positions Item
// expects.
int Count(const CPQDIF_E_Collection* parent, const GUID& list) {
  const CPQDIF_E_Collection* items = FindCollection(parent, list);
  return items != nullptr ? items->GetCount() : 0;
}

}  // namespace

// Characteristics come out depth first. With two channels of one series each, the (channel,
// series) order is (-1,-1), (0,-1), (0,0), (1,-1), (1,0).
EventView ReadEvent(const CPQDIF_E_Collection* root, Epoch epoch) {
  EventView view;
  uint8_t bytes[kScalarValueSize];
  view.hasCategory =
      GetScalarOfType(root, tagDisturbanceCategoryID, ID_PHYS_TYPE_GUID, bytes);
  if (view.hasCategory) view.category = GuidFromBytes(bytes);
  const CPQDIF_E_Vector* triggers = FindVector(root, tagChannelTriggerIdx);
  // A trigger vector of another physical type counts as not stored. An empty one of the right type
  // sets hasTriggerChannels and leaves the list empty.
  if (triggers != nullptr &&
      triggers->GetPhysicalType() == ID_PHYS_TYPE_UNS_INTEGER4) {
    view.hasTriggerChannels = true;
    for (int i = 0; i < triggers->Count(); ++i) {
      const uint8_t* value = triggers->ValueAddress(i);
      if (value == nullptr) break;
      view.triggerChannels.push_back(int(DecodeFixed32(value)));
    }
  }
  Collect(root, -1, -1, epoch, &view.characteristics);
  const int channels = Count(root, tagChannelInstances);
  for (int c = 0; c < channels; ++c) {
    const CPQDIF_E_Collection* channel = ChannelInstance(root, c);
    Collect(channel, c, -1, epoch, &view.characteristics);
    const int series = Count(channel, tagSeriesInstances);
    for (int s = 0; s < series; ++s) {
      Collect(Item(channel, tagSeriesInstances, tagOneSeriesInstance, s), c, s,
              epoch, &view.characteristics);
    }
  }
  return view;
}

// Goes from the body to the channel instance, then to the series instance. An index outside either
// list turns into null in Item and ends as empty text in NumberOf.
std::string SeriesBaseQuantity(const CPQDIF_E_Collection* body, int channel,
                               int series, Epoch epoch) {
  return NumberOf(Item(ChannelInstance(body, channel), tagSeriesInstances,
                       tagOneSeriesInstance, series),
                  tagSeriesBaseQuantity, epoch);
}

std::string SeriesNominalQuantity(const CPQDIF_E_Collection* dataSource,
                                  int definition, int series, Epoch epoch) {
  return NumberOf(
      Item(Item(dataSource, tagChannelDefns, tagOneChannelDefn, definition),
           tagSeriesDefns, tagOneSeriesDefn, series),
      tagSeriesNominalQuantity, epoch);
}

}  // namespace tool
}  // namespace corvalt
