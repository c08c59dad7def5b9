// corvalt show: an observation's channels and, for each, its series.
#include <iostream>

#include "tags/tag_ids.h"
#include "tool/commands.h"
#include "tool/names.h"
#include "tool/number_format.h"
#include "tool/observation_json.h"
#include "tool/observation_view.h"
#include "tool/pqdif_file.h"
#include "tool/series_stats.h"
#include "tool/tool_error.h"
#include "tool/value_format.h"

namespace corvalt {
namespace tool {
namespace {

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
    out << (s.holdsValues ? "      values: none (the series does not decode)\n"
                          : "      values: none stored\n");
    return;
  }
  const SeriesStats stats = ComputeStats(s.values);
  out << "      values: " << s.values.size() << '\n';
  if (stats.any) {
    out << "      minimum: " << FormatDouble(stats.minimum) << '\n'
        << "      maximum: " << FormatDouble(stats.maximum) << '\n';
  }
}

void WriteChannelText(ObservationReader* obs, const ChannelView& c,
                      std::ostream& out) {
  out << "  channel " << c.index;
  if (!c.described) {
    out << ": (no channel definition";
    if (c.definition >= 0) out << " at definition index " << c.definition;
    out << ")\n";
  } else {
    out << ": " << QuoteText(c.name) << '\n'
        << "    phase: " << IntIdentifierName(tagPhaseID, c.phase) << '\n'
        << "    quantity measured: "
        << IntIdentifierName(tagQuantityMeasuredID, c.quantityMeasured) << '\n'
        << "    quantity type: " << GuidWithName(c.quantityType) << '\n';
  }
  out << "    frequency: "
      << (c.hasFrequency ? FormatDouble(c.frequency) : std::string("-")) << '\n'
      << "    group: " << (c.hasGroup ? std::to_string(c.group) : "-") << '\n'
      << "    series: " << c.seriesCount << '\n';
  for (int s = 0; s < c.seriesCount; ++s) {
    WriteSeriesText(ReadSeries(obs, c.index, s, true), out);
  }
}

Json ChannelWithSeriesJson(ObservationReader* obs, const ChannelView& c) {
  Json item = ChannelJson(c);
  Json series = Json::array();
  for (int s = 0; s < c.seriesCount; ++s) {
    series.push_back(SeriesJson(ReadSeries(obs, c.index, s, true)));
  }
  item["series"] = series;
  return item;
}

}  // namespace

int RunShow(const ShowOptions& options, std::ostream& out) {
  PqdifFile file(options.file);
  if (!file.Warning().empty()) PrintWarning(file.Path(), file.Warning());
  ObservationReader* obs = file.Observation(options.observation);
  const ObservationView view = ReadObservation(obs);
  if (options.json) {
    Json doc = ObservationJson(file, options.observation, view, options.epoch);
    Json channels = Json::array();
    for (int c = 0; c < view.channelCount; ++c) {
      channels.push_back(ChannelWithSeriesJson(obs, ReadChannel(obs, c)));
    }
    doc["channels"] = channels;
    WriteJsonDocument(out, doc);
  } else {
    out << "observation " << options.observation << " (record "
        << file.ObservationRecords()[size_t(options.observation)] << ")";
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
    if (view.triggerRead) {
      out << " at " << FormatTimestamp(view.triggered, options.epoch);
    }
    out << '\n';
    out << "  channels: " << view.channelCount << '\n';
    for (int c = 0; c < view.channelCount; ++c) {
      WriteChannelText(obs, ReadChannel(obs, c), out);
    }
  }
  return file.Warning().empty() ? 0 : 1;
}

}  // namespace tool
}  // namespace corvalt
