// Events of generated recordings with planted answers: computed dips,
// swells and interruptions on one phase and three, at 50 and 60 Hz, and
// stored characteristics with and without a base quantity.
#include "analysis/event_listing.h"

#include <gtest/gtest.h>

#include "tags/identifier_name.h"
#include "testing/waveforms.h"

namespace corvalt {
namespace analysis {
namespace {

// Checks the event listing end to end on files built in memory. Phase describes a sine channel
// with planted disturbances, List builds the file and runs FileEvents on it, and the tests compare
// the rows with what was planted. Computed figures get tolerances, since the RMS moves in
// half-cycle steps, while stored ones are mostly compared exactly. The last test skips the files
// and sorts hand-made rows.
struct Listed {
  testfile::BuiltFile built;
  std::vector<EventRow> rows;
};

// With default options there is no nominal and the waveforms are decoded, so a test that passes
// none depends on the file for its reference.
Listed List(const testfile::WaveformEvent& event,
            const EventOptions& options = {}) {
  Listed listed;
  listed.built = testfile::Build(testfile::WaveformEventFile(event));
  auto reader = reader::FileReader::OpenMemory(
      listed.built.bytes.data(), int32_t(listed.built.bytes.size()));
  listed.rows = FileEvents(*reader, "planted.pqd", options);
  return listed;
}

// A planted entry gives start and end in seconds and the level in percent of the normal voltage:
// {0.2, 0.3, 60.0} is a dip to 60 % lasting 0.1 s.
testfile::WaveChannel Phase(const char* name, uint32_t phase, double frequency,
                            std::vector<testfile::Planted> planted) {
  testfile::WaveChannel c;
  c.name = name;
  c.phase = phase;
  c.wave.frequency = frequency;
  // Tied to the frequency so that a cycle is exactly 128 samples at 50 and at 60 Hz. An RMS window
  // then covers a whole cycle, which lets the levels be checked to 1e-6.
  c.wave.rate = 128 * frequency;
  c.wave.seconds = 0.8;
  // AN starts at 0 degrees, and each step of the phase number after it adds 120.
  c.wave.phaseDegrees = 120.0 * (phase - ID_PHASE_AN);
  c.wave.planted = std::move(planted);
  return c;
}

// The category by name, so that a failed comparison prints readable text; empty when the row has
// none.
std::string Category(const EventRow& row) {
  return row.category ? KnownIdentifierName(*row.category) : "";
}

TEST(EventListing, ADipOnOnePhaseAgainstItsBaseQuantity) {
  for (double frequency : {50.0, 60.0}) {
    testfile::WaveformEvent event;
    event.channels = {Phase("Va", ID_PHASE_AN, frequency, {{0.2, 0.3, 60.0}})};
    event.baseQuantity = 230.0;
    const Listed listed = List(event);
    ASSERT_EQ(listed.rows.size(), 1u) << frequency;
    const EventRow& row = listed.rows[0];
    // Only a base quantity is stored, no category, magnitude or duration, so the row comes from
    // the waveform although its reference is stored.
    EXPECT_EQ(row.source, EventSource::kComputed);
    EXPECT_EQ(row.referenceSource, ReferenceSource::kStored);
    EXPECT_EQ(*row.reference, 230.0);
    EXPECT_NEAR(*row.residualPercent, 60.0, 1e-6);
    // 60 % of the 230 V base quantity.
    EXPECT_NEAR(*row.magnitude, 138.0, 1e-6);
    // The crossing is seen through a one-cycle window that moves by half cycles, so start and
    // length may be off by up to a cycle.
    EXPECT_NEAR(*row.durationS, 0.1, 1.0 / frequency);
    EXPECT_NEAR(row.offset, 0.2, 1.0 / frequency);
    EXPECT_EQ(row.channels, std::vector<std::string>{"Va"});
    EXPECT_EQ(*row.worstPhase, "AN");
    EXPECT_EQ(Category(row), "ID_DISTURB_1159_SHORTDUR_INSTANT_SAG");
    EXPECT_FALSE(*row.itic);    // below 70 % after 20 ms
    EXPECT_TRUE(*row.semiF47);  // above 50 % within 200 ms
    EXPECT_FALSE(row.computedResidualPercent);
  }
}

TEST(EventListing, DipsOnTwoOfThreePhasesAgainstTheNominalGiven) {
  testfile::WaveformEvent event;
  // The dip on Va lies within the longer one on Vb, so the two must merge into one row; Vc is
  // steady and must not be named.
  event.channels = {Phase("Va", ID_PHASE_AN, 60.0, {{0.20, 0.30, 70.0}}),
                    Phase("Vb", ID_PHASE_BN, 60.0, {{0.15, 0.45, 40.0}}),
                    Phase("Vc", ID_PHASE_CN, 60.0, {})};
  EventOptions options;
  options.nominal = 230.0;
  const Listed listed = List(event, options);
  ASSERT_EQ(listed.rows.size(), 1u);
  const EventRow& row = listed.rows[0];
  EXPECT_EQ(row.referenceSource, ReferenceSource::kNominal);
  EXPECT_EQ(row.channels, (std::vector<std::string>{"Va", "Vb"}));
  EXPECT_EQ(row.phases, (std::vector<std::string>{"AN", "BN"}));
  EXPECT_EQ(*row.worstPhase, "BN");
  EXPECT_NEAR(*row.residualPercent, 40.0, 1e-6);
  // The length of the dip on Vb, 0.45 - 0.15, which here spans the whole disturbance.
  EXPECT_NEAR(*row.durationS, 0.3, 1.0 / 60.0);
  EXPECT_FALSE(*row.itic);
  EXPECT_FALSE(*row.semiF47);  // 40 % is below 50 %
}

TEST(EventListing, AnInterruptionOfEveryPhase) {
  for (double frequency : {50.0, 60.0}) {
    testfile::WaveformEvent event;
    // Counts through the phase numbers from AN to CN, which relies on their being consecutive.
    for (uint32_t p = ID_PHASE_AN; p <= ID_PHASE_CN; ++p) {
      event.channels.push_back(Phase(p == ID_PHASE_AN   ? "Va"
                                     : p == ID_PHASE_BN ? "Vb"
                                                        : "Vc",
                                     p, frequency, {{0.1, 0.6, 1.0}}));
    }
    // The reference is stored as a nominal quantity here, where the dip test above stores a base
    // quantity.
    event.nominalQuantity = 230.0;
    const Listed listed = List(event);
    ASSERT_EQ(listed.rows.size(), 1u) << frequency;
    const EventRow& row = listed.rows[0];
    EXPECT_EQ(Category(row), "ID_DISTURB_1159_SHORTDUR_MOMENT_INTERRUPT");
    EXPECT_EQ(row.channels.size(), 3u);
    EXPECT_NEAR(*row.residualPercent, 1.0, 1e-6);
    // From 0.1 to 0.6 s; at half a second the event is named momentary rather than instantaneous.
    EXPECT_NEAR(*row.durationS, 0.5, 1.0 / frequency);
    EXPECT_FALSE(*row.itic);
    EXPECT_FALSE(*row.semiF47);
  }
}

TEST(EventListing, ASwellAgainstThePreEventRms) {
  testfile::WaveformEvent event;
  testfile::WaveChannel va =
      Phase("Va", ID_PHASE_AN, 50.0, {{0.3, 0.4, 125.0}});
  // Differs from the 230 V of the other tests, so the expected reference can only come from this
  // waveform.
  va.wave.rms = 240.0;
  event.channels = {va};
  event.storeFrequency = false;  // estimated from the samples
  const Listed listed = List(event);
  ASSERT_EQ(listed.rows.size(), 1u);
  const EventRow& row = listed.rows[0];
  EXPECT_EQ(row.referenceSource, ReferenceSource::kPreEvent);
  EXPECT_NEAR(*row.reference, 240.0, 1e-6);
  EXPECT_NEAR(*row.residualPercent, 125.0, 1e-6);
  EXPECT_EQ(Category(row), "ID_DISTURB_1159_SHORTDUR_INSTANT_SWELL");
  EXPECT_FALSE(*row.itic);  // above 120 %
  // Tests the optional itself, not its value: a swell has no SEMI F47 verdict at all. The line
  // above dereferences and checks a verdict that is there and negative.
  EXPECT_FALSE(row.semiF47);
}

TEST(EventListing, StoredCharacteristicsWinWithTheComputedBeside) {
  testfile::WaveformEvent event;
  // The planted 47.7 % is deliberately close to the stored 30318.31 / 63510.39 = 47.738 %, yet the
  // tolerances below are tight enough to tell which of the two a field holds.
  event.channels = {Phase("VAN", ID_PHASE_AN, 50.0, {{0.1, 0.6, 47.7}})};
  event.baseQuantity = 63510.39;
  for (testfile::WaveChannel& c : event.channels) c.wave.rms = 63510.39;
  event.magnitude = 30318.31;
  event.duration = 0.5;
  event.category = ID_DISTURB_1159_SHORTDUR_MOMENT_SAG;
  // Channel 0 triggered, which is where the row's channel name comes from.
  event.triggers = std::vector<uint32_t>{0};
  const Listed listed = List(event);
  ASSERT_EQ(listed.rows.size(), 1u);
  const EventRow& row = listed.rows[0];
  EXPECT_EQ(row.source, EventSource::kStored);
  EXPECT_EQ(row.referenceSource, ReferenceSource::kStored);
  EXPECT_NEAR(*row.residualPercent, 47.738, 0.001);
  EXPECT_EQ(*row.durationS, 0.5);
  // Exact, since a stored magnitude is passed through without arithmetic.
  EXPECT_EQ(*row.magnitude, 30318.31);
  EXPECT_EQ(Category(row), "ID_DISTURB_1159_SHORTDUR_MOMENT_SAG");
  EXPECT_EQ(row.channels, std::vector<std::string>{"VAN"});
  ASSERT_TRUE(row.computedResidualPercent);
  EXPECT_NEAR(*row.computedResidualPercent, 47.7, 1e-6);
  // The tolerance is one cycle at 50 Hz.
  EXPECT_NEAR(*row.computedDurationS, 0.5, 0.02);
  EXPECT_FALSE(*row.itic);
  EXPECT_FALSE(*row.semiF47);
  // The dip starts 0.1 s into the recording, but a stored row carries no offset.
  EXPECT_EQ(row.offset, 0.0);  // the trigger time
}

TEST(EventListing, StoredCharacteristicsWithoutABaseQuantity) {
  testfile::WaveformEvent event;
  event.channels = {Phase("Va", ID_PHASE_AN, 50.0, {{0.2, 0.3, 65.0}})};
  event.magnitude = 149.5;
  event.duration = 0.1;
  // Against the nominal given.
  EventOptions options;
  options.nominal = 230.0;
  const Listed nominal = List(event, options);
  ASSERT_EQ(nominal.rows.size(), 1u);
  EXPECT_EQ(nominal.rows[0].referenceSource, ReferenceSource::kNominal);
  // 149.5 / 230 is 65 %. No category is stored, so the curves are chosen by the residual being
  // below 100 %.
  EXPECT_NEAR(*nominal.rows[0].residualPercent, 65.0, 1e-9);
  EXPECT_FALSE(*nominal.rows[0].itic);
  EXPECT_TRUE(*nominal.rows[0].semiF47);
  // Against the waveform's own RMS before the event.
  const Listed pre = List(event);
  ASSERT_EQ(pre.rows.size(), 1u);
  EXPECT_EQ(pre.rows[0].referenceSource, ReferenceSource::kPreEvent);
  EXPECT_NEAR(*pre.rows[0].reference, 230.0, 1e-6);
  // Taking the reference from the waveform does not make the event computed: magnitude and
  // duration are both stored.
  EXPECT_EQ(pre.rows[0].source, EventSource::kStored);
}

TEST(EventListing, AMagnitudeWithoutAReferenceHasNoResidual) {
  testfile::WaveformEvent event;
  // Small enough to be read as per unit, but that reading needs a reference in volts to set it
  // against, and there is none.
  event.magnitude = 0.62;
  event.duration = 0.05;
  const Listed listed = List(event);  // no channels at all
  ASSERT_EQ(listed.rows.size(), 1u);
  // These check that the optionals are unset: without a residual there is nothing to judge, yet
  // the row is still listed.
  EXPECT_FALSE(listed.rows[0].residualPercent);
  EXPECT_FALSE(listed.rows[0].itic);
  EXPECT_EQ(listed.rows[0].referenceSource, ReferenceSource::kNone);
}

TEST(EventListing, AMagnitudeOfAtMostTwoIsPerUnit) {
  testfile::WaveformEvent event;
  // The wave is steady, so the row and its figures rest on the characteristics alone.
  event.channels = {Phase("Va", ID_PHASE_AN, 50.0, {})};
  event.baseQuantity = 230.0;
  event.magnitude = 0.62;
  event.duration = 0.045;
  const Listed listed = List(event);
  ASSERT_EQ(listed.rows.size(), 1u);
  // Taken as volts, 0.62 against 230 would be about 0.27 %; as per unit it is 62 %.
  EXPECT_NEAR(*listed.rows[0].residualPercent, 62.0, 1e-9);
  EXPECT_TRUE(*listed.rows[0].semiF47);
}

TEST(EventListing, ASteadyWaveformHasNoEvents) {
  testfile::WaveformEvent event;
  event.channels = {Phase("Va", ID_PHASE_AN, 50.0, {})};
  // A reference alone does not describe an event, so it must not produce a stored row.
  event.baseQuantity = 230.0;
  EXPECT_TRUE(List(event).rows.empty());
}

TEST(EventListing, SortsByTime) {
  std::vector<EventRow> rows(3);
  // The time is a day and the seconds within it.
  rows[0].time = {44825, 100.0};
  rows[1].time = {44825, 50.0};
  // 50 + 60 puts this row at 110 s, after the first row's 100 s; a sort that ignored the offset
  // would swap them.
  rows[1].offset = 60.0;
  rows[2].time = {44824, 0.0};
  // The observation number records the original position, so the order after sorting can be read
  // from it.
  rows[0].observation = 0;
  rows[1].observation = 1;
  rows[2].observation = 2;
  SortEvents(&rows);
  EXPECT_EQ(rows[0].observation, 2);
  EXPECT_EQ(rows[1].observation, 0);
  EXPECT_EQ(rows[2].observation, 1);
}

}  // namespace
}  // namespace analysis
}  // namespace corvalt
