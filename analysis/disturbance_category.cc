// The identifier values are the dictionary's ID_DISTURB_1159_* rows.
#include "analysis/disturbance_category.h"

namespace corvalt {
namespace analysis {
namespace {

// ID_DISTURB_1159_SHORTDUR_INSTANT_SAG and the rest of the family.
constexpr GUID kInstantSag =
    GuidLiteral("dd56ef6a-7edd-11d2-b30a-00609789d193");
constexpr GUID kInstantSwell =
    GuidLiteral("dd56ef6b-7edd-11d2-b30a-00609789d193");
constexpr GUID kMomentInterrupt =
    GuidLiteral("dd56ef6d-7edd-11d2-b30a-00609789d193");
constexpr GUID kMomentSag = GuidLiteral("dd56ef6e-7edd-11d2-b30a-00609789d193");
constexpr GUID kMomentSwell =
    GuidLiteral("dd56ef6f-7edd-11d2-b30a-00609789d193");
constexpr GUID kTempInterrupt =
    GuidLiteral("dd56ef71-7edd-11d2-b30a-00609789d193");
constexpr GUID kTempSag = GuidLiteral("dd56ef72-7edd-11d2-b30a-00609789d193");
constexpr GUID kTempSwell = GuidLiteral("dd56ef73-7edd-11d2-b30a-00609789d193");
constexpr GUID kLongInterrupt =
    GuidLiteral("dd56ef74-7edd-11d2-b30a-00609789d193");
constexpr GUID kLongSag = GuidLiteral("dd56ef75-7edd-11d2-b30a-00609789d193");
constexpr GUID kLongSwell = GuidLiteral("dd56ef76-7edd-11d2-b30a-00609789d193");

}  // namespace

GUID DisturbanceCategory(EventKind kind, double seconds, double frequency) {
  const double instant = frequency > 0.0 ? 30.0 / frequency : 0.5;
  const bool longDuration = seconds > 60.0;
  const bool temporary = seconds > 3.0;
  switch (kind) {
    case EventKind::kInterruption:
      return longDuration ? kLongInterrupt
             : temporary  ? kTempInterrupt
                          : kMomentInterrupt;
    case EventKind::kSwell:
      return longDuration        ? kLongSwell
             : temporary         ? kTempSwell
             : seconds > instant ? kMomentSwell
                                 : kInstantSwell;
    case EventKind::kDip:
      break;
  }
  return longDuration        ? kLongSag
         : temporary         ? kTempSag
         : seconds > instant ? kMomentSag
                             : kInstantSag;
}

}  // namespace analysis
}  // namespace corvalt
