// Tests of the phase colours.
#include "tool/report/phase_colors.h"

#include <gtest/gtest.h>

#include <set>

#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Compares colours with each other rather than with fixed values, so a changed palette passes as
// long as conductors stay distinct and line-to-line pairs match.
TEST(PhaseColor, GivesEachConductorItsOwnColour) {
  const std::set<std::string> colours = {
      PhaseColor(ID_PHASE_AN), PhaseColor(ID_PHASE_BN), PhaseColor(ID_PHASE_CN),
      PhaseColor(ID_PHASE_NG), PhaseColor(ID_PHASE_TOTAL)};
  // A set drops duplicates, so five entries mean five different colours.
  EXPECT_EQ(colours.size(), 5u);
  EXPECT_EQ(PhaseColor(ID_PHASE_AB), PhaseColor(ID_PHASE_AN));
  EXPECT_EQ(PhaseColor(ID_PHASE_CA), PhaseColor(ID_PHASE_CN));
  EXPECT_TRUE(IsLineToLine(ID_PHASE_BC));
  EXPECT_FALSE(IsLineToLine(ID_PHASE_BN));
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
