// Cells are read as the CSV writer writes them: quoted where they hold a
// comma, a quote or a line break, quotes doubled inside, and each row's
// cells become numbers as it is read, so that the text is not held. A
// channel's times are the rows of its observation where any of its
// columns holds a value; its columns are NaN in the other rows of those.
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

bool ReadValue(const std::string& text, double* out) {
  char* end = nullptr;
  errno = 0;
  *out = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == 0 && !text.empty();
}

double SecondsAfter(const TIMESTAMPPQDIF& start, const TIMESTAMPPQDIF& t) {
  return (double(t.day) - double(start.day)) * 86400.0 + (t.sec - start.sec);
}

// The rows read so far, their cells as numbers: no text is kept.
struct Table {
  size_t width = 0;  // value columns
  std::vector<TIMESTAMPPQDIF> times;
  std::vector<double> values;  // row after row, NaN where a cell is empty
  std::vector<bool> held;      // whether the cell held a value

  // Takes a row's value cells, cells[1] on.
  void Add(const TIMESTAMPPQDIF& time, const std::vector<std::string>& cells,
           const CsvRows& rows) {
    times.push_back(time);
    for (size_t c = 1; c < cells.size(); ++c) {
      double v = std::nan("");
      if (!cells[c].empty() && !ReadValue(cells[c], &v)) {
        throw rows.Error("value \"" + cells[c] + "\" is no number");
      }
      values.push_back(v);
      held.push_back(!cells[c].empty());
    }
  }
};

TimelineObservation Build(const Table& table,
                          const std::vector<Column>& columns) {
  TimelineObservation obs;
  obs.start = table.times.front();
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
    for (size_t r = 0; r < table.times.size(); ++r) {
      const size_t row = r * table.width;
      bool any = false;
      for (size_t c : channelColumns[ch]) any |= table.held[row + c];
      if (!any) continue;
      channel.seconds.push_back(SecondsAfter(obs.start, table.times[r]));
      for (size_t s = 0; s < channelColumns[ch].size(); ++s) {
        channel.series[s].values.push_back(
            table.values[row + channelColumns[ch][s]]);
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
  Table table;
  table.width = columns.size();
  while (rows.Next(&cells)) {
    if (cells.size() == 1 && cells[0].empty()) continue;
    if (cells.size() != width) {
      throw rows.Error(std::to_string(cells.size()) + " cells for " +
                       std::to_string(width) + " columns");
    }
    TIMESTAMPPQDIF time;
    if (!ParseIsoTime(cells[0], epoch, &time)) {
      throw rows.Error("time \"" + cells[0] + "\" does not read");
    }
    table.Add(time, cells, rows);
  }
  if (table.times.empty()) throw rows.Error("no rows");
  return Build(table, columns);
}

}  // namespace tool
}  // namespace corvalt
