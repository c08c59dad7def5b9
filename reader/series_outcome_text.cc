// The series outcomes in words.
#include "reader/series_outcome_text.h"

namespace corvalt {
namespace reader {

// Returns string literals, which callers must not free. The switch has no default, so compilers
// can warn about an outcome left out; a value outside the enum gives "unknown".
const char* SeriesOutcomeText(SeriesOutcome outcome) {
  switch (outcome) {
    case SeriesOutcome::kValues:
      return "values";
    case SeriesOutcome::kNoValuesStored:
      return "no values are stored";
    case SeriesOutcome::kNotDecodable:
      return "values are stored but do not decode";
    case SeriesOutcome::kDroppedByLimit:
      return "values are stored but expand past the library's limit";
  }
  return "unknown";
}

}  // namespace reader
}  // namespace corvalt
