// corvalt show: an observation's channels and, for each, its series.
#include <iostream>

#include "analysis/event_listing.h"
#include "model/event.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tool/commands/commands.h"
#include "tool/formats/observation_json.h"
#include "tool/number_format.h"
#include "tool/observation_number.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"
#include "tool/views/event_text.h"
#include "tool/views/loss_report.h"
#include "tool/views/observation_data.h"
#include "tool/views/series_labels.h"
#include "tool/views/series_stats.h"
#include "tool/views/value_format.h"

namespace corvalt {
namespace tool {
namespace {

// The base and nominal quantities a series stores, as "key: value" pairs.
std::vector<std::pair<std::string, std::string>> SeriesQuantities(
    ObservationReader* obs, const SeriesView& s, Epoch epoch) {
  std::vector<std::pair<std::string, std::string>> items;
  const model::SeriesQuantities q =
      model::ReadSeriesQuantities(*obs, s.channel, s.index);
  // A quantity that is not stored gives no item, so the text has no line and the JSON no key for
  // it. The value is formatted here, which is why the JSON holds it as a string such as "230".
  if (q.base.present) {
    items.emplace_back("base quantity", FormatValue(q.base.stored, epoch));
  }
  if (q.nominal.present) {
    items.emplace_back("nominal quantity",
                       FormatValue(q.nominal.stored, epoch));
  }
  return items;
}

// The series with its values decoded, for its statistics; one series at a
// time, so that show needs no more memory than its largest series. A
// series that does not decode is told in its own lines, not warned of.
SeriesView WithValues(ObservationReader* obs, SeriesView s) {
  // The parameter is a copy, so the values are held by the caller's result and freed with it,
  // while the list of described series stays without values.
  s.decoded = ReadSeriesValues(obs, s.channel, s.index, &s.values);
  return s;
}

void WriteSeriesText(ObservationReader* obs, const SeriesView& described,
                     Epoch epoch, std::ostream& out) {
  const SeriesView s = WithValues(obs, described);
  out << "    series " << s.index << '\n';
  // Comes before the test for a definition, so a stored base or nominal quantity is shown even for
  // a series that has none.
  for (const auto& item : SeriesQuantities(obs, s, epoch)) {
    out << "      " << item.first << ": " << item.second << '\n';
  }
  // What follows, from units to statistics, needs the definition, so the series ends here without
  // one.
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
  // The storage method is shown as names and as its number, for example
  // "ID_SERIES_METHOD_VALUES|ID_SERIES_METHOD_SCALED (3)". A physical type below zero means that
  // there is none, and prints as "-".
  out << "      characteristic: " << GuidWithName(s.characteristic) << '\n'
      << "      storage method: " << StorageMethodName(s.storageMethod) << " ("
      << s.storageMethod << ")\n"
      << "      physical type: "
      << (s.physicalType < 0 ? std::string("-")
                             : PhysicalTypeName(s.physicalType))
      << '\n'
      << "      scale: " << FormatDouble(s.scale) << '\n'
      << "      offset: " << FormatDouble(s.offset) << '\n';
  // Keeps two cases apart: values that are stored but cannot be decoded, and a series that stores
  // none.
  if (!s.decoded) {
    out << (s.holdsValues ? "      values: none (the series does not decode)\n"
                          : "      values: none stored\n");
    return;
  }
  const SeriesStats stats = ComputeStats(s.values);
  out << "      values: " << s.values.size() << '\n';
  // Without any value to compare there is no minimum or maximum, and both lines are left out; the
  // count above is still printed.
  if (stats.any) {
    out << "      minimum: " << FormatDouble(stats.minimum) << '\n'
        << "      maximum: " << FormatDouble(stats.maximum) << '\n';
  }
}

void WriteChannelText(ObservationReader* obs, const ChannelData& data,
                      Epoch epoch, std::ostream& out) {
  const ChannelView& c = data.channel;
  out << "  channel " << c.index;
  // A channel without a definition has no name, phase or quantity to show. The definition index it
  // asked for is added only when it has one, that is, when it is not negative.
  if (!c.described) {
    out << ": (no channel definition";
    if (c.definition >= 0) out << " at definition index " << c.definition;
    out << ")\n";
  } else {
    out << ": " << QuoteText(c.name);
    // The label follows in parentheses only where it differs from the stored name, so that a plain
    // name is not printed twice.
    if (data.label != c.name) out << " (" << data.label << ")";
    out << '\n'
        << "    phase: " << IntIdentifierName(tagPhaseID, c.phase) << '\n'
        << "    quantity measured: "
        << IntIdentifierName(tagQuantityMeasuredID, c.quantityMeasured) << '\n'
        << "    quantity type: " << GuidWithName(c.quantityType) << '\n';
  }
  // Printed for both cases above, because frequency, group and series count do not depend on the
  // definition.
  out << "    frequency: "
      << (c.hasFrequency ? FormatDouble(c.frequency) : std::string("-")) << '\n'
      << "    group: " << (c.hasGroup ? std::to_string(c.group) : "-") << '\n'
      << "    series: " << c.seriesCount << '\n';
  for (const SeriesView& s : data.series) WriteSeriesText(obs, s, epoch, out);
}

Json ChannelWithSeriesJson(ObservationReader* obs, const ChannelData& data,
                           Epoch epoch) {
  Json item = ChannelJson(obs, data.channel);
  item["label"] = data.label;
  Json series = Json::array();
  for (const SeriesView& s : data.series) {
    // The decoded copy is a temporary that ends with this statement, so the values of one series
    // are freed before the next is read.
    Json one = SeriesJson(WithValues(obs, s));
    for (const auto& q : SeriesQuantities(obs, s, epoch)) {
      std::string key = q.first;
      // Turns the label of the text output into a JSON key: "base quantity" becomes
      // "base_quantity". Both outputs thus take their names from SeriesQuantities.
      for (char& c : key) c = c == ' ' ? '_' : c;
      one[key] = q.second;
    }
    series.push_back(one);
  }
  item["series"] = series;
  return item;
}

// A trigger channel by the label of the observation's channel on its
// definition, else by the definition's name; empty when neither names it.
std::string TriggerName(const model::TriggerChannel& t,
                        const std::vector<std::string>& labels) {
  // The sign is tested before the cast, since -1 as a size_t would be a huge index. The labels
  // must be those of all the observation's channels, in their order, because t.channel is a
  // position among them.
  if (t.channel >= 0 && size_t(t.channel) < labels.size()) {
    return labels[size_t(t.channel)];
  }
  return t.resolved ? t.name : std::string();
}

// "channel 2", with the channel's name when it has one.
std::string Where(const model::Characteristic& c) {
  // A negative channel stands for the observation as a whole, and a negative series for the
  // channel as a whole. Channel 2 with series 0 gives "channel 2 series 0".
  if (c.channel < 0) return "observation";
  std::string where = "channel " + std::to_string(c.channel);
  if (c.series >= 0) where += " series " + std::to_string(c.series);
  return where;
}

void WriteEventText(const model::EventModel& event,
                    const std::vector<std::string>& labels, Epoch epoch,
                    std::ostream& out) {
  if (event.hasCategory) {
    out << "  disturbance category: " << IdentifierText(event.category) << '\n';
  }
  if (event.hasTriggerChannels) {
    // Writes definition indices, each followed by its name if there is one: "trigger channels: 1
    // (Vb), 4" where the second has no name.
    out << "  trigger channels:";
    for (size_t i = 0; i < event.triggers.size(); ++i) {
      const model::TriggerChannel& t = event.triggers[i];
      out << (i > 0 ? ", " : " ") << t.definition;
      const std::string name = TriggerName(t, labels);
      if (!name.empty()) out << " (" << name << ")";
    }
    out << '\n';
  }
  // The text drops the heading when there are no characteristics, whereas AddEventJson writes an
  // empty array.
  if (event.characteristics.empty()) return;
  out << "  characteristics: " << event.characteristics.size() << '\n';
  for (const model::Characteristic& c : event.characteristics) {
    out << "    " << Where(c) << ": " << TagName(c.tag) << " = "
        << FormatValue(c.value, epoch) << '\n';
  }
}

void AddEventJson(const model::EventModel& event,
                  const std::vector<std::string>& labels, Epoch epoch,
                  Json* doc) {
  if (event.hasCategory) {
    (*doc)["disturbance_category"] = FormatGuid(event.category);
    (*doc)["disturbance_category_name"] = KnownIdentifierName(event.category);
  }
  if (event.hasTriggerChannels) {
    // Two arrays in step: entry i of the names belongs to entry i of the indices. A channel
    // without a name therefore gets null instead of being passed over.
    Json indices = Json::array();
    Json names = Json::array();
    for (const model::TriggerChannel& t : event.triggers) {
      indices.push_back(t.definition);
      const std::string name = TriggerName(t, labels);
      names.push_back(name.empty() ? Json(nullptr) : Json(name));
    }
    (*doc)["trigger_channels"] = indices;
    (*doc)["trigger_channel_names"] = names;
  }
  Json items = Json::array();
  for (const model::Characteristic& c : event.characteristics) {
    Json item = {{"where", Where(c)},
                 {"tag", TagName(c.tag)},
                 {"value", FormatValue(c.value, epoch)}};
    // The numeric keys are added only when they apply, so a characteristic of the whole
    // observation has "where" but neither "channel" nor "series".
    if (c.channel >= 0) item["channel"] = c.channel;
    if (c.series >= 0) item["series"] = c.series;
    items.push_back(item);
  }
  (*doc)["characteristics"] = items;
}

// The disturbance as the events command lists it: its residual as a
// percentage of its reference, its duration and the curves' verdicts.
void WriteEventRows(const std::vector<analysis::EventRow>& rows,
                    std::ostream& out) {
  for (const analysis::EventRow& row : rows) {
    out << "  residual: ";
    // The reference is read only in this branch, which relies on a row with a residual percentage
    // also having its reference.
    if (row.residualPercent) {
      out << Rounded(row.residualPercent, 1) << " % of "
          << FormatDouble(*row.reference) << " ("
          << ReferenceSourceText(row).value_or("") << " reference)";
    } else {
      out << "- (no reference)";
    }
    out << ", duration " << Rounded(row.durationS, 3) << " s ("
        << analysis::EventSourceName(row.source) << "); ITIC "
        << IticText(row).value_or("-") << ", SEMI F47 "
        << SemiText(row).value_or("-") << '\n';
  }
}

}  // namespace

int RunShow(const ShowOptions& options, std::ostream& out) {
  PqdifFile file(options.file);
  const int number =
      ParseObservationNumber(options.observation, file.ObservationCount());
  ObservationReader* obs = file.Observation(number);
  const ObservationView view = ReadObservation(obs);
  std::vector<ChannelData> channels = DescribeChannels(obs);
  std::vector<std::string> labels;
  // Taken from all channels before the selection. Trigger channels are looked up by position in
  // the observation, and a selection shifts positions: with only channel 2 kept, label 0 would be
  // the wrong name.
  for (const ChannelData& data : channels) labels.push_back(data.label);
  if (!options.selection.Empty()) {
    SelectionOffer offer;
    // Must come before Select, which takes the channels over; the offer is what the message can
    // list when nothing matches.
    offer.Add(channels);
    channels = Select(options.selection, std::move(channels));
    if (channels.empty()) {
      // Thrown before anything is written to out, so a selection without a match leaves no partial
      // output.
      throw ToolError(NoMatchMessage(options.selection, offer,
                                     "observation " + std::to_string(number)));
    }
  }
  if (options.json) {
    Json doc = ObservationJson(file, number, view, options.epoch);
    Json items = Json::array();
    for (const ChannelData& data : channels) {
      items.push_back(ChannelWithSeriesJson(obs, data, options.epoch));
    }
    AddEventJson(model::ReadEvent(*obs), labels, options.epoch, &doc);
    Json events = Json::array();
    // Events are read from the whole observation, so --channel and the like narrow the channels
    // listed but not the disturbance shown.
    for (const analysis::EventRow& row :
         analysis::ObservationEvents(*obs, file.Path(), number, {})) {
      events.push_back(EventRowJson(row, options.epoch));
    }
    doc["events"] = events;
    doc["channels"] = items;
    WriteJsonDocument(out, doc);
  } else {
    out << "observation " << number << " (record "
        << file.ObservationRecords()[size_t(number)] << ")";
    // The name and the start are read together: if they were stored with an unexpected type, one
    // note replaces both and the rest is still shown.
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
    // Method and time are independent: a trigger without a method prints "-" and may still have
    // its time.
    if (view.triggerRead) {
      out << " at " << FormatTimestamp(view.triggered, options.epoch);
    }
    out << '\n';
    WriteEventText(model::ReadEvent(*obs), labels, options.epoch, out);
    WriteEventRows(analysis::ObservationEvents(*obs, file.Path(), number, {}),
                   out);
    // The count is that of the observation, read before the selection, so it can be higher than
    // the number of channels listed below it.
    out << "  channels: " << view.channelCount << '\n';
    for (const ChannelData& data : channels) {
      WriteChannelText(obs, data, options.epoch, out);
    }
  }
  // Comes last because the series are decoded only while the output is written. Its result is the
  // command's status.
  return ReportLoss(file);
}

}  // namespace tool
}  // namespace corvalt
