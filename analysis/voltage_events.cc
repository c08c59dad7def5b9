// One pass over the values with a small state machine per channel; the
// grouping merges overlapping intervals after sorting them by start.
#include "analysis/voltage_events.h"

#include <algorithm>
#include <map>

namespace corvalt {
namespace analysis {
namespace {

// Interruptions count as low, so they group with dips and never with swells.
bool IsLow(EventKind kind) { return kind != EventKind::kSwell; }

}  // namespace

std::vector<VoltageEvent> DetectEvents(const std::vector<RmsPoint>& rms,
                                       double reference, const Thresholds& t) {
  std::vector<VoltageEvent> events;
  // Written as a negation so that a NaN reference is refused along with zero and negative ones.
  if (!(reference > 0.0) || rms.empty()) return events;
  bool open = false;
  bool interrupted = false;
  VoltageEvent current;
  for (const RmsPoint& point : rms) {
    const double percent = 100.0 * point.rms / reference;
    if (open) {
      const bool low = current.kind == EventKind::kDip;
      // Interruption state is updated before the dip is tested for its end, so a jump from 0 %
      // straight to 100 % closes both at the same point. Only the first interruption of a dip is
      // recorded; a later one does not reopen it.
      if (low && interrupted && percent >= t.interruption + t.hysteresis) {
        current.interruptionEnd = point.time;
        interrupted = false;
      } else if (low && !interrupted && percent < t.interruption &&
                 !current.hasInterruption) {
        current.hasInterruption = interrupted = true;
        current.interruptionStart = point.time;
      }
      // Hysteresis keeps a value hovering at the threshold from splitting one event into many.
      // With a dip threshold of 90 and a hysteresis of 2, a dip opens below 90 and ends at 92 or
      // above.
      const bool back = low ? percent >= t.dip + t.hysteresis
                            : percent <= t.swell - t.hysteresis;
      if (back) {
        // The end is the time of the first recovered value, which enters neither the extreme nor
        // the profile. Control then falls through to the opening test, so a value that ends a dip
        // can start a swell at the same time.
        current.end = point.time;
        events.push_back(current);
        open = false;
      } else {
        current.extremePercent =
            low ? std::min(current.extremePercent, percent)
                : std::max(current.extremePercent, percent);
        current.profile.push_back({point.time - current.start, percent});
        continue;
      }
    }
    if (percent < t.dip || percent > t.swell) {
      current = VoltageEvent();
      current.kind = percent < t.dip ? EventKind::kDip : EventKind::kSwell;
      current.start = point.time;
      current.extremePercent = percent;
      current.profile.push_back({0.0, percent});
      interrupted = false;
      if (current.kind == EventKind::kDip && percent < t.interruption) {
        current.hasInterruption = interrupted = true;
        current.interruptionStart = point.time;
      }
      open = true;
    }
  }
  // The record ended inside the event, so the last value's time stands in for the unknown end.
  if (open) {
    current.end = rms.back().time;
    current.recovered = false;
    if (interrupted) current.interruptionEnd = current.end;
    events.push_back(current);
  }
  return events;
}

std::vector<Disturbance> GroupEvents(
    const std::vector<std::vector<VoltageEvent>>& events) {
  struct Entry {
    int channel;
    const VoltageEvent* event;
  };
  std::vector<Entry> entries;
  for (size_t c = 0; c < events.size(); ++c) {
    for (const VoltageEvent& e : events[c]) entries.push_back({int(c), &e});
  }
  // The stable sort keeps events with equal starts in channel order, which makes the grouping
  // repeatable.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) {
                     return a.event->start < b.event->start;
                   });
  std::vector<Disturbance> out;
  std::vector<bool> used(entries.size(), false);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (used[i]) continue;
    const bool low = IsLow(entries[i].event->kind);
    std::vector<const Entry*> members = {&entries[i]};
    used[i] = true;
    double end = entries[i].event->end;
    // The end grows with each member, so events chain: 0.10-0.20, 0.18-0.30 and 0.28-0.40 s form
    // one disturbance although the first and last do not overlap. Events of the other kind stay
    // unused and form their own group later.
    for (size_t j = i + 1; j < entries.size(); ++j) {
      // Sorted by start: nothing after this one can overlap.
      if (entries[j].event->start > end) break;
      if (used[j] || IsLow(entries[j].event->kind) != low) continue;
      members.push_back(&entries[j]);
      used[j] = true;
      end = std::max(end, entries[j].event->end);
    }
    Disturbance d;
    d.kind = low ? EventKind::kDip : EventKind::kSwell;
    d.start = members.front()->event->start;
    d.end = end;
    const Entry* worst = members.front();
    // Each channel's interrupted event, the last of its members.
    std::map<int, const VoltageEvent*> interrupted;
    for (const Entry* m : members) {
      if (!m->event->recovered) d.recovered = false;
      if (interrupted.count(m->channel) == 0) {
        d.channels.push_back(m->channel);
        interrupted[m->channel] = nullptr;
      }
      if (m->event->hasInterruption) interrupted[m->channel] = m->event;
      const double x = m->event->extremePercent;
      if (low ? x < worst->event->extremePercent
              : x > worst->event->extremePercent) {
        worst = m;
      }
    }
    std::sort(d.channels.begin(), d.channels.end());
    d.worst = worst->channel;
    d.extremePercent = worst->event->extremePercent;
    // The worst channel's profile, on the disturbance's clock.
    const double shift = worst->event->start - d.start;
    // Until the worst channel's own event begins it is taken to be at 100 %. If the group starts
    // at 0.10 s and that event at 0.12 s, the profile holds 100 % for 0.02 s. The step is removed
    // again when both start together.
    d.profile.push_back({0.0, 100.0});
    for (const ProfileStep& step : worst->event->profile) {
      d.profile.push_back({step.start + shift, step.percent});
    }
    if (shift <= 0.0) d.profile.erase(d.profile.begin());
    // Set before an interruption may narrow the start and end, so the profile keeps covering the
    // whole group.
    d.profileDuration = d.end - d.start;
    // An interruption of the system: every channel interrupted at once.
    if (low && d.channels.size() == events.size()) {
      double from = d.start;
      double to = d.end;
      bool all = true;
      for (const auto& [channel, event] : interrupted) {
        if (event == nullptr) {
          all = false;
          break;
        }
        // Intersects the channels' interruptions: 0.10-0.30 and 0.12-0.28 s leave 0.12-0.28 s. One
        // channel without an interruption, or an empty intersection, leaves the group a dip.
        from = std::max(from, event->interruptionStart);
        to = std::min(to, event->interruptionEnd);
      }
      if (all && from < to) {
        d.kind = EventKind::kInterruption;
        d.start = from;
        d.end = to;
      }
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace analysis
}  // namespace corvalt
