// corvalt export: the values of an observation's series as CSV (one row
// per sample, a time column where a channel has a seconds series) or as
// JSON (an object per channel with metadata and value arrays).
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "elements/timestamp.h"
#include "tags/tag_ids.h"
#include "tool/commands.h"
#include "tool/csv_writer.h"
#include "tool/names.h"
#include "tool/number_format.h"
#include "tool/observation_json.h"
#include "tool/pqdif_file.h"
#include "tool/progress.h"
#include "tool/tool_error.h"
#include "tool/value_format.h"

namespace corvalt {
namespace tool {
namespace {

// The series vector keeps one entry per series, decoded or not, so a position in it equals the
// series index. PlanColumns stores pointers into these vectors, so they must not change or go away
// while its columns are in use.
struct ChannelData {
  ChannelView channel;
  std::vector<SeriesView> series;
};

bool IsTimeUnits(int units) {
  return units == ID_QU_SECONDS || units == ID_QU_TIMESTAMP;
}

// The channels to export, read with their series values; series that do
// not decode are reported on standard error.
std::vector<ChannelData> ReadChannels(const PqdifFile& file,
                                      ObservationReader* obs,
                                      const ExportOptions& options) {
  const int count = obs->ChannelCount();
  // Thrown before any channel is read, and before RunExport opens the output, so a bad index
  // leaves an existing output file untouched.
  if (options.channel >= count) {
    throw ToolError("channel index " + std::to_string(options.channel) +
                    " out of range (the observation has " +
                    std::to_string(count) + " channels)");
  }
  // A negative option means all channels. With 5 channels, option 2 gives the range 2 to 3 and
  // option -1 gives 0 to 5, the end being exclusive.
  const int first = options.channel >= 0 ? options.channel : 0;
  const int last = options.channel >= 0 ? options.channel + 1 : count;
  std::vector<ChannelData> channels;
  Progress progress("reading channels", last - first);
  for (int c = first; c < last; ++c) {
    ChannelData data;
    data.channel = ReadChannel(obs, c);
    for (int s = 0; s < data.channel.seriesCount; ++s) {
      data.series.push_back(ReadSeries(obs, c, s, true));
      const SeriesView& series = data.series.back();
      // A series that holds no values is not worth a warning. One that fails to decode stays in
      // the list, so the JSON still shows its metadata while the CSV skips it.
      if (series.holdsValues && !series.decoded) {
        PrintWarning(file.Path(), "channel " + std::to_string(c) + " series " +
                                      std::to_string(s) +
                                      " does not decode; left out");
      }
    }
    channels.push_back(std::move(data));
    progress.Update(c - first + 1);
  }
  return channels;
}

// Falls back to the index when the channel has no definition or an empty name, so a column header
// never starts with nothing.
std::string ChannelName(const ChannelView& c) {
  return c.described && !c.name.empty() ? c.name
                                        : "channel " + std::to_string(c.index);
}

// The channel's name, with its index where another exported channel has
// the same name (recordings name all harmonic channels of a phase alike).
std::string ChannelLabel(const std::vector<ChannelData>& channels,
                         const ChannelView& c) {
  const std::string name = ChannelName(c);
  for (const ChannelData& other : channels) {
    // The index test keeps a channel from matching itself. If channels 3 and 7 are both named
    // "Va", they become "Va #3" and "Va #7"; exporting channel 3 alone gives plain "Va", as only
    // exported channels are compared.
    if (other.channel.index != c.index && ChannelName(other.channel) == name) {
      return name + " #" + std::to_string(c.index);
    }
  }
  return name;
}

std::string SeriesLabel(const SeriesView& s) {
  // The writer's own name for the value type wins over the dictionary's.
  const std::string valueType =
      !s.valueTypeName.empty() ? s.valueTypeName
      : IsKnownGuidIdentifier(s.valueType)
          ? ShortName(GuidIdentifierName(s.valueType), "ID_SERIES_VALUE_TYPE_")
          : std::string();
  // Without a series definition the label uses the index, for example "series 2", even if a value
  // type was found.
  const std::string kind = s.described && !valueType.empty()
                               ? valueType
                               : "series " + std::to_string(s.index);
  return kind + " [" +
         ShortName(IntIdentifierName(tagQuantityUnitsID, s.units), "ID_QU_") +
         "]";
}

// One column of the CSV: stored numbers, or absolute times computed from a
// time series.
struct Column {
  // Says how WriteCsv prints the values: as they are, as seconds added to the observation's start,
  // or as absolute times in fractional days.
  enum class Kind { kNumber, kSecondsAsTime, kDaysAsTime };
  std::string header;
  // Borrowed from a SeriesView. A number column and its ISO 8601 column point to the same vector.
  const std::vector<double>* values;
  Kind kind;
};

// timeBase carries the latest time column from one channel to the next. If channels A and B share
// times, C differs and D has A's times again, time columns are written for A, C and D, since D is
// compared with C's.
std::vector<Column> PlanColumns(const std::vector<ChannelData>& channels,
                                const ObservationView& view) {
  std::vector<Column> columns;
  const std::vector<double>* timeBase = nullptr;
  for (const ChannelData& data : channels) {
    const std::string label = ChannelLabel(channels, data.channel);
    // The channel's first time series becomes the time column, unless it
    // repeats the time column already written (channels that share one).
    const SeriesView* time = nullptr;
    for (const SeriesView& s : data.series) {
      if (s.decoded && IsTimeUnits(s.units)) {
        time = &s;
        break;
      }
    }
    // Compares the values, not the addresses, because each channel holds its own copy of a shared
    // time series.
    if (time != nullptr && (timeBase == nullptr || *timeBase != time->values)) {
      timeBase = &time->values;
      columns.push_back(
          {label + "/" + SeriesLabel(*time), timeBase, Column::Kind::kNumber});
      if (time->units == ID_QU_TIMESTAMP) {
        columns.push_back(
            {label + "/time [iso 8601]", timeBase, Column::Kind::kDaysAsTime});
      } else if (view.infoRead) {
        // Seconds are relative to the observation's start, so this column needs view.start and is
        // left out when the observation's information was not read. Timestamps above are absolute
        // and do not need it.
        columns.push_back({label + "/time [iso 8601]", timeBase,
                           Column::Kind::kSecondsAsTime});
      }
    }
    for (const SeriesView& s : data.series) {
      // The chosen time series is skipped here even when its column was dropped as a repeat.
      // Further time series of the channel are written as ordinary number columns.
      if (!s.decoded || &s == time) continue;
      columns.push_back(
          {label + "/" + SeriesLabel(s), &s.values, Column::Kind::kNumber});
    }
  }
  return columns;
}

void WriteCsv(const std::vector<ChannelData>& channels,
              const ObservationView& view, Epoch epoch, std::ostream& out) {
  const std::vector<Column> columns = PlanColumns(channels, view);
  CsvWriter csv(out);
  size_t rows = 0;
  for (const Column& column : columns) {
    csv.Cell(column.header);
    // The longest column sets the row count. With columns of 3 and 5 values there are 5 rows, and
    // the shorter column gets empty cells in the last two.
    rows = std::max(rows, column.values->size());
  }
  csv.EndRow();
  // Progress counts in int, so the row count is clamped before the conversion.
  Progress progress("writing rows", int(std::min<size_t>(rows, INT32_MAX)));
  std::string cell;
  for (size_t r = 0; r < rows; ++r) {
    for (const Column& column : columns) {
      if (r >= column.values->size()) {
        csv.Cell("");
        continue;
      }
      const double v = (*column.values)[r];
      switch (column.kind) {
        case Column::Kind::kNumber:
          // AppendDouble adds to the string, so the reused buffer has to be emptied for each
          // number.
          cell.clear();
          AppendDouble(cell, v);
          csv.Cell(cell);
          break;
        case Column::Kind::kSecondsAsTime:
          csv.Cell(FormatTimestampPlus(view.start, v, epoch));
          break;
        case Column::Kind::kDaysAsTime:
          csv.Cell(FormatFractionalDays(v, epoch));
          break;
      }
    }
    csv.EndRow();
    if (r % 4096 == 0) progress.Update(int(std::min<size_t>(r, INT32_MAX)));
  }
}

void WriteJsonExport(const PqdifFile& file, const ExportOptions& options,
                     const ObservationView& view,
                     const std::vector<ChannelData>& channels,
                     std::ostream& out) {
  Json doc = ObservationJson(file, options.observation, view, options.epoch);
  Json items = Json::array();
  for (const ChannelData& data : channels) {
    Json channel = ChannelJson(data.channel);
    Json series = Json::array();
    for (const SeriesView& s : data.series) {
      Json item = SeriesJson(s);
      // A series that did not decode has no "values" member, which sets it apart from a decoded
      // series with an empty array.
      if (s.decoded) item["values"] = s.values;
      series.push_back(item);
    }
    channel["series"] = series;
    items.push_back(channel);
  }
  doc["channels"] = items;
  WriteJsonDocument(out, doc);
}

}  // namespace

// Reads all channels before touching the output, so an error thrown while reading leaves no partly
// written file.
int RunExport(const ExportOptions& options, std::ostream& out) {
  PqdifFile file(options.file);
  if (!file.Warning().empty()) PrintWarning(file.Path(), file.Warning());
  ObservationReader* obs = file.Observation(options.observation);
  const ObservationView view = ReadObservation(obs);
  const std::vector<ChannelData> channels = ReadChannels(file, obs, options);

  std::ofstream outputFile;
  std::ostream* target = &out;
  // An empty name and "-" both mean the stream the caller passed in.
  if (!options.output.empty() && options.output != "-") {
    outputFile.open(options.output, std::ios::binary);
    if (!outputFile) {
      throw ToolError("cannot write " + options.output + ": " +
                      std::strerror(errno));
    }
    target = &outputFile;
  }
  // Any format other than "json" is written as CSV.
  if (options.format == "json") {
    WriteJsonExport(file, options, view, channels, *target);
  } else {
    WriteCsv(channels, view, options.epoch, *target);
  }
  // Flushing first brings out write errors that buffering would hide from the test below, such as
  // a full disk.
  target->flush();
  if (!*target) {
    throw ToolError("cannot write " + (target == &out
                                           ? std::string("the output")
                                           : options.output));
  }
  // The status follows file.Warning() alone; the series that ReadChannels reported are not
  // consulted here.
  return file.Warning().empty() ? 0 : 1;
}

}  // namespace tool
}  // namespace corvalt
