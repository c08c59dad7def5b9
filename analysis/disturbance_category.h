// The IEEE 1159 category of a detected dip, swell or interruption by its
// duration: instantaneous to 30 cycles, momentary to 3 s, temporary to
// 1 min, long duration beyond.
#ifndef CORVALT_ANALYSIS_DISTURBANCE_CATEGORY_H_
#define CORVALT_ANALYSIS_DISTURBANCE_CATEGORY_H_

#include "analysis/voltage_events.h"
#include "tags/guid.h"

namespace corvalt {
namespace analysis {

// The category identifier (a value of tagDisturbanceCategoryID), with
// `frequency` the fundamental's (cycles count its periods). Interruptions
// have no instantaneous class: up to 3 s they are momentary.
GUID DisturbanceCategory(EventKind kind, double seconds, double frequency);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_DISTURBANCE_CATEGORY_H_
