// Dips, swells and interruptions in a series of Urms(1/2) values, as IEC
// 61000-4-30 detects them: a dip while the voltage is below 90 % of the
// reference, a swell while above 110 %, an interruption while below 10 %;
// each ends when the voltage is back across its threshold by the 2 %
// hysteresis. Several channels of one polyphase system are then taken as
// one disturbance while their events overlap.
#ifndef CORVALT_ANALYSIS_VOLTAGE_EVENTS_H_
#define CORVALT_ANALYSIS_VOLTAGE_EVENTS_H_

#include <vector>

#include "analysis/half_cycle_rms.h"

namespace corvalt {
namespace analysis {

enum class EventKind { kDip, kSwell, kInterruption };

struct Thresholds {
  double dip = 90.0;  // percent of the reference
  double swell = 110.0;
  double interruption = 10.0;
  double hysteresis = 2.0;
};

// One step of an event's profile: the voltage in percent of the reference
// from `start` seconds after the event began until the next step (or the
// event's end).
struct ProfileStep {
  double start = 0.0;
  double percent = 0.0;
};

struct VoltageEvent {
  EventKind kind = EventKind::kDip;
  double start = 0.0;  // time of the first value across the threshold
  double end = 0.0;    // time of the first value back across it
  bool recovered =
      true;  // false: the recording ended first (end is its last time)
  // The lowest value of a dip or interruption, the highest of a swell, in
  // percent of the reference.
  double extremePercent = 0.0;
  // An interruption within a dip: from the first value below the
  // interruption threshold to the first back above it with hysteresis.
  bool hasInterruption = false;
  double interruptionStart = 0.0;
  double interruptionEnd = 0.0;
  std::vector<ProfileStep> profile;

  double Duration() const { return end - start; }
};

// The events of one channel, in time order. A dip that falls below the
// interruption threshold is a dip with hasInterruption; the kind
// kInterruption is given by GroupEvents.
std::vector<VoltageEvent> DetectEvents(const std::vector<RmsPoint>& rms,
                                       double reference,
                                       const Thresholds& thresholds = {});

// One disturbance over the channels of a polyphase system: the events of
// several channels that overlap in time, of one direction (dips with
// dips, swells with swells). It begins when the first channel crosses and
// ends when the last recovers; it is an interruption when every channel of
// the system was interrupted at once, for the time they all were.
struct Disturbance {
  EventKind kind = EventKind::kDip;
  double start = 0.0;
  double end = 0.0;
  bool recovered = true;
  std::vector<int> channels;  // positions in the list given to GroupEvents
  int worst = -1;             // the channel of the extreme value
  double extremePercent = 0.0;
  // The worst channel's values from the first channel's crossing, over
  // profileDuration seconds (the whole dip also for an interruption).
  std::vector<ProfileStep> profile;
  double profileDuration = 0.0;

  double Duration() const { return end - start; }
};

// `events[c]` are the events of channel c, one entry for every channel of
// the system (an interruption needs them all).
std::vector<Disturbance> GroupEvents(
    const std::vector<std::vector<VoltageEvent>>& events);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_VOLTAGE_EVENTS_H_
