// A channel's time series is decoded once however many of its series are
// placed.
#include "model/observation_timeline.h"

#include "tags/tag_ids.h"

namespace corvalt {
namespace model {

// Joins each series with the times of its own channel and passes both to the timeline. The
// observation's start is fetched once, on construction, and is needed only by channels whose times
// are in seconds. Both placing and bounds begin with the channel's time base, which is searched
// for on first use and then kept for the life of the object.
ObservationTimeline::ObservationTimeline(reader::ObservationReader& observation,
                                         Timeline& timeline)
    : observation_(observation), timeline_(timeline) {
  started_ = observation_.Info(info_);
}

const ObservationTimeline::TimeBase& ObservationTimeline::TimeBaseOf(
    int channel) {
  auto found = timeBases_.find(channel);
  if (found != timeBases_.end()) return found->second;
  // The entry is made before the search, so a channel without a usable time series is remembered
  // as such and not searched again. References into a std::map survive later insertions, so the
  // one returned stays valid.
  TimeBase& base = timeBases_[channel];
  const int count = observation_.SeriesCount(channel);
  for (int s = 0; s < count; ++s) {
    reader::SeriesInfo info;
    if (!observation_.Series(channel, s, info) ||
        (info.quantityUnits != ID_QU_SECONDS &&
         info.quantityUnits != ID_QU_TIMESTAMP)) {
      continue;
    }
    reader::SeriesValues values = observation_.Values(channel, s);
    // A time series that does not decode is passed over, and a later one of the channel may still
    // serve.
    if (values.outcome != SeriesOutcome::kValues) continue;
    base.found = true;
    base.days = info.quantityUnits == ID_QU_TIMESTAMP;
    base.values = std::move(values);
    break;
  }
  return base;
}

Placement ObservationTimeline::Place(int channel, int series,
                                     const std::string& name) {
  const TimeBase& base = TimeBaseOf(channel);
  if (!base.found) return Placement::kNoTimeSeries;
  // Timestamps in days are absolute, so only times in seconds depend on the start.
  if (!base.days && !started_) return Placement::kNoStartTime;
  // Comes after the checks for a time base and a start but before the values are decoded, so a
  // series that fails to decode still gets its column.
  const int column = timeline_.Column(name);
  const reader::SeriesValues values = observation_.Values(channel, series);
  if (values.outcome == SeriesOutcome::kNoValuesStored) {
    return Placement::kNoValues;
  }
  if (values.outcome != SeriesOutcome::kValues) return Placement::kNotDecoded;
  const double* times = base.values.values.get();
  const size_t timeCount = size_t(base.values.count);
  if (base.days) {
    timeline_.AddDays(column, times, timeCount, values.values.get(),
                      size_t(values.count));
  } else {
    timeline_.AddSeconds(column, info_.start, times, timeCount,
                         values.values.get(), size_t(values.count));
  }
  return Placement::kPlaced;
}

bool ObservationTimeline::Bounds(int channel, int64_t* first, int64_t* last) {
  const TimeBase& base = TimeBaseOf(channel);
  if (!base.found || (!base.days && !started_)) return false;
  bool any = false;
  for (int k = 0; k < base.values.count; ++k) {
    const double t = base.values.values[size_t(k)];
    int64_t time;
    // A time that does not convert is left out of the bounds, and its output is not used.
    if (!(base.days ? NanosOfDays(t, &time)
                    : NanosAfterStart(info_.start, t, &time))) {
      continue;
    }
    // Times need not ascend: 10.5 followed by 10.25 gives 10.25 as the first. Nothing is written
    // to the outputs until one time converts.
    if (!any || time < *first) *first = time;
    if (!any || time > *last) *last = time;
    any = true;
  }
  return any;
}

}  // namespace model
}  // namespace corvalt
