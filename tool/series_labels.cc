// Names through the tag dictionary, shortened for columns and summaries.
#include "tool/series_labels.h"

#include <cctype>
#include <map>

#include "tags/identifier_name.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {
namespace {

// The characteristics whose channel groups count harmonic orders, and
// those that count interharmonic groups.
constexpr GUID kHarmonicCharacteristics[] = {
    GuidLiteral("a6b31adc-b451-11d1-ae17-0060083a2628"),  // ID_QC_HRMS
    GuidLiteral("a6b31ae9-b451-11d1-ae17-0060083a2628"),  // ID_QC_SPECTRA
    GuidLiteral("53be6ba8-0789-455b-9a95-da128683dda7"),  // _SPECTRA_HGROUP
    GuidLiteral("b82b5c80-55c7-11d5-a4b3-444553540000"),  // ID_QC_P_HARMONIC
    GuidLiteral(
        "b82b5c81-55c7-11d5-a4b3-444553540000"),  // _P_HARMONIC_UNSIGNED
};
// GroupLabel tries this list after the harmonic one, so a characteristic entered in both would be
// labelled "h".
constexpr GUID kInterharmonicCharacteristics[] = {
    GuidLiteral("f3d216e5-2aa5-11d5-a4b3-444553540000"),  // ID_QC_IHRMS
    GuidLiteral("5e51e006-9c95-4c5e-878f-7ca87c0d2a0e"),  // _SPECTRA_IGROUP
};

// The array is taken by reference so that N is deduced from the list; an entry added to a list
// needs no count changed.
template <size_t N>
bool IsOneOf(const GUID& value, const GUID (&list)[N]) {
  for (const GUID& item : list) {
    if (value == item) return true;
  }
  return false;
}

// The first series with a definition, other than the time base, whose characteristic is in either
// list decides the label; later ones are not looked at. With group 2 that gives "h2" or "ih2", and
// "group 2" when no series decides.
std::string GroupLabel(const ChannelView& channel,
                       const std::vector<SeriesView>& series) {
  const std::string number = std::to_string(channel.group);
  for (const SeriesView& s : series) {
    if (!s.described || IsTimeSeries(s)) continue;
    if (IsOneOf(s.characteristic, kHarmonicCharacteristics)) {
      return "h" + number;
    }
    if (IsOneOf(s.characteristic, kInterharmonicCharacteristics)) {
      return "ih" + number;
    }
  }
  return "group " + number;
}

}  // namespace

std::string ValueTypeShort(const SeriesView& s) {
  return !s.valueTypeName.empty() ? s.valueTypeName
                                  : ShortName(KnownIdentifierName(s.valueType),
                                              "ID_SERIES_VALUE_TYPE_");
}

bool IsTimeSeries(const SeriesView& s) {
  // Without a definition the units say nothing reliable, so such a series does not count as a time
  // base.
  return s.described &&
         (s.units == ID_QU_SECONDS || s.units == ID_QU_TIMESTAMP);
}

std::string ChannelName(const ChannelView& c) {
  return c.described && !c.name.empty() ? c.name
                                        : "channel " + std::to_string(c.index);
}

std::vector<std::string> ChannelLabels(
    const std::vector<ChannelView>& channels,
    const std::vector<std::vector<SeriesView>>& series) {
  std::map<std::string, int> nameCount;
  // Names are counted before any label is made, so that the first of several equal names gets its
  // group too, not just the later ones.
  for (const ChannelView& c : channels) ++nameCount[ChannelName(c)];
  std::vector<std::string> labels;
  for (size_t i = 0; i < channels.size(); ++i) {
    const ChannelView& c = channels[i];
    std::string label = ChannelName(c);
    if (nameCount[label] > 1 && c.hasGroup) {
      // A channel beyond the end of the series list is labelled as if it had no series, which
      // gives "group N".
      label +=
          " " + GroupLabel(c, i < series.size() ? series[i]
                                                : std::vector<SeriesView>());
    }
    labels.push_back(label);
  }
  // Channels that share name and group as well keep their index.
  std::map<std::string, int> labelCount;
  // The finished labels are counted anew, which also catches a stored name equal to a label made
  // above. Two channels "Va" without groups, at index 0 and 3, become "Va #0" and "Va #3".
  for (const std::string& label : labels) ++labelCount[label];
  for (size_t i = 0; i < labels.size(); ++i) {
    if (labelCount[labels[i]] > 1) {
      labels[i] += " #" + std::to_string(channels[i].index);
    }
  }
  return labels;
}

std::string SeriesLabel(const SeriesView& s) {
  const std::string valueType = ValueTypeShort(s);
  // An undescribed series is named by its number even if a value type name turns up.
  const std::string kind = s.described && !valueType.empty()
                               ? valueType
                               : "series " + std::to_string(s.index);
  return kind + " [" + UnitsShort(s.units) + "]";
}

}  // namespace tool
}  // namespace corvalt
