// One timeline from many observations, of one file or of several: the
// selected series placed by the reader's timeline, written as CSV with a
// row per time and a column per "channel VALUE_TYPE [units]" that has a
// place on it. Gaps stay empty.
//
// The timeline is made in two readings. The first (a TimelineSurvey per
// file, on the file pool) learns the columns, the values that have no
// place and the first time of every observation, and gives the warnings;
// the second places the observations again, one at a time in order of
// their first time, on a sweep that writes each row as soon as no
// observation still to come can hold a value at its time. Observations
// are held together only while their spans (first to last time) meet.
#ifndef CORVALT_TOOL_TIMELINE_MERGE_H_
#define CORVALT_TOOL_TIMELINE_MERGE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/timeline.h"
#include "tool/output_target.h"
#include "tool/time_format.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

// Places the selected channels' value series (described, values not
// needed) of observation `number` of `file` on `into`; with `warn`, what
// cannot be placed is reported as a warning naming the file.
void PlaceOnTimeline(const std::string& file, int number,
                     ObservationReader* obs,
                     const std::vector<ChannelData>& channels, bool warn,
                     model::Timeline* into);

// What the first reading of one file gives the timeline.
class TimelineSurvey {
 public:
  // Places observation `number` of `file` as PlaceOnTimeline does and
  // keeps what the timeline needs of it, not its values.
  void Add(const std::string& file, int number, ObservationReader* obs,
           const std::vector<ChannelData>& channels);

 private:
  friend class Timeline;
  struct Span {
    int observation;
    int64_t first;  // the earliest time it places a value at
  };
  model::Timeline columns_;  // its columns in order, no cells
  std::vector<Span> spans_;  // the observations with a value placed
  size_t unplaced_ = 0;
};

class Timeline {
 public:
  // Takes the survey of the next file, as if its observations had been
  // placed here after those taken so far.
  void Append(TimelineSurvey&& file);

  // Places observation `number` of the file appended as `file`-th (from
  // 0) again on `into`, quietly, as its survey placed it; `last` when no
  // other observation of the file follows, so that it can be closed.
  using Replace = std::function<void(size_t file, int number, bool last,
                                     model::Timeline* into)>;

  // Writes the CSV: "time [iso 8601]", then the columns in the order they
  // first appeared; rows by time, each as soon as it is complete.
  void WriteCsv(Epoch epoch, OutputTarget& target, const Replace& place);

 private:
  struct Span {
    size_t file;
    int observation;
    int64_t first;
  };
  model::Timeline columns_;
  std::vector<Span> spans_;  // in the order the observations were placed
  size_t files_ = 0;
  size_t unplaced_ = 0;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TIMELINE_MERGE_H_
