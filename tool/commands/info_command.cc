// corvalt info: one line per record, then one line per observation.
#include <iostream>

#include "analysis/event_listing.h"
#include "model/data_source.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tool/commands/commands.h"
#include "tool/formats/json_output.h"
#include "tool/formats/json_stream.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"
#include "tool/views/event_text.h"
#include "tool/views/loss_report.h"
#include "tool/views/observation_data.h"
#include "tool/views/observation_summary.h"
#include "tool/views/series_labels.h"
#include "tool/views/text_table.h"
#include "tool/views/value_format.h"

namespace corvalt {
namespace tool {
namespace {

// What both output forms show of one observation. Either error is set, or the reading went through
// and the other fields can be used.
struct ObservationLine {
  int number = 0;
  int record = 0;
  // Empty when the observation was read. Test it first: a failure in a late step leaves view and
  // holds already filled.
  std::string error;
  ObservationView view;
  std::string holds;
  // The disturbance its characteristics store, when they store one.
  std::optional<analysis::EventRow> event;
};

// The number must lie between 0 and ObservationCount() - 1, as the callers' loops ensure. A
// ToolError is turned into text in the result, so one unreadable observation does not end the
// listing; other exceptions pass through.
ObservationLine DescribeObservation(PqdifFile& file, int number) {
  ObservationLine line;
  line.number = number;
  // Looked up before the try block, so that an observation that fails to read can still be listed
  // with its record index.
  line.record = file.ObservationRecords()[size_t(number)];
  try {
    ObservationReader* obs = file.Observation(number);
    line.view = ReadObservation(obs);
    line.holds = SummarizeObservation(obs);
    // What the characteristics say; the waveforms are not decoded here.
    analysis::EventOptions stored;
    stored.waveforms = false;
    std::vector<analysis::EventRow> rows =
        analysis::ObservationEvents(*obs, file.Path(), number, stored);
    // A listing line has room for one event, so the first row stands for the observation; without
    // rows the optional stays empty.
    if (!rows.empty()) line.event = rows.front();
  } catch (const ToolError& e) {
    line.error = e.what();
  }
  return line;
}

struct SourceLine {
  // Index among all the file's records, not a count of data sources: a source that follows the
  // container has 1 here.
  int record = 0;
  model::DataSource view;
};

// Every data source record whose body can be read.
std::vector<SourceLine> DescribeSources(const PqdifFile& file) {
  std::vector<SourceLine> lines;
  for (int i = 0; i < file.RecordCount(); ++i) {
    if (file.Record(i).tag != tagRecDataSource) continue;
    const model::DataSource view = model::ReadDataSource(file.RecordBody(i));
    // Sources that are not present are skipped, so the "data sources" count in the text can be
    // lower than the number of such records in the table above it.
    if (view.present) lines.push_back({i, view});
  }
  return lines;
}

// The dash is for the text table. The JSON asks for a name only when a method is stored, and
// otherwise leaves the key out.
std::string TriggerName(const ObservationView& view) {
  return view.hasTriggerMethod
             ? IntIdentifierName(tagTriggerMethodID, view.triggerMethod)
             : "-";
}

Json ObservationItem(const ObservationLine& o, Epoch epoch) {
  Json item = {{"index", o.number}, {"record", o.record}};
  // A failed observation gives just index, record and error, so a reader of the JSON has to look
  // for "error" before the other keys.
  if (!o.error.empty()) {
    item["error"] = o.error;
    return item;
  }
  item["info_read"] = o.view.infoRead;
  if (o.view.infoRead) {
    item["name"] = o.view.name;
    item["start"] = FormatTimestamp(o.view.start, epoch);
    // The epoch is not applied here: with another --epoch the "start" text moves while this number
    // stays the same.
    item["start_days"] = JsonNumber(o.view.startDays);
  }
  item["channels"] = o.view.channelCount;
  item["holds"] = o.holds;
  if (o.view.hasTriggerMethod) {
    item["trigger_method"] = o.view.triggerMethod;
    item["trigger_method_name"] = TriggerName(o.view);
  }
  if (o.view.triggerRead) {
    item["time_triggered"] = FormatTimestamp(o.view.triggered, epoch);
  }
  // Missing keys and null differ: without a stored event both keys are absent, while an event that
  // lacks a category or residual gives null for it.
  if (o.event) {
    item["category"] =
        CategoryName(*o.event) ? Json(*CategoryName(*o.event)) : Json(nullptr);
    item["residual_percent"] = o.event->residualPercent
                                   ? JsonNumber(*o.event->residualPercent)
                                   : Json(nullptr);
  }
  return item;
}

void WriteText(PqdifFile& file, Epoch epoch, std::ostream& out) {
  out << "records: " << file.RecordCount() << '\n';
  // A ">" before a heading aligns that column to the right and is not printed. Under ">record",
  // with the indent of 2, record 1 comes out as seven spaces and "1".
  TextTable records({">index", "kind", "tag", ">header", ">body", ">position"});
  for (int i = 0; i < file.RecordCount(); ++i) {
    const reader::RecordInfo r = file.Record(i);
    records.AddRow({std::to_string(r.index), TagName(r.tag), FormatGuid(r.tag),
                    std::to_string(r.headerSize), std::to_string(r.bodySize),
                    std::to_string(r.position)});
  }
  records.Write(out, 2);
  const std::vector<SourceLine> sources = DescribeSources(file);
  // Without a readable source the whole section is left out, count included, whereas the
  // observation count below is always written.
  if (!sources.empty()) {
    out << "data sources: " << sources.size() << '\n';
    TextTable table({">record", "name", "vendor", "equipment"});
    for (const SourceLine& line : sources) {
      table.AddRow(
          {std::to_string(line.record), QuoteText(line.view.name),
           line.view.hasVendor ? IdentifierText(line.view.vendor) : "-",
           line.view.hasEquipment ? IdentifierText(line.view.equipment) : "-"});
    }
    table.Write(out, 2);
  }
  out << "observations: " << file.ObservationCount() << '\n';
  if (file.ObservationCount() == 0) return;
  TextTable observations({">index", ">record", "name", "start", ">channels",
                          "category", ">residual", "trigger", "holds"});
  for (int n = 0; n < file.ObservationCount(); ++n) {
    const ObservationLine o = DescribeObservation(file, n);
    // The row stops after three of the nine cells, with the error in brackets where the name would
    // be. The fields of o are not used, since they may be half filled.
    if (!o.error.empty()) {
      observations.AddRow(
          {std::to_string(n), std::to_string(o.record), "(" + o.error + ")"});
      continue;
    }
    observations.AddRow(
        {std::to_string(n), std::to_string(o.record), o.view.name,
         o.view.infoRead ? FormatTimestamp(o.view.start, epoch) : "-",
         std::to_string(o.view.channelCount),
         o.event ? CategoryShort(*o.event) : "-",
         o.event && o.event->residualPercent
             ? Rounded(o.event->residualPercent, 1) + " %"
             : "-",
         TriggerName(o.view), o.holds});
  }
  observations.Write(out, 2);
}

// Written as it is read, one record and one observation at a time;
// whether the file is complete is known once every observation was read,
// so it ends the document.
void WriteJsonListing(PqdifFile& file, Epoch epoch, std::ostream& out) {
  // The stream writes as it is called, so the order of calls is the order of the document: a Key
  // directly before its value or array, each Begin matched by its End, and Finish last.
  JsonStream json(out);
  json.BeginObject();
  json.Key("file");
  json.Value(file.Path());
  json.Key("epoch");
  json.Value(EpochName(epoch));
  json.Key("records");
  json.BeginArray();
  for (int i = 0; i < file.RecordCount(); ++i) {
    const reader::RecordInfo r = file.Record(i);
    json.Value({{"index", r.index},
                {"kind", TagName(r.tag)},
                {"tag", FormatGuid(r.tag)},
                {"header_size", r.headerSize},
                {"body_size", r.bodySize},
                {"position", r.position}});
  }
  json.EndArray();
  json.Key("data_sources");
  json.BeginArray();
  for (const SourceLine& line : DescribeSources(file)) {
    Json item = {{"record", line.record}, {"name", line.view.name}};
    // Vendor and equipment keys are left out when not stored, where the text table shows a dash.
    if (line.view.hasVendor) {
      item["vendor"] = FormatGuid(line.view.vendor);
      item["vendor_name"] = KnownIdentifierName(line.view.vendor);
    }
    if (line.view.hasEquipment) {
      item["equipment"] = FormatGuid(line.view.equipment);
      item["equipment_name"] = KnownIdentifierName(line.view.equipment);
    }
    json.Value(item);
  }
  json.EndArray();
  json.Key("observations");
  json.BeginArray();
  // Each observation is read, written and dropped before the next, so the listing does not grow in
  // memory with their number.
  for (int n = 0; n < file.ObservationCount(); ++n) {
    json.Value(ObservationItem(DescribeObservation(file, n), epoch));
  }
  json.EndArray();
  // An empty text means that nothing was lost, so "complete" and the presence of "warning" follow
  // from one value and cannot disagree.
  const std::string losses = LossText(file, file.Reader().CheckIntegrity());
  json.Key("complete");
  json.Value(losses.empty());
  if (!losses.empty()) {
    json.Key("warning");
    json.Value(losses);
  }
  json.EndObject();
  json.Finish();
}

}  // namespace

int RunInfo(const InfoOptions& options, std::ostream& out) {
  // A file that cannot be opened throws ToolError here, before any output, and the caller has to
  // handle it.
  PqdifFile file(options.file);
  if (options.json) {
    WriteJsonListing(file, options.epoch, out);
  } else {
    WriteText(file, options.epoch, out);
  }
  // Runs after the listing because losses come to light as the records are read. Its result is the
  // command's status, so a damaged file is still listed first.
  return ReportLoss(file);
}

}  // namespace tool
}  // namespace corvalt
