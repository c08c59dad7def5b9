// Why a series gives no values, in the words every front end uses.
#ifndef CORVALT_READER_SERIES_OUTCOME_TEXT_H_
#define CORVALT_READER_SERIES_OUTCOME_TEXT_H_

#include "observation/observation_record.h"

namespace corvalt {
namespace reader {

// "no values are stored", "values are stored but do not decode", ...;
// "values" for a series that decoded.
const char* SeriesOutcomeText(SeriesOutcome outcome);

}  // namespace reader
}  // namespace corvalt

#endif  // CORVALT_READER_SERIES_OUTCOME_TEXT_H_
