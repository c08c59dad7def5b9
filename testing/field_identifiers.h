// Test support: identifier values as recorders in the field write them,
// for the generated files that are shaped like theirs.
#ifndef CORVALT_TESTING_FIELD_IDENTIFIERS_H_
#define CORVALT_TESTING_FIELD_IDENTIFIERS_H_

#include "tags/guid.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace testfile {

// ID_QT_VALUELOG, ID_SERIES_VALUE_TYPE_TIME, _MIN, _MAX, ID_QC_INSTANTANEOUS.
constexpr GUID kValueLog = GuidLiteral("67f6af82-f753-11cf-9d89-0080c72e70a3");
constexpr GUID kTimeValue = GuidLiteral("c690e862-f755-11cf-9d89-0080c72e70a3");
constexpr GUID kMin = GuidLiteral("67f6af98-f753-11cf-9d89-0080c72e70a3");
constexpr GUID kMax = GuidLiteral("67f6af99-f753-11cf-9d89-0080c72e70a3");
constexpr GUID kAvg = ID_SERIES_VALUE_TYPE_AVG;
constexpr GUID kRms = ID_QC_RMS;
constexpr GUID kInstantaneous =
    GuidLiteral("a6b31add-b451-11d1-ae17-0060083a2628");
constexpr GUID kHarmonicGroup = ID_QC_SPECTRA_HGROUP;

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_FIELD_IDENTIFIERS_H_
