// Sines sampled exactly at k / rate; a planted span scales every sample
// whose time lies in [start, end).
#include "testing/waveforms.h"

#include <cmath>

namespace corvalt {
namespace testfile {
namespace {

// Synthesises sampled sines and lays them out as one waveform observation. WaveTimes and
// WaveValues take their length from the same SampleCount, so times and values of one wave pair up.
// ThreePhases derives three channels from one wave, and WaveformEventFile writes the channels it
// is given. Only channel 0 stores times there, so the channels of an event need the same rate and
// duration.
constexpr double kPi = 3.14159265358979323846;

// Rounds because a product such as 0.29 * 100 lands just below 29 in doubles, and truncation would
// lose a sample.
int SampleCount(const Wave& wave) {
  return int(std::lround(wave.seconds * wave.rate));
}

}  // namespace

std::vector<double> WaveTimes(const Wave& wave) {
  std::vector<double> times;
  for (int k = 0; k < SampleCount(wave); ++k) times.push_back(k / wave.rate);
  return times;
}

std::vector<double> WaveValues(const Wave& wave) {
  std::vector<double> values;
  const double peak = wave.rms * std::sqrt(2.0);
  const double phase = wave.phaseDegrees * kPi / 180.0;
  for (int k = 0; k < SampleCount(wave); ++k) {
    const double t = k / wave.rate;
    double scale = 1.0;
    // Spans do not multiply: where they overlap, the last one listed sets the scale. A percent of
    // 62 gives 0.62 of the full amplitude.
    for (const Planted& p : wave.planted) {
      if (t >= p.start && t < p.end) scale = p.percent / 100.0;
    }
    values.push_back(scale * peak *
                     std::sin(2.0 * kPi * wave.frequency * t + phase));
  }
  return values;
}

std::vector<WaveChannel> ThreePhases(
    const Wave& wave, const std::vector<std::vector<Planted>>& planted) {
  const char* names[] = {"Va", "Vb", "Vc"};
  std::vector<WaveChannel> phases;
  for (uint32_t p = 0; p < 3; ++p) {
    WaveChannel c;
    c.name = names[p];
    // Relies on the AN, BN and CN identifiers being consecutive.
    c.phase = ID_PHASE_AN + p;
    c.wave = wave;
    c.wave.phaseDegrees = wave.phaseDegrees + 120.0 * p;
    // Replaces any spans the wave itself carried. A list shorter than three leaves the remaining
    // phases undisturbed, so {{}, {sag}} affects Vb alone.
    c.wave.planted = p < planted.size() ? planted[p] : std::vector<Planted>();
    phases.push_back(c);
  }
  return phases;
}

FileLayout WaveformEventFile(const WaveformEvent& event) {
  DataSource source;
  Observation obs;
  obs.name = event.name;
  obs.startTime = event.start;
  // An engaged but empty list still writes the trigger method and time; the trigger coincides with
  // the first sample.
  if (event.triggers) {
    obs.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
    obs.triggerTime = event.start;
    obs.channelTriggerIdx = *event.triggers;
  }
  if (event.category) {
    obs.extra.push_back(
        Scalar(tagDisturbanceCategoryID, Guid(*event.category)));
  }
  if (event.magnitude) {
    obs.extra.push_back(Scalar(tagCharactMagnitude, Real8(*event.magnitude)));
  }
  if (event.duration) {
    obs.extra.push_back(Scalar(tagCharactDuration, Real8(*event.duration)));
  }
  for (size_t c = 0; c < event.channels.size(); ++c) {
    const WaveChannel& wc = event.channels[c];
    ChannelDefn defn;
    defn.name = wc.name;
    defn.phaseId = wc.phase;
    SeriesDefn time;
    time.quantityUnits = uint32_t(ID_QU_SECONDS);
    SeriesDefn volts;
    if (event.nominalQuantity) {
      volts.extra.push_back(
          Scalar(tagSeriesNominalQuantity, Real8(*event.nominalQuantity)));
    }
    defn.series = {time, volts};
    source.channels.push_back(defn);

    ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    if (event.storeFrequency) channel.frequency = wc.wave.frequency;
    SeriesInstance times;
    if (c == 0) {
      times.values = Array(ID_PHYS_TYPE_REAL8, WaveTimes(wc.wave));
    } else {
      // Points at series 0 of channel 0, which holds the times because each channel lists time
      // first.
      times.shareChannelIdx = Uns4(0);
      times.shareSeriesIdx = Uns4(0);
    }
    SeriesInstance values;
    values.values = Array(ID_PHYS_TYPE_REAL8, WaveValues(wc.wave));
    if (event.baseQuantity) {
      values.extra.push_back(
          Scalar(tagSeriesBaseQuantity, Real8(*event.baseQuantity)));
    }
    channel.series = {times, values};
    obs.channels.push_back(channel);
  }
  FileLayout layout;
  layout.records = {DataSourceRecord(source), ObservationRecord(obs)};
  return layout;
}

}  // namespace testfile
}  // namespace corvalt
