// Dips, swells and interruptions of planted depth and duration, on one
// channel and on three, at 50 and 60 Hz.
#include "analysis/voltage_events.h"

#include <gtest/gtest.h>

#include "testing/waveforms.h"

namespace corvalt {
namespace analysis {
namespace {

// The sample count comes from the times alone, so WaveValues has to give a value for each of them.
// The frequency that shaped the wave is also passed on, so the rms windows span whole cycles of
// it.
std::vector<RmsPoint> RmsOf(const testfile::Wave& wave) {
  const std::vector<double> times = testfile::WaveTimes(wave);
  const std::vector<double> values = testfile::WaveValues(wave);
  return HalfCycleRms(times.data(), values.data(), times.size(),
                      wave.frequency);
}

// The single channel still goes through GroupEvents, because DetectEvents reports a deep drop as a
// dip with hasInterruption; only the grouping turns it into kInterruption, here because one
// interrupted channel is the whole system.
TEST(VoltageEvents, FindsPlantedEventsOfKnownDepthAndDuration) {
  const struct {
    double frequency;
    double percent;
    double start;
    double end;
    EventKind kind;
  } kCases[] = {
      {50.0, 60.0, 0.1, 0.3, EventKind::kDip},
      {60.0, 60.0, 0.1, 0.3, EventKind::kDip},
      {50.0, 120.0, 0.12, 0.22, EventKind::kSwell},
      {60.0, 130.0, 0.05, 0.4, EventKind::kSwell},
      {50.0, 2.0, 0.1, 0.25, EventKind::kInterruption},
      {60.0, 5.0, 0.1, 0.25, EventKind::kInterruption},
  };
  for (const auto& c : kCases) {
    testfile::Wave wave;
    wave.frequency = c.frequency;
    // Scaling the rate with the frequency gives 128 samples per cycle at 50 and at 60 Hz.
    wave.rate = 128 * c.frequency;
    // The latest planted edge is at 0.4 s, which leaves 0.1 s for the voltage to come back;
    // without it `recovered` would be false.
    wave.seconds = 0.5;
    wave.planted = {{c.start, c.end, c.percent}};
    const std::vector<Disturbance> found =
        GroupEvents({DetectEvents(RmsOf(wave), 230.0)});
    ASSERT_EQ(found.size(), 1u) << c.percent;
    const Disturbance& d = found[0];
    EXPECT_EQ(d.kind, c.kind) << c.percent;
    // The tight tolerance holds because even the shortest event, 0.1 s or five cycles at 50 Hz,
    // contains rms windows that lie wholly inside it.
    EXPECT_NEAR(d.extremePercent, c.percent, 1e-6) << c.percent;
    // Urms(1/2) crosses within a cycle of the planted edges.
    const double cycle = 1.0 / c.frequency;
    EXPECT_NEAR(d.Duration(), c.end - c.start, cycle) << c.percent;
    EXPECT_NEAR(d.start, c.start, cycle) << c.percent;
    EXPECT_TRUE(d.recovered);
    EXPECT_EQ(d.worst, 0);
  }
}

// With a reference of 100 the values are percentages. The 89 at 0.01 s opens the dip, both 91s
// stay under 90 + 2, and the 93 at 0.05 s closes it. Ending at 90 would give two events.
TEST(VoltageEvents, EndsOnlyPastTheHysteresis) {
  // 89 % then 91 %: still within the dip's 2 % hysteresis, one event.
  std::vector<RmsPoint> rms;
  const double values[] = {100, 89, 91, 91, 89, 93, 100};
  for (int k = 0; k < 7; ++k) rms.push_back({0.01 * k, values[k]});
  const std::vector<VoltageEvent> events = DetectEvents(rms, 100.0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_DOUBLE_EQ(events[0].start, 0.01);
  EXPECT_DOUBLE_EQ(events[0].end, 0.05);
  EXPECT_DOUBLE_EQ(events[0].extremePercent, 89.0);
  EXPECT_FALSE(events[0].hasInterruption);
}

TEST(VoltageEvents, AnEventStillOpenAtTheEndIsNotRecovered) {
  std::vector<RmsPoint> rms = {{0.0, 100}, {0.01, 50}, {0.02, 50}};
  const std::vector<VoltageEvent> events = DetectEvents(rms, 100.0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].recovered);
  EXPECT_DOUBLE_EQ(events[0].end, 0.02);
  // A zero reference allows no percentages, so it must give no events, as an empty series does.
  EXPECT_TRUE(DetectEvents(rms, 0.0).empty());
  EXPECT_TRUE(DetectEvents({}, 100.0).empty());
}

// The third entry plants nothing, yet its empty event list still counts as a channel. Phase A's
// dip lies inside phase B's, so the disturbance runs from 0.08 to 0.30 s, which is 0.22 s.
TEST(VoltageEvents, ThreePhasesMakeOneDisturbanceFromFirstToLast) {
  // Phase B dips deepest and longest; phase C does not dip.
  const testfile::Planted planted[] = {
      {0.10, 0.20, 70.0}, {0.08, 0.30, 40.0}, {0.0, 0.0, 100.0}};
  std::vector<std::vector<VoltageEvent>> events;
  for (const testfile::Planted& p : planted) {
    testfile::Wave wave;
    wave.planted = {p};
    events.push_back(DetectEvents(RmsOf(wave), 230.0));
  }
  const std::vector<Disturbance> found = GroupEvents(events);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].kind, EventKind::kDip);
  EXPECT_EQ(found[0].channels, (std::vector<int>{0, 1}));
  EXPECT_EQ(found[0].worst, 1);
  EXPECT_NEAR(found[0].extremePercent, 40.0, 1e-6);
  EXPECT_NEAR(found[0].Duration(), 0.22, 0.02);
}

TEST(VoltageEvents, AnInterruptionNeedsEveryPhase) {
  std::vector<std::vector<VoltageEvent>> some;
  std::vector<std::vector<VoltageEvent>> all;
  for (int c = 0; c < 3; ++c) {
    testfile::Wave wave;
    wave.planted = {{0.1, 0.3, 1.0}};
    testfile::Wave healthy;
    all.push_back(DetectEvents(RmsOf(wave), 230.0));
    // Only the third channel differs between the two lists: it stays healthy in `some`.
    some.push_back(DetectEvents(RmsOf(c == 2 ? healthy : wave), 230.0));
  }
  const std::vector<Disturbance> dip = GroupEvents(some);
  ASSERT_EQ(dip.size(), 1u);
  EXPECT_EQ(dip[0].kind, EventKind::kDip);
  // The depth alone would pass for an interruption; the healthy channel keeps the kind a dip.
  EXPECT_LT(dip[0].extremePercent, 10.0);
  const std::vector<Disturbance> interruption = GroupEvents(all);
  ASSERT_EQ(interruption.size(), 1u);
  EXPECT_EQ(interruption[0].kind, EventKind::kInterruption);
  EXPECT_NEAR(interruption[0].Duration(), 0.2, 0.02);
}

}  // namespace
}  // namespace analysis
}  // namespace corvalt
