// Puts the series of one observation on a timeline: each value at its
// channel's time, read from the channel's first time series whose values
// decode (seconds after the observation's start, or timestamps).
#ifndef CORVALT_READER_OBSERVATION_TIMELINE_H_
#define CORVALT_READER_OBSERVATION_TIMELINE_H_

#include <map>
#include <vector>

#include "reader/observation_reader.h"
#include "reader/timeline.h"

namespace corvalt {
namespace reader {

// What became of a series.
enum class Placement {
  kPlaced,        // its values are on the timeline
  kNoValues,      // it stores no values
  kNotDecoded,    // its values are stored but do not decode
  kNoTimeSeries,  // its channel has no time series that decodes
  kNoStartTime,   // times in seconds, but the observation has no start
};

class ObservationTimeline {
 public:
  // Both outlive this object.
  ObservationTimeline(ObservationReader& observation, Timeline& timeline);

  // Places the values of the series on `column` of the timeline.
  Placement Place(int channel, int series, int column);

 private:
  struct TimeBase {
    bool found = false;
    bool days = false;
    SeriesValues values;
  };
  const TimeBase& TimeBaseOf(int channel);

  ObservationReader& observation_;
  Timeline& timeline_;
  bool started_;
  ObservationInfo info_;
  std::map<int, TimeBase> timeBases_;
};

}  // namespace reader
}  // namespace corvalt

#endif  // CORVALT_READER_OBSERVATION_TIMELINE_H_
