// Cells are read as the CSV writer writes them: quoted where they hold a
// comma, a quote or a line break, quotes doubled inside. A channel's
// times are the rows of its observation where any of its columns holds a
// value; its columns are NaN in the other rows of those.
#include "tool/timeline_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "tool/time_parse.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

// Turns CSV text into observations in two passes. ReadTimeline checks the header, splits each
// value column's title into a Column, and gathers the rows into one Group per file and
// observation; Build then makes channels and series out of each finished Group. Value cells stay
// text until Build, which alone converts them to numbers. CsvRows supplies the cells and builds
// the errors, adding the path and the count of lines read so far.
constexpr const char* kLeading[] = {"time [iso 8601]", "file", "observation"};

// Holds the stream by reference, so the stream must outlive it. A row may span several lines, so
// line_ counts lines rather than rows.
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
    // The end of the line is handled inside the loop, so an empty line also passes through it and
    // comes out as one empty cell.
    for (size_t i = 0;; ++i) {
      if (i == line.size()) {
        if (!quoted) break;
        // A line break inside a quoted cell.
        if (!std::getline(in_, line)) throw Error("a quoted cell never ends");
        ++line_;
        cell += '\n';
        // The loop's ++i wraps this to 0, so the continuation line is read from its first
        // character.
        i = size_t(-1);
        continue;
      }
      const char c = line[i];
      if (quoted) {
        // Must be tested before the closing quote, or the first of a doubled pair would end the
        // quoting: "a""b" reads as a"b.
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
        // The cell after the last comma is pushed behind the loop, so a line ending in a comma
        // yields a final empty cell.
        cell.clear();
      } else if (c != '\r' || i + 1 != line.size()) {
        // Drops only a carriage return that ends the line, so CRLF input reads like LF input;
        // inside quotes it stays part of the cell.
        cell += c;
      }
    }
    cells->push_back(cell);
    return true;
  }

  ToolError Error(const std::string& what) const {
    ToolError e("not a corvalt CSV timeline: line " + std::to_string(line_) +
                ": " + what);
    // Set here, the path stays in place when an outer InFile tries to name another file.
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
  std::string units;
};

// "Va RMS/avg [volts]".
bool SplitHeader(const std::string& text, Column* column) {
  // Searching from the right lets a channel name hold " [" or a slash itself, and starting the
  // slash search at the bracket lets units hold one: "A/B/avg [V/m]" gives channel "A/B", type
  // "avg", units "V/m". A slash at 0 would leave the channel without a name.
  const size_t open = text.rfind(" [");
  if (open == std::string::npos || text.back() != ']') return false;
  const size_t slash = text.rfind('/', open);
  if (slash == std::string::npos || slash == 0) return false;
  column->channel = text.substr(0, slash);
  column->valueType = text.substr(slash + 1, open - slash - 1);
  column->units = text.substr(open + 2, text.size() - open - 3);
  return true;
}

// Keeps the three leading cells too, so value column c is found at cells[3 + c].
struct Row {
  TIMESTAMPPQDIF time;
  std::vector<std::string> cells;
};

// Created only together with its first row, so rows is not empty when Build takes its front.
struct Group {
  std::string file;
  std::string number;
  std::vector<Row> rows;
};

bool ReadValue(const std::string& text, double* out) {
  char* end = nullptr;
  errno = 0;
  *out = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, so "1.5x" fails. Empty text needs its own test, because
  // strtod then stops at the terminator just as it does after a full number.
  return end != nullptr && *end == 0 && !text.empty();
}

double SecondsAfter(const TIMESTAMPPQDIF& start, const TIMESTAMPPQDIF& t) {
  // Days are subtracted before scaling, which keeps the fraction of a second precise. From 86399.5
  // s on one day to 0.25 s on the next is 86400 - 86399.25 = 0.75. A row earlier than the start
  // gives a negative result.
  return (double(t.day) - double(start.day)) * 86400.0 + (t.sec - start.sec);
}

