// The voltage waveforms of an observation, ready for event detection:
// each voltage channel that holds a waveform, its samples and times, its
// fundamental frequency, the reference its residual voltage is measured
// against, and the dips, swells and interruptions its Urms(1/2) shows.
#ifndef CORVALT_ANALYSIS_VOLTAGE_CHANNELS_H_
#define CORVALT_ANALYSIS_VOLTAGE_CHANNELS_H_

#include <optional>
#include <string>
#include <vector>

#include "analysis/voltage_events.h"
#include "model/observation_view.h"

namespace corvalt {
namespace analysis {

// Where a residual's reference comes from: the file's base or nominal
// quantity, the nominal voltage given by the user, or the RMS of the
// cycles before the event.
enum class ReferenceSource { kNone, kStored, kNominal, kPreEvent };

struct VoltageChannel {
  int channel = 0;  // index in the observation
  std::string name;
  int phase = 0;
  double frequency = 0.0;  // stored, else estimated from the samples
  // The stored base quantity of the value series, else its stored
  // nominal quantity; empty when neither is stored (or not above 0).
  std::optional<double> storedReference;
  double reference = 0.0;
  ReferenceSource referenceSource = ReferenceSource::kNone;
  // Its Urms(1/2), which the events are found in (and plots draw).
  std::vector<RmsPoint> rms;
  std::vector<VoltageEvent> events;
};

// The stored reference of series `series` of channel `channel`: its base
// quantity, else its definition's nominal quantity, when above 0.
std::optional<double> StoredReference(reader::ObservationReader& obs,
                                      int channel, int series);

// Every channel measuring voltage as a waveform whose time and value
// series decode to a sampled cycle or more, with its events against the
// stored reference, else `nominal`, else the RMS of the cycles before its
// first event.
std::vector<VoltageChannel> ReadVoltageChannels(
    reader::ObservationReader& obs, const std::optional<double>& nominal);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_VOLTAGE_CHANNELS_H_
