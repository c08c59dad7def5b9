// Reads a CSV timeline in the layout that `corvalt export --timeline`
// writes: the columns "time [iso 8601]", "file", "observation", then one
// per "channel/value type [units]"; a row per time of one observation of
// one file, its empty cells holding no value. Each (file, observation)
// becomes one set of channels on its own times.
#ifndef CORVALT_TOOL_TIMELINE_READER_H_
#define CORVALT_TOOL_TIMELINE_READER_H_

#include <istream>
#include <string>
#include <vector>

#include "elements/timestamp.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

struct TimelineSeries {
  std::string valueType;       // as the header names it: "avg", "val"
  std::string units;           // "volts"
  std::vector<double> values;  // NaN where the row had no value
};

struct TimelineChannel {
  std::string name;
  std::vector<double> seconds;  // after the observation's start
  std::vector<TimelineSeries> series;
};

struct TimelineObservation {
  std::string file;
  std::string number;
  TIMESTAMPPQDIF start;  // the time of its first row
  std::vector<TimelineChannel> channels;
};

// Throws ToolError naming `path` and the line for a header without the
// three leading columns, a column header not of the form above, a row
// with another number of cells, or a time that does not read.
std::vector<TimelineObservation> ReadTimeline(std::istream& in,
                                              const std::string& path,
                                              Epoch epoch);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TIMELINE_READER_H_