TimelineObservation Build(const Group& group,
                          const std::vector<Column>& columns,
                          const CsvRows& rows) {
  TimelineObservation obs;
  obs.file = group.file;
  obs.number = group.number;
  // The first row in input order, which need not be the earliest.
  obs.start = group.rows.front().time;
  std::map<std::string, size_t> channelIndex;
  std::vector<std::vector<size_t>> channelColumns;
  for (size_t c = 0; c < columns.size(); ++c) {
    // Channels keep the order of their first column, and their columns need not be adjacent:
    // a/avg, b/avg, a/max gives channel a columns 0 and 2, channel b column 1. channelColumns runs
    // parallel to obs.channels.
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
      // Series are added in the order of channelColumns[ch], so index s below means the same
      // column in both.
      channel.series.push_back(
          TimelineSeries{columns[c].valueType, columns[c].units, {}});
    }
    for (const Row& row : group.rows) {
      bool any = false;
      // The index stays in range because ReadTimeline refuses rows of another width.
      for (size_t c : channelColumns[ch]) any |= !row.cells[3 + c].empty();
      if (!any) continue;
      // Each kept row adds one time here and one value to each series below, so all these vectors
      // stay equally long.
      channel.seconds.push_back(SecondsAfter(obs.start, row.time));
      for (size_t s = 0; s < channelColumns[ch].size(); ++s) {
        const std::string& cell = row.cells[3 + channelColumns[ch][s]];
        double v = std::nan("");
        if (!cell.empty() && !ReadValue(cell, &v)) {
          throw rows.Error("value \"" + cell + "\" is no number");
        }
        channel.series[s].values.push_back(v);
      }
    }
  }
  // Channels without a value in this observation belong to others.
  std::vector<TimelineChannel> kept;
  for (TimelineChannel& c : obs.channels) {
    if (!c.seconds.empty()) kept.push_back(std::move(c));
  }
  obs.channels = std::move(kept);
  return obs;
}

}  // namespace

std::vector<TimelineObservation> ReadTimeline(std::istream& in,
                                              const std::string& path,
                                              Epoch epoch) {
  CsvRows rows(in, path);
  std::vector<std::string> cells;
  if (!rows.Next(&cells)) throw rows.Error("no header");
  // Passing this loop proves there are at least three cells, so the subtraction that sizes columns
  // cannot wrap.
  for (size_t i = 0; i < 3; ++i) {
    if (i >= cells.size() || cells[i] != kLeading[i]) {
      throw rows.Error(std::string("column ") + std::to_string(i + 1) +
                       " is not \"" + kLeading[i] + "\"");
    }
  }
  std::vector<Column> columns(cells.size() - 3);
  for (size_t c = 3; c < cells.size(); ++c) {
    if (!SplitHeader(cells[c], &columns[c - 3])) {
      throw rows.Error("column \"" + cells[c] +
                       "\" is not \"channel/value type [units]\"");
    }
  }
  if (columns.empty()) throw rows.Error("no value columns");
  const size_t width = cells.size();
  std::vector<Group> groups;
  // Maps a key to its place in groups, which keeps the order of first appearance. Rows of one
  // observation may therefore lie apart in the input, and equal observation numbers in different
  // files stay separate.
  std::map<std::pair<std::string, std::string>, size_t> groupIndex;
  while (rows.Next(&cells)) {
    // A blank line arrives as one empty cell. It cannot be a real row, since the header has at
    // least four columns.
    if (cells.size() == 1 && cells[0].empty()) continue;
    if (cells.size() != width) {
      throw rows.Error(std::to_string(cells.size()) + " cells for " +
                       std::to_string(width) + " columns");
    }
    Row row;
    if (!ParseIsoTime(cells[0], epoch, &row.time)) {
      throw rows.Error("time \"" + cells[0] + "\" does not read");
    }
    const auto key = std::make_pair(cells[1], cells[2]);
    auto found = groupIndex.find(key);
    if (found == groupIndex.end()) {
      found = groupIndex.emplace(key, groups.size()).first;
      groups.push_back(Group{cells[1], cells[2], {}});
    }
    // Comes after the last use of cells for the key, the group and the messages, as the move
    // leaves its content unspecified.
    row.cells = std::move(cells);
    groups[found->second].rows.push_back(std::move(row));
    cells.clear();
  }
  if (groups.empty()) throw rows.Error("no rows");
  std::vector<TimelineObservation> out;
  for (const Group& g : groups) out.push_back(Build(g, columns, rows));
  return out;
}

}  // namespace tool
}  // namespace corvalt
