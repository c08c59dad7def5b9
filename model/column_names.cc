/*
 * Turns channel descriptions and series attributes into column titles. The overload that takes an
 * observation collects one ChannelNaming per channel and hands the list to the other overload,
 * which counts twice: channels sharing a name gain their group if they have one, then labels still
 * shared gain an index. ColumnName joins such a label with value type text and the units' symbol.
 * A label depends on the whole list given, so labelling only some of an observation's channels can
 * give different text.
 */
#include "model/column_names.h"

#include <cctype>
#include <map>

#include "model/display_text.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tags/units_table.h"

namespace corvalt {
namespace model {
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
constexpr GUID kInterharmonicCharacteristics[] = {
    GuidLiteral("f3d216e5-2aa5-11d5-a4b3-444553540000"),  // ID_QC_IHRMS
    GuidLiteral("5e51e006-9c95-4c5e-878f-7ca87c0d2a0e"),  // _SPECTRA_IGROUP
};

// An array and not a pointer, so that sizeof gives the text's length plus its terminator.
constexpr char kValueTypePrefix[] = "ID_SERIES_VALUE_TYPE_";

template <size_t N>
bool IsOneOf(const GUID& value, const GUID (&list)[N]) {
  for (const GUID& item : list) {
    if (value == item) return true;
  }
  return false;
}

std::string UpperCase(std::string text) {
  // toupper is undefined for negative values other than EOF, which a byte above 127 can be as a
  // plain char.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The first characteristic found in either list decides, in the channel's own order; a channel
// with none of them falls back to the plain word.
std::string GroupLabel(const ChannelNaming& channel) {
  const std::string number = std::to_string(channel.group);
  for (const GUID& characteristic : channel.characteristics) {
    if (IsOneOf(characteristic, kHarmonicCharacteristics)) return "h" + number;
    if (IsOneOf(characteristic, kInterharmonicCharacteristics)) {
      return "ih" + number;
    }
  }
  return "group " + number;
}

std::string Name(const ChannelNaming& channel) {
  return channel.name.empty() ? "channel " + std::to_string(channel.index)
                              : channel.name;
}

}  // namespace

std::vector<std::string> ChannelLabels(
    const std::vector<ChannelNaming>& channels) {
  // Names are counted as shown, so an unnamed channel 1 and a channel stored as "channel 1" count
  // as sharing a name.
  std::map<std::string, int> nameCount;
  for (const ChannelNaming& c : channels) ++nameCount[Name(c)];
  std::vector<std::string> labels;
  for (const ChannelNaming& c : channels) {
    std::string label = Name(c);
    if (nameCount[label] > 1 && c.hasGroup) label += " " + GroupLabel(c);
    labels.push_back(label);
  }
  // Channels that share name and group as well keep their index.
  std::map<std::string, int> labelCount;
  // The count is complete before any label changes, so every sharer gets its index: channels 0 and
  // 1, both "Va" in group 2, become "Va group 2 #0" and "Va group 2 #1".
  for (const std::string& label : labels) ++labelCount[label];
  for (size_t i = 0; i < labels.size(); ++i) {
    if (labelCount[labels[i]] > 1) {
      labels[i] += " #" + std::to_string(channels[i].index);
    }
  }
  return labels;
}

std::vector<std::string> ChannelLabels(reader::ObservationReader& observation,
                                       bool cutNames) {
  std::vector<ChannelNaming> channels;
  const int count = observation.ChannelCount();
  for (int c = 0; c < count; ++c) {
    ChannelNaming naming;
    naming.index = c;
    reader::ChannelInfo info;
    // A channel whose description cannot be read keeps an empty name and is labelled by its index.
    // Cutting comes before counting, so long names that become equal when cut are still told
    // apart.
    if (observation.Channel(c, info)) {
      naming.name = cutNames ? CutText(info.name) : info.name;
    }
    naming.hasGroup = observation.ChannelGroupId(c, naming.group);
    const int seriesCount = observation.SeriesCount(c);
    for (int s = 0; s < seriesCount; ++s) {
      reader::SeriesInfo series;
      // Series measured in time, and those that cannot be read, have no say in how the group is
      // named.
      if (observation.Series(c, s, series) &&
          series.quantityUnits != ID_QU_SECONDS &&
          series.quantityUnits != ID_QU_TIMESTAMP) {
        naming.characteristics.push_back(series.characteristic);
      }
    }
    channels.push_back(std::move(naming));
  }
  return ChannelLabels(channels);
}

std::string ValueTypeLabel(const GUID& valueType,
                           const std::string& writerName) {
  if (valueType == ID_SERIES_VALUE_TYPE_VAL && !writerName.empty()) {
    return UpperCase(writerName);
  }
  if (!IsKnownGuidIdentifier(valueType)) return FormatGuid(valueType);
  // "ID_SERIES_VALUE_TYPE_AVG" loses its first 21 characters and gives "AVG"; a known name without
  // that prefix comes back whole.
  const std::string name = GuidIdentifierName(valueType);
  const size_t prefix = sizeof kValueTypePrefix - 1;
  return name.compare(0, prefix, kValueTypePrefix) == 0 ? name.substr(prefix)
                                                        : name;
}

std::string UndescribedSeriesLabel(int series) {
  return "SERIES_" + std::to_string(series);
}

std::string ColumnName(const std::string& channel, const std::string& valueType,
                       int units) {
  std::string name = channel + " ";
  for (char c : valueType) {
    name += std::isspace(static_cast<unsigned char>(c)) ? '_' : c;
  }
  const UnitsRow* row = FindUnits(units);
  if (row == nullptr) return name + " [units " + std::to_string(units) + "]";
  const std::string symbol = row->symbol;
  return symbol.empty() ? name : name + " [" + symbol + "]";
}

}  // namespace model
}  // namespace corvalt
