// Tests of an event's panels.
#include "tool/report/event_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tags/tag_ids.h"
#include "tool/report/phase_colors.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// `seconds` of 50 Hz at `rate` samples per second, amplitude 325 V.
Trace Wave(const std::string& label, int phase, double seconds, double rate) {
  Trace t;
  t.label = label;
  t.phase = phase;
  t.units = "V";
  // 5.5 s at 6400 samples per second gives 35200 samples, 128 to a cycle. The last one lies one
  // step before the full time.
  const size_t n = size_t(seconds * rate);
  for (size_t i = 0; i < n; ++i) {
    t.seconds.push_back(double(i) / rate);
    t.values.push_back(325 * std::sin(2 * M_PI * 50 * double(i) / rate));
  }
  return t;
}

EventTiming Sag() {
  EventTiming timing;
  timing.hasTrigger = true;
  timing.trigger = 2.0;
  timing.hasSpan = true;
  timing.start = 2.0;
  timing.end = 2.12;
  timing.hasReference = true;
  timing.reference = 230;
  timing.hasResidual = true;
  timing.residualPercent = 47.7;
  timing.hasDuration = true;
  timing.duration = 0.12;
  return timing;
}

TEST(EventAnnotation, SaysResidualAndDuration) {
  EXPECT_EQ(EventAnnotation(Sag()),
            "residual 47.7 % of 230 V, duration 0.12 s");
  // A default timing knows no part, so neither words nor a stray comma may appear.
  EventTiming none;
  EXPECT_EQ(EventAnnotation(none), "");
}

TEST(BuildEventSection, ZoomsToTheEventWithCyclesEitherSide) {
  const std::vector<Trace> waves = {Wave("Va", ID_PHASE_AN, 5.5, 6400),
                                    Wave("Vb", ID_PHASE_BN, 5.5, 6400)};
  const EventSection s = BuildEventSection("event-0", "sag", Sag(), waves, {});
  EXPECT_EQ(s.annotation, "residual 47.7 % of 230 V, duration 0.12 s");
  ASSERT_EQ(s.plots.size(), 2u);  // one per phase
  const Plot& va = s.plots[0];
  EXPECT_EQ(va.title, "Va waveform");
  EXPECT_EQ(va.yLabel, "voltage [V]");
  EXPECT_EQ(va.xLabel, "time from trigger [ms]");
  EXPECT_EQ(va.lines[0].color, PhaseColor(ID_PHASE_AN));
  EXPECT_EQ(s.plots[1].lines[0].color, PhaseColor(ID_PHASE_BN));
  // 3 cycles (60 ms) before the start, 3 after the end, not 5.5 s.
  EXPECT_NEAR(va.x.front(), -60.0, 0.2);
  // 180 ms is the end at 120 ms and three cycles of 20 ms. The tolerance of 0.2 ms is a little
  // over one sample step, 0.156 ms, as the window's edge need not fall on a sample.
  EXPECT_NEAR(va.x.back(), 180.0, 0.2);
  ASSERT_EQ(va.marks.size(), 2u);
  EXPECT_EQ(va.marks[0].from, 0.0);
  // 2.12 - 2.0 is not exact in a double, hence the tolerance; the start minus itself is exactly 0.
  EXPECT_NEAR(va.marks[0].to, 120.0, 1e-9);
  EXPECT_EQ(va.marks[1].label, "trigger");
  EXPECT_EQ(va.sync, "event-0");
  // Both phases' plots open on the same range.
  EXPECT_TRUE(va.hasXRange);
  // Equality is exact because SharedRange writes the same two values into each plot.
  EXPECT_EQ(va.xFrom, s.plots[1].xFrom);
  EXPECT_EQ(va.xTo, s.plots[1].xTo);
  EXPECT_EQ(va.xFrom, va.x.front());
}

TEST(BuildEventSection, ReducesLongWindowsWithoutLosingPeaks) {
  EventTiming timing = Sag();
  // Widens the span to 9 s while the trigger stays at 2.0 s. With three cycles either side the
  // window holds over 58000 samples, far more than the columns.
  timing.start = 0.5;
  timing.end = 9.5;
  Trace wave = Wave("Va", ID_PHASE_AN, 10, 6400);
  // Sample 32000 lies at 5.0 s, where the sine crosses zero. A peak one sample wide would vanish
  // if the reduction averaged or skipped samples.
  wave.values[32000] = 999.0;
  const EventSection s = BuildEventSection("e", "swell", timing, {wave}, {});
  ASSERT_EQ(s.plots.size(), 1u);
  const std::vector<double>& y = s.plots[0].lines[0].y;
  // Each column keeps its minimum and maximum, so 1600 columns give 3200 values.
  EXPECT_EQ(y.size(), 2u * kWaveformColumns);
  EXPECT_EQ(*std::max_element(y.begin(), y.end()), 999.0);
}

TEST(BuildEventSection, DrawsTheEnvelopeWithResidualAndThresholds) {
  Trace rms;
  rms.label = "Va";
  rms.phase = ID_PHASE_AN;
  rms.units = "V";
  for (int k = 0; k < 500; ++k) {
    rms.seconds.push_back(k * 0.01);
    // The dip covers k from 201 to 211, that is 2.01 to 2.11 s, inside the span of Sag.
    rms.values.push_back(k > 200 && k < 212 ? 109.7 : 230.0);
  }
  const EventSection s = BuildEventSection("e", "sag", Sag(), {}, {rms});
  ASSERT_EQ(s.plots.size(), 1u);
  const Plot& envelope = s.plots[0];
  EXPECT_EQ(envelope.title, "Half-cycle RMS, Urms(1/2)");
  // The order is fixed: residual, then 90 %, then 110 %.
  ASSERT_EQ(envelope.levels.size(), 3u);
  // The level comes from the percentage, 109.71 V, not from the lowest value of the envelope,
  // 109.7 V.
  EXPECT_NEAR(envelope.levels[0].y, 0.477 * 230, 1e-9);
  EXPECT_EQ(envelope.levels[0].label, "residual 47.7 %");
  EXPECT_NEAR(envelope.levels[1].y, 207.0, 1e-9);
}

// The timing is complete, yet without traces there is no plot to carry its marks, so one note
// takes their place.
TEST(BuildEventSection, SaysSoWhenNothingCanBeDrawn) {
  const EventSection s = BuildEventSection("e", "x", Sag(), {}, {});
  EXPECT_TRUE(s.plots.empty());
  ASSERT_EQ(s.notes.size(), 1u);
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
