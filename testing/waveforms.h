// Test support: sampled voltage waveforms with planted disturbances, and
// PQDIF files that hold them, for the event detection's tests. A
// disturbance scales the sine's amplitude over a span of time, so that its
// depth and duration are known exactly.
#ifndef CORVALT_TESTING_WAVEFORMS_H_
#define CORVALT_TESTING_WAVEFORMS_H_

#include <optional>
#include <string>
#include <vector>

#include "testing/file_builder.h"

namespace corvalt {
namespace testfile {

// From `start` to `end` seconds the voltage is `percent` of its normal RMS.
struct Planted {
  double start = 0.0;
  double end = 0.0;
  double percent = 100.0;
};

struct Wave {
  double frequency = 50.0;
  double rate = 6400.0;  // samples per second
  double seconds = 0.5;
  double rms = 230.0;
  double phaseDegrees = 0.0;
  std::vector<Planted> planted;
};

// The sample times (from 0) and the values.
std::vector<double> WaveTimes(const Wave& wave);
std::vector<double> WaveValues(const Wave& wave);

struct WaveChannel {
  std::string name = "Va";
  uint32_t phase = ID_PHASE_AN;
  Wave wave;
};

// "Va", "Vb" and "Vc" of `wave`, 120 degrees apart, with planted[p] on
// phase p (none where planted is shorter).
std::vector<WaveChannel> ThreePhases(
    const Wave& wave, const std::vector<std::vector<Planted>>& planted);

struct WaveformEvent {
  std::vector<WaveChannel> channels;
  TIMESTAMPPQDIF start{44825, 3600.0};
  // Stored with each value series when given.
  std::optional<double> baseQuantity;
  std::optional<double> nominalQuantity;
  // Stored on each channel instance when given.
  bool storeFrequency = true;
  // Stored at the observation's top level when given.
  std::optional<GUID> category;
  std::optional<double> magnitude;
  std::optional<double> duration;
  std::optional<std::vector<uint32_t>> triggers;
  std::string name = "waveform";
};

// A file of one waveform observation: each channel a seconds series and a
// REAL8 voltage series, channels after the first sharing its time series.
FileLayout WaveformEventFile(const WaveformEvent& event);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_WAVEFORMS_H_
