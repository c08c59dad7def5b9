// The thresholds of IEEE 1159's classes by duration.
#include "analysis/disturbance_category.h"

#include "tags/tag_ids.h"

namespace corvalt {
namespace analysis {

// Each bound belongs to the shorter class, as the comparisons are strict: a dip of exactly 3 s is
// momentary and one of exactly 60 s temporary. The tests run from the longest class down, so the
// first that holds decides.
GUID DisturbanceCategory(EventKind kind, double seconds, double frequency) {
  // Thirty cycles in seconds: 0.5 at 60 Hz, 0.6 at 50 Hz. Without a positive frequency the 60 Hz
  // figure is used.
  const double instant = frequency > 0.0 ? 30.0 / frequency : 0.5;
  const bool longDuration = seconds > 60.0;
  const bool temporary = seconds > 3.0;
  switch (kind) {
    case EventKind::kInterruption:
      return longDuration ? ID_DISTURB_1159_LONGDUR_INTERRUPT
             : temporary  ? ID_DISTURB_1159_SHORTDUR_TEMP_INTERRUPT
                          : ID_DISTURB_1159_SHORTDUR_MOMENT_INTERRUPT;
    case EventKind::kSwell:
      return longDuration        ? ID_DISTURB_1159_LONGDUR_SWELL
             : temporary         ? ID_DISTURB_1159_SHORTDUR_TEMP_SWELL
             : seconds > instant ? ID_DISTURB_1159_SHORTDUR_MOMENT_SWELL
                                 : ID_DISTURB_1159_SHORTDUR_INSTANT_SWELL;
    case EventKind::kDip:
      break;
  }
  return longDuration        ? ID_DISTURB_1159_LONGDUR_SAG
         : temporary         ? ID_DISTURB_1159_SHORTDUR_TEMP_SAG
         : seconds > instant ? ID_DISTURB_1159_SHORTDUR_MOMENT_SAG
                             : ID_DISTURB_1159_SHORTDUR_INSTANT_SAG;
}

}  // namespace analysis
}  // namespace corvalt
