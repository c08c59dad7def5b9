// Reads a CSV timeline in the layout that `corvalt export --timeline`
// writes: the column "time [iso 8601]", then one per "channel VALUE_TYPE
// [unit]" (no brackets for series without units); a row per time, its
// empty cells holding no value. The timeline becomes one set of channels,
// each on the times where it holds a value.
#ifndef CORVALT_TOOL_TIMELINE_READER_H_
#define CORVALT_TOOL_TIMELINE_READER_H_

#include <istream>
#include <string>
#include <vector>

#include "base/timestamp.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

struct TimelineSeries {
  std::string valueType;       // as the header names it: "AVG", "VAL"
  int units = 0;               // the identifier of the header's symbol
  std::vector<double> values;  // NaN where the row had no value
};

struct TimelineChannel {
  std::string name;
  std::vector<double> seconds;  // after the observation's start
  std::vector<TimelineSeries> series;
};

struct TimelineObservation {
  TIMESTAMPPQDIF start;  // the time of its first row
  std::vector<TimelineChannel> channels;
};

// Throws ToolError naming `path` and the line for a header without the
// time column, a column header not of the form above or with a unit the
// units table does not know, a row with another number of cells, or a
// time that does not read.
TimelineObservation ReadTimeline(std::istream& in, const std::string& path,
                                 Epoch epoch);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TIMELINE_READER_H_
