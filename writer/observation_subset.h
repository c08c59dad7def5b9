// Part of an observation: a copy of its body with only some channel
// instances and, within them, only some series instances holding values.
// Channel instances name their definitions by index, so dropping one
// leaves the data source as it is; a series instance is tied to its
// definition by its position, so a series left out stays in place empty
// (no values stored). Indices that count channel instances (shares, the
// trigger's channels) are renumbered; a series that shares another's
// values keeps that series too.
#ifndef CORVALT_WRITER_OBSERVATION_SUBSET_H_
#define CORVALT_WRITER_OBSERVATION_SUBSET_H_

#include <map>
#include <memory>
#include <set>

namespace corvalt {

class CPQDIF_E_Collection;

namespace writer {

// Channel instance index -> the series instance indices kept in it.
using KeptSeries = std::map<int, std::set<int>>;

std::unique_ptr<CPQDIF_E_Collection> ObservationSubset(
    const CPQDIF_E_Collection& observation, KeptSeries kept);

}  // namespace writer
}  // namespace corvalt

#endif  // CORVALT_WRITER_OBSERVATION_SUBSET_H_
