// Puts the series of one observation on a timeline: each value at its
// channel's time, read from the channel's first time series whose values
// decode (seconds after the observation's start, or timestamps).
#ifndef CORVALT_MODEL_OBSERVATION_TIMELINE_H_
#define CORVALT_MODEL_OBSERVATION_TIMELINE_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/timeline.h"
#include "reader/observation_reader.h"

namespace corvalt {
namespace model {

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
  ObservationTimeline(reader::ObservationReader& observation,
                      Timeline& timeline);

  // Places the values of the series on the timeline's column of that
  // name, which is made when the series has a place on the timeline (its
  // channel a time series, the observation a start where needed), even
  // when it has no values.
  Placement Place(int channel, int series, const std::string& column);

  // The first and last time the channel's values can take on the
  // timeline, from its time series alone; false when it has none.
  bool Bounds(int channel, int64_t* first, int64_t* last);

 private:
  struct TimeBase {
    bool found = false;
    bool days = false;
    reader::SeriesValues values;
  };
  const TimeBase& TimeBaseOf(int channel);

  reader::ObservationReader& observation_;
  Timeline& timeline_;
  bool started_;
  reader::ObservationInfo info_;
  std::map<int, TimeBase> timeBases_;
};

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_OBSERVATION_TIMELINE_H_
