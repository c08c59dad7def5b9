// The series outcomes in words.
#include "reader/series_outcome_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvalt {
namespace reader {
namespace {

// Pins the exact wording of all four outcomes. EXPECT_STREQ compares characters rather than
// pointers, so rewording a phrase means changing it here as well.
TEST(SeriesOutcomeText, SaysWhatHappenedToTheSeries) {
  EXPECT_STREQ(SeriesOutcomeText(SeriesOutcome::kValues), "values");
  EXPECT_STREQ(SeriesOutcomeText(SeriesOutcome::kNoValuesStored),
               "no values are stored");
  EXPECT_STREQ(SeriesOutcomeText(SeriesOutcome::kNotDecodable),
               "values are stored but do not decode");
  EXPECT_STREQ(SeriesOutcomeText(SeriesOutcome::kDroppedByLimit),
               "values are stored but expand past the library's limit");
}

}  // namespace
}  // namespace reader
}  // namespace corvalt
