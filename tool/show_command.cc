// corvalt show: an observation's channels and, for each, its series.
#include <iostream>

#include "observation/observation_record.h"
#include "tags/tag_ids.h"
#include "tool/commands.h"
#include "tool/names.h"
#include "tool/number_format.h"
#include "tool/observation_data.h"
#include "tool/observation_json.h"
#include "tool/observation_number.h"
#include "tool/observation_view.h"
#include "tool/pqdif_file.h"
#include "tool/series_stats.h"
#include "tool/tool_error.h"
#include "tool/value_format.h"

namespace corvalt {
namespace tool {
namespace {

// Prints one observation as text or as a JSON document, reduced to the selected channels and
// series. RunShow opens the file, describes the channels, applies the selection and only then
// reads the values of the series that remain. The text form goes through WriteChannelText, which
// calls WriteSeriesText for each series; the JSON form goes through ChannelWithSeriesJson. Both
// rely on the decoded flag and the values that RunShow has filled in beforehand.
void WriteSeriesText(const SeriesView& s, std::ostream& out) {
  out << "    series " << s.index << '\n';
  if (!s.described) {
    out << "      (no series definition)\n";
    return;
  }
  out << "      units: " << IntIdentifierName(tagQuantityUnitsID, s.units)
      << '\n'
      << "      value type: " << GuidWithName(s.valueType) << '\n';
  if (!s.valueTypeName.empty()) {
    out << "      value type name: " << QuoteText(s.valueTypeName) << '\n';
  }
  out << "      characteristic: " << GuidWithName(s.characteristic) << '\n'
      << "      storage method: " << StorageMethodName(s.storageMethod) << " ("
      << s.storageMethod << ")\n"
      << "      physical type: "
      << (s.physicalType < 0 ? std::string("-")
                             : PhysicalTypeName(s.physicalType))
      << '\n'
      << "      scale: " << FormatDouble(s.scale) << '\n'
      << "      offset: " << FormatDouble(s.offset) << '\n';
  if (!s.decoded) {
    // holdsValues separates a series whose stored values could not be read from one that stores
    // none.
    out << (s.holdsValues ? "      values: none (the series does not decode)\n"
                          : "      values: none stored\n");
    return;
  }
  const SeriesStats stats = ComputeStats(s.values);
  out << "      values: " << s.values.size() << '\n';
  // The extremes are left out when the statistics found no value to take them from.
  if (stats.any) {
    out << "      minimum: " << FormatDouble(stats.minimum) << '\n'
        << "      maximum: " << FormatDouble(stats.maximum) << '\n';
  }
}

void WriteChannelText(const ChannelData& data, std::ostream& out) {
  const ChannelView& c = data.channel;
  out << "  channel " << c.index;
  if (!c.described) {
    out << ": (no channel definition";
    // A negative definition index means there is none to report, so the text closes without it.
    if (c.definition >= 0) out << " at definition index " << c.definition;
    out << ")\n";
  } else {
    out << ": " << QuoteText(c.name);
    // The label is added only where it says more than the name, as in "Va HD" (Va HD h3).
    if (data.label != c.name) out << " (" << data.label << ")";
    out << '\n'
        << "    phase: " << IntIdentifierName(tagPhaseID, c.phase) << '\n'
        << "    quantity measured: "
        << IntIdentifierName(tagQuantityMeasuredID, c.quantityMeasured) << '\n'
        << "    quantity type: " << GuidWithName(c.quantityType) << '\n';
  }
  // Frequency, group and series count are printed for undescribed channels too. The count comes
  // from the channel view, which the selection leaves alone, so it can exceed the number of series
  // listed below it.
  out << "    frequency: "
      << (c.hasFrequency ? FormatDouble(c.frequency) : std::string("-")) << '\n'
      << "    group: " << (c.hasGroup ? std::to_string(c.group) : "-") << '\n'
      << "    series: " << c.seriesCount << '\n';
  for (const SeriesView& s : data.series) WriteSeriesText(s, out);
}

Json ChannelWithSeriesJson(const ChannelData& data) {
  Json item = ChannelJson(data.channel);
  // The label is written even when it equals the name, unlike in the text form.
  item["label"] = data.label;
  Json series = Json::array();
  for (const SeriesView& s : data.series) series.push_back(SeriesJson(s));
  item["series"] = series;
  return item;
}

}  // namespace

int RunShow(const ShowOptions& options, std::ostream& out) {
  PqdifFile file(options.file);
  // The warning goes out first, so that it is seen even if a later step throws.
  if (!file.Warning().empty()) PrintWarning(file.Path(), file.Warning());
  const int number =
      ParseObservationNumber(options.observation, file.ObservationCount());
  CPQDIF_R_Observation* obs = file.Observation(number);
  const ObservationView view = ReadObservation(obs);
  std::vector<ChannelData> channels = DescribeChannels(obs);
  if (!options.selection.Empty()) {
    SelectionOffer offer;
    // The offer is taken from the full list, before Select moves the channels away; afterwards
    // there would be nothing left to name.
    offer.Add(channels);
    channels = Select(options.selection, std::move(channels));
    if (channels.empty()) {
      // Thrown before anything is written to out, so an unmatched selection leaves no partial
      // output.
      throw ToolError(NoMatchMessage(options.selection, offer,
                                     "observation " + std::to_string(number)));
    }
  }
  // A series that does not decode is told in its own lines, not warned of.
  for (ChannelData& data : channels) {
    for (SeriesView& s : data.series) {
      // The series is addressed by the channel and index stored in its view. Its position in these
      // lists will not do, since the selection may have removed entries before it.
      s.decoded = ReadSeriesValues(obs, s.channel, s.index, &s.values);
    }
  }
  if (options.json) {
    Json doc = ObservationJson(file, number, view, options.epoch);
    Json items = Json::array();
    for (const ChannelData& data : channels) {
      items.push_back(ChannelWithSeriesJson(data));
    }
    doc["channels"] = items;
    WriteJsonDocument(out, doc);
  } else {
    out << "observation " << number << " (record "
        << file.ObservationRecords()[size_t(number)] << ")";
    if (view.infoRead) {
      out << ": " << QuoteText(view.name) << '\n'
          << "  start: " << FormatTimestamp(view.start, options.epoch) << '\n';
    } else {
      out << ": (name and times stored with an unexpected type)\n";
    }
    out << "  trigger: "
        << (view.hasTriggerMethod
                ? IntIdentifierName(tagTriggerMethodID, view.triggerMethod)
                : std::string("-"));
    // The trigger time is tested apart from the trigger method, so a line such as "trigger: - at"
    // followed by a time is possible.
    if (view.triggerRead) {
      out << " at " << FormatTimestamp(view.triggered, options.epoch);
    }
    out << '\n';
    // This is the channel count of the observation, not of the selection.
    out << "  channels: " << view.channelCount << '\n';
    for (const ChannelData& data : channels) WriteChannelText(data, out);
  }
  // A file with a warning gives status 1 even though the output is complete.
  return file.Warning().empty() ? 0 : 1;
}

}  // namespace tool
}  // namespace corvalt
