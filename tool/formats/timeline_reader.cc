// Cells are read as the CSV writer writes them: quoted where they hold a
// comma, a quote or a line break, quotes doubled inside. A channel's
// times are the rows of its observation where any of its columns holds a
// value; its columns are NaN in the other rows of those.
#include "tool/formats/timeline_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "tags/tag_ids.h"
#include "tags/units_table.h"
#include "tool/time_parse.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

constexpr const char kTimeColumn[] = "time [iso 8601]";

class CsvRows {
 public:
  CsvRows(std::istream& in, const std::string& path) : in_(in), path_(path) {}

  // The next row's cells; false at the end of the input.
  bool Next(std::vector<std::string>* cells) {
    cells->clear();
    std::string line;
    if (!std::getline(in_, line)) return false;
    ++line_;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0;; ++i) {
      if (i == line.size()) {
        if (!quoted) break;
        // A line break inside a quoted cell.
        if (!std::getline(in_, line)) throw Error("a quoted cell never ends");
        ++line_;
        cell += '\n';
        i = size_t(-1);
        continue;
      }
      const char c = line[i];
      if (quoted) {
        if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          cell += '"';
          ++i;
        } else if (c == '"') {
          quoted = false;
        } else {
          cell += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        cells->push_back(cell);
        cell.clear();
      } else if (c != '\r' || i + 1 != line.size()) {
        cell += c;
      }
    }
    cells->push_back(cell);
    return true;
  }

  ToolError Error(const std::string& what) const {
    ToolError e("not a corvalt CSV timeline: line " + std::to_string(line_) +
                ": " + what);
    e.SetFileIfUnset(path_);
    return e;
  }

 private:
  std::istream& in_;
  std::string path_;
  int64_t line_ = 0;
};

struct Column {
  std::string channel;
  std::string valueType;
  int units = ID_QU_NONE;
};

// The units of a header's brackets: a symbol of the units table, or
// "units N"; false for text that names none. A symbol that two units
// share names the later of them ("Wb": webers).
bool UnitsOfText(const std::string& text, int* units) {
  const std::string number = "units ";
  if (text.compare(0, number.size(), number) == 0) {
    const std::string digits = text.substr(number.size());
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != 0 || errno != 0 || value < INT32_MIN ||
        value > INT32_MAX) {
      return false;
    }
    *units = int(value);
    return true;
  }
  bool found = false;
  for (const UnitsRow& row : UnitsRows()) {
    if (!text.empty() && text == row.symbol) {
      *units = row.value;
      found = true;
    }
  }
  return found;
}

// "Va RMS AVG [V]", or "Pst VAL" for a series without units.
bool SplitHeader(const std::string& text, Column* column) {
  std::string rest = text;
  column->units = ID_QU_NONE;
  const size_t open = text.rfind(" [");
  if (open != std::string::npos && text.back() == ']') {
    if (!UnitsOfText(text.substr(open + 2, text.size() - open - 3),
                     &column->units)) {
      return false;
    }
    rest = text.substr(0, open);
  }
  const size_t blank = rest.rfind(' ');
  if (blank == std::string::npos || blank == 0 || blank + 1 == rest.size()) {
    return false;
  }
  column->channel = rest.substr(0, blank);
  column->valueType = rest.substr(blank + 1);
  return true;
}

struct Row {
  TIMESTAMPPQDIF time;
  std::vector<std::string> cells;
};

bool ReadValue(const std::string& text, double* out) {
  char* end = nullptr;
  errno = 0;
  *out = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == 0 && !text.empty();
}

double SecondsAfter(const TIMESTAMPPQDIF& start, const TIMESTAMPPQDIF& t) {
  return (double(t.day) - double(start.day)) * 86400.0 + (t.sec - start.sec);
}

TimelineObservation Build(const std::vector<Row>& timeline,
                          const std::vector<Column>& columns,
                          const CsvRows& rows) {
  TimelineObservation obs;
  obs.start = timeline.front().time;
  std::map<std::string, size_t> channelIndex;
  std::vector<std::vector<size_t>> channelColumns;
  for (size_t c = 0; c < columns.size(); ++c) {
    auto found = channelIndex.find(columns[c].channel);
    if (found == channelIndex.end()) {
      found =
          channelIndex.emplace(columns[c].channel, obs.channels.size()).first;
      obs.channels.push_back(TimelineChannel{columns[c].channel, {}, {}});
      channelColumns.emplace_back();
    }
    channelColumns[found->second].push_back(c);
  }
  for (size_t ch = 0; ch < obs.channels.size(); ++ch) {
    TimelineChannel& channel = obs.channels[ch];
    for (size_t c : channelColumns[ch]) {
      channel.series.push_back(
          TimelineSeries{columns[c].valueType, columns[c].units, {}});
    }
    for (const Row& row : timeline) {
      bool any = false;
      for (size_t c : channelColumns[ch]) any |= !row.cells[1 + c].empty();
      if (!any) continue;
      channel.seconds.push_back(SecondsAfter(obs.start, row.time));
      for (size_t s = 0; s < channelColumns[ch].size(); ++s) {
        const std::string& cell = row.cells[1 + channelColumns[ch][s]];
        double v = std::nan("");
        if (!cell.empty() && !ReadValue(cell, &v)) {
          throw rows.Error("value \"" + cell + "\" is no number");
        }
        channel.series[s].values.push_back(v);
      }
    }
  }
  // Channels without a value have no times to stand on.
  std::vector<TimelineChannel> kept;
  for (TimelineChannel& c : obs.channels) {
    if (!c.seconds.empty()) kept.push_back(std::move(c));
  }
  obs.channels = std::move(kept);
  return obs;
}

}  // namespace

TimelineObservation ReadTimeline(std::istream& in, const std::string& path,
                                 Epoch epoch) {
  CsvRows rows(in, path);
  std::vector<std::string> cells;
  if (!rows.Next(&cells)) throw rows.Error("no header");
  if (cells.empty() || cells[0] != kTimeColumn) {
    throw rows.Error(std::string("column 1 is not \"") + kTimeColumn + "\"");
  }
  std::vector<Column> columns(cells.size() - 1);
  for (size_t c = 1; c < cells.size(); ++c) {
    if (!SplitHeader(cells[c], &columns[c - 1])) {
      throw rows.Error("column \"" + cells[c] +
                       "\" is not \"channel VALUE_TYPE [unit]\"");
    }
  }
  if (columns.empty()) throw rows.Error("no value columns");
  const size_t width = cells.size();
  std::vector<Row> timeline;
  while (rows.Next(&cells)) {
    if (cells.size() == 1 && cells[0].empty()) continue;
    if (cells.size() != width) {
      throw rows.Error(std::to_string(cells.size()) + " cells for " +
                       std::to_string(width) + " columns");
    }
    Row row;
    if (!ParseIsoTime(cells[0], epoch, &row.time)) {
      throw rows.Error("time \"" + cells[0] + "\" does not read");
    }
    row.cells = std::move(cells);
    timeline.push_back(std::move(row));
    cells.clear();
  }
  if (timeline.empty()) throw rows.Error("no rows");
  return Build(timeline, columns, rows);
}

}  // namespace tool
}  // namespace corvalt
