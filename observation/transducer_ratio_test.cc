// Tests of the transducer ratio that linked monitor settings apply to the
// factor of a decoded series.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "observation/observation_record.h"
#include "testing/test_trees.h"

namespace corvalt {
namespace {

using namespace test_trees;

// Method 3 series [100, -200] with scale 2.0 and offset 1.0 on definition
// 0, with monitor settings linked.
void ScaledSeriesWithSettings(ObservationTrees& t) {
  // The series uses storage method 3 on definition 0, the definition that the settings in these
  // tests have to name in order to apply.
  CPQDIF_E_Collection* s = OneSeries(t, 3);
  AddReal8(s, tagSeriesScale, 2.0);
  AddReal8(s, tagSeriesOffset, 1.0);
  AddInt2Vector(s, tagSeriesValues, {100, -200});
}

// The decoded values expected for the stored 100 and -200. Mapped(2.0, 1.0) gives {201, -399}, the
// series with no ratio applied.
std::vector<double> Mapped(double factor, double addend) {
  return {factor * 100.0 + addend, factor * -200.0 + addend};
}

// The ratio 120 / 14400 multiplies the scale 2.0, giving a factor of 1/60, while the offset stays
// 1.0. The stored 100 then decodes to about 2.667.
TEST(TransducerRatio, TransducerRatioScalesTheFactor) {
  ObservationTrees t(true, true);
  ScaledSeriesWithSettings(t);
  AddSettingsHeader(t.ms(), true, false);
  AddChannelSetting(t.ms(), 0, 14400.0, 120.0);
  Decoded d = GetData(*t.observation, 0, 0);
  ASSERT_TRUE(d.ok);
  // Monitor side over system side, applied to the factor only.
  ASSERT_EQ(d.values, Mapped(120.0 * 2.0 / 14400.0, 1.0));
  EXPECT_DOUBLE_EQ(d.values[0], 100.0 / 60.0 + 1.0);
}

// With no scale or offset stored, the factor starts at 1.0 and the addend at 0.0, so the ratio
// alone remains: 100 becomes about 0.833.
TEST(TransducerRatio, TransducerRatioAppliesToUnscaledSeries) {
  ObservationTrees t(true, true);
  AddInt2Vector(OneSeries(t, 1), tagSeriesValues, {100, -200});
  AddSettingsHeader(t.ms(), true, true);
  AddChannelSetting(t.ms(), 0, 14400.0, 120.0);
  EXPECT_EQ(GetData(*t.observation, 0, 0).values, Mapped(120.0 / 14400.0, 0.0));
}

// Each case varies one condition for applying the ratio. A factor of 2.0 is the series' own scale
// with no ratio; the 10 to 5 settings would halve it to 1.0 if they were applied.
TEST(TransducerRatio, TransducerRatioChoices) {
  struct RatioCase {
    const char* what;
    bool linked, useCalibration;
    void (*settings)(CPQDIF_E_Collection*);
    double factor;
  };
  const RatioCase kCases[] = {
      {"use-calibration false", true, false,
       [](CPQDIF_E_Collection* m) { AddChannelSetting(m, 0, 10.0, 5.0); }, 2.0},
      {"settings not linked", false, true,
       [](CPQDIF_E_Collection* m) { AddChannelSetting(m, 0, 10.0, 5.0); }, 2.0},
      {"setting for another definition", true, true,
       [](CPQDIF_E_Collection* m) { AddChannelSetting(m, 1, 10.0, 5.0); }, 2.0},
      {"first matching setting lacks its response", true, true,
       [](CPQDIF_E_Collection* m) {
         // The false leaves out the frequency response, so this setting is passed over although
         // its definition matches. The next one is complete and is used, giving 2.0 * 1.0 / 4.0 =
         // 0.5; the third would give 0.25 and is not reached.
         AddChannelSetting(m, 0, 10.0, 5.0, false);
         AddChannelSetting(m, 0, 4.0, 1.0);
         AddChannelSetting(m, 0, 8.0, 1.0);
       },
       2.0 * 1.0 / 4.0},
      {"mistyped definition index never matches", true, true,
       [](CPQDIF_E_Collection* m) {
         // Built by hand so that the definition index can be stored as INTEGER4. Its value 0 is
         // the right definition and the ratios and response are present, so the type of the index
         // is all that keeps it from matching.
         CPQDIF_E_Collection* setting = AddCollection(
             Child(m, tagChannelSettingsArray), tagOneChannelSetting);
         AddInt4(setting, tagChannelDefnIdx, 0);
         AddReal8(setting, tagXDSystemSideRatio, 10.0);
         AddReal8(setting, tagXDMonitorSideRatio, 5.0);
         AddReal8Vector(setting, tagXDFrequencyResponse, {1.0});
       },
       2.0},
  };
  for (const RatioCase& c : kCases) {
    // The second argument links the settings record. The settings are filled in either way, so the
    // unlinked case differs only in the link.
    ObservationTrees t(true, c.linked);
    ScaledSeriesWithSettings(t);
    AddSettingsHeader(t.ms(), c.useCalibration, true);
    c.settings(t.ms());
    EXPECT_EQ(GetData(*t.observation, 0, 0).values, Mapped(c.factor, 1.0))
        << c.what;
  }
}

// Division by a system side of 0 is not treated as a failure. The factor 240 / 0 is infinite in
// floating point, so 100 and -200 decode to infinities of opposite sign and the call still
// succeeds.
TEST(TransducerRatio, ZeroSystemSideRatioGivesInfiniteValues) {
  ObservationTrees t(true, true);
  ScaledSeriesWithSettings(t);
  AddSettingsHeader(t.ms(), true, true);
  AddChannelSetting(t.ms(), 0, 0.0, 120.0);
  Decoded d = GetData(*t.observation, 0, 0);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.values.size(), 2u);
  EXPECT_TRUE(std::isinf(d.values[0]));
  EXPECT_TRUE(std::isinf(d.values[1]));
}

// The ratio found for a definition belongs to the settings tree it was
// found in: new settings are read afresh, and every channel of the
// definition gets the same ratio.
TEST(TransducerRatio, NewSettingsAreReadAfresh) {
  ObservationTrees t(true, true);
  ScaledSeriesWithSettings(t);
  AddSettingsHeader(t.ms(), true, false);
  AddChannelSetting(t.ms(), 0, 14400.0, 120.0);
  EXPECT_EQ(GetData(*t.observation, 0, 0).values,
            Mapped(120.0 * 2.0 / 14400.0, 1.0));
  // The second read must give the same result as the first, whether the ratio is found again or
  // remembered.
  EXPECT_EQ(GetData(*t.observation, 0, 0).values,
            Mapped(120.0 * 2.0 / 14400.0, 1.0));

  auto* settings = new CPQDIF_E_Collection;
  // The new root takes the tag of the one it replaces, read before SetRoot swaps the trees.
  settings->SetTag(t.ms()->GetTag());
  AddSettingsHeader(settings, true, false);
  // A system side of 480 makes the factor 240 / 480 = 0.5, so the values become 51 and -99. A
  // ratio kept from the old tree would still give a factor of 1/60.
  AddChannelSetting(settings, 0, 480.0, 120.0);
  t.settingsRecord->SetRoot(settings);
  EXPECT_EQ(GetData(*t.observation, 0, 0).values,
            Mapped(120.0 * 2.0 / 480.0, 1.0));
}

}  // namespace
}  // namespace corvalt
