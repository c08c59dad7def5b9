// Identifier values by their dictionary names, for writing what a text
// names: "ID_PHASE_AN", or "AN" without the family's prefix, in any case.
#ifndef CORVALT_WRITER_IDENTIFIER_LOOKUP_H_
#define CORVALT_WRITER_IDENTIFIER_LOOKUP_H_

#include <cstdint>
#include <optional>
#include <string>

#include "tags/guid.h"

namespace corvalt {
namespace writer {

// The integer identifier of the parent tag (tagPhaseID, tagQuantityUnitsID,
// ...) that the name names, with or without `prefix` ("ID_PHASE_"); a
// number names itself. Empty when none does.
std::optional<int32_t> IntIdentifierNamed(const GUID& parent,
                                          const std::string& prefix,
                                          const std::string& name);
// The GUID identifier of the parent tag (tagValueTypeID, ...) that the
// name names, with or without `prefix`; GUID text names itself. Empty
// when none does.
std::optional<GUID> GuidIdentifierNamed(const GUID& parent,
                                        const std::string& prefix,
                                        const std::string& name);

}  // namespace writer
}  // namespace corvalt

#endif  // CORVALT_WRITER_IDENTIFIER_LOOKUP_H_
