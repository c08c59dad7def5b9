// A channel's values are decoded only when its description says it is a
// voltage waveform, so that trend files cost their descriptions alone.
#include "analysis/voltage_channels.h"

#include <cmath>

#include "analysis/event_listing.h"
#include "analysis/half_cycle_rms.h"
#include "model/event.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace analysis {
namespace {

// An accepted value becomes the divisor of every percentage, so zero, negative, infinite and NaN
// quantities are all refused; NaN fails the comparison with 0.
bool Usable(const model::StoredQuantity& q) {
  return q.numeric && q.value > 0.0 && std::isfinite(q.value);
}

// The first described series of the units, or -1.
int SeriesOfUnits(reader::ObservationReader& obs, int channel, int count,
                  int units) {
  for (int s = 0; s < count; ++s) {
    const model::SeriesView view = model::ReadSeries(&obs, channel, s, false);
    if (view.described && view.units == units) return s;
  }
  return -1;
}

// Detection against the RMS of the cycles before the first event found
// against the first cycle's RMS.
double PreEventReference(const std::vector<double>& times,
                         const std::vector<double>& values,
                         const std::vector<RmsPoint>& rms, double frequency) {
  // Needs a non-empty `rms`; ReadVoltageChannels drops channels without any value before it calls
  // this.
  double reference = rms.front().rms;
  const std::vector<VoltageEvent> first = DetectEvents(rms, reference);
  if (first.empty()) return reference;
  double before = 0.0;
  // An RMS value is timed at the end of its cycle, so the disturbance may have begun up to one
  // cycle before the event's start. Stepping back a cycle keeps it out of the reference: at 50 Hz,
  // an event found at 0.11 s is measured against cycles before 0.09 s. If that fails or gives 0,
  // the first cycle's RMS stays.
  if (RmsBefore(times.data(), values.data(), times.size(), frequency,
                first.front().start - 1.0 / frequency, &before) &&
      before > 0.0) {
    reference = before;
  }
  return reference;
}

}  // namespace

std::optional<double> StoredReference(reader::ObservationReader& obs,
                                      int channel, int series) {
  const model::SeriesQuantities q =
      model::ReadSeriesQuantities(obs, channel, series);
  if (Usable(q.base)) return q.base.value;
  if (Usable(q.nominal)) return q.nominal.value;
  return std::nullopt;
}

std::vector<VoltageChannel> ReadVoltageChannels(
    reader::ObservationReader& obs, const std::optional<double>& nominal) {
  std::vector<VoltageChannel> channels;
  const int count = obs.ChannelCount();
  for (int c = 0; c < count; ++c) {
    const model::ChannelView view = model::ReadChannel(&obs, c);
    if (!view.described || view.quantityMeasured != ID_QM_VOLTAGE ||
        view.quantityType != ID_QT_WAVEFORM) {
      continue;
    }
    const int timeSeries =
        SeriesOfUnits(obs, c, view.seriesCount, ID_QU_SECONDS);
    const int valueSeries =
        SeriesOfUnits(obs, c, view.seriesCount, ID_QU_VOLTS);
    if (timeSeries < 0 || valueSeries < 0) continue;
    std::vector<double> times;
    std::vector<double> values;
    // Samples and times are paired by index, so series of different lengths cannot be used and the
    // channel is skipped.
    if (!model::ReadSeriesValues(&obs, c, timeSeries, &times) ||
        !model::ReadSeriesValues(&obs, c, valueSeries, &values) ||
        times.size() != values.size()) {
      continue;
    }
    VoltageChannel v;
    v.channel = c;
    v.name = view.name.empty() ? "channel " + std::to_string(c) : view.name;
    v.phase = view.phase;
    // A stored frequency counts only from 10 to 1000 Hz. Anything else, NaN included, is replaced
    // by an estimate from the samples.
    v.frequency =
        view.hasFrequency && view.frequency >= 10.0 && view.frequency <= 1000.0
            ? view.frequency
            : EstimateFrequency(values.data(), values.size(),
                                SamplingRate(times.data(), times.size()));
    v.rms =
        HalfCycleRms(times.data(), values.data(), times.size(), v.frequency);
    // This refers into `v`, so it must not be used once `v` is moved into the list.
    const std::vector<RmsPoint>& rms = v.rms;
    if (rms.empty()) continue;
    v.storedReference = StoredReference(obs, c, valueSeries);
    // The order sets the precedence: the file's own quantity wins over the caller's nominal, and a
    // nominal of 0 or less falls through to the measured reference.
    if (v.storedReference) {
      v.reference = *v.storedReference;
      v.referenceSource = ReferenceSource::kStored;
    } else if (nominal && *nominal > 0.0) {
      v.reference = *nominal;
      v.referenceSource = ReferenceSource::kNominal;
    } else {
      v.reference = PreEventReference(times, values, rms, v.frequency);
      v.referenceSource = ReferenceSource::kPreEvent;
    }
    // With a pre-event reference this is a second detection. The first served only to find where
    // the undisturbed cycles end, and its events are discarded because the percentages change with
    // the reference.
    v.events = DetectEvents(rms, v.reference);
    channels.push_back(std::move(v));
  }
  return channels;
}

}  // namespace analysis
}  // namespace corvalt
