// Small lookups over record bodies that the observation, data source and
// monitor settings queries share: typed child reads, positional children
// and get-or-create of a collection.
#ifndef CORVALT_OBSERVATION_BODY_ACCESS_H_
#define CORVALT_OBSERVATION_BODY_ACCESS_H_

#include <cstdint>
#include <string>

#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;
struct TIMESTAMPPQDIF;

// The stored unsigned 32-bit value taken as a signed 32-bit one (2^32 - 1
// is -1), without an out-of-range conversion. Indices read this way that
// come out negative are refused by every lookup.
int32_t AsSigned32(uint32_t value);

// The collection child of parent with the tag; when there is none, an
// empty one is made and added in tag order (which raises the owner
// record's modified flag). Null for a null parent.
CPQDIF_E_Collection* GetOrAddCollection(CPQDIF_E_Collection* parent,
                                        const GUID& tag);

// The child at position index when it is a collection with the tag; null
// for any other child and for a negative or too large index.
CPQDIF_E_Collection* CollectionAt(const CPQDIF_E_Collection* parent, int index,
                                  const GUID& tag);

// Child `index` of the collection `list` of `parent`, when it is a
// collection tagged `item`; null otherwise.
const CPQDIF_E_Collection* ListItem(const CPQDIF_E_Collection* parent,
                                    const GUID& list, const GUID& item,
                                    int index);
// How many children the collection `list` of `parent` has (0 without it).
int ListCount(const CPQDIF_E_Collection* parent, const GUID& list);

// Whether parent holds a scalar child with the tag.
bool HasScalar(const CPQDIF_E_Collection* parent, const GUID& tag);

// Exact typed reads of a scalar child: false, output untouched, when the
// scalar is absent or has another physical type.
bool ReadUns4(const CPQDIF_E_Collection* parent, const GUID& tag, int32_t& out);
bool ReadGuid(const CPQDIF_E_Collection* parent, const GUID& tag, GUID& out);
bool ReadTimestamp(const CPQDIF_E_Collection* parent, const GUID& tag,
                   TIMESTAMPPQDIF& out);
bool ReadReal8(const CPQDIF_E_Collection* parent, const GUID& tag, double& out);
bool ReadBoolean4(const CPQDIF_E_Collection* parent, const GUID& tag,
                  bool& out);

// Optional fields: true when the scalar is absent (output untouched) or
// reads with the right type; false only for a scalar of another type.
bool ReadOptionalUns4(const CPQDIF_E_Collection* parent, const GUID& tag,
                      int32_t& out);
bool ReadOptionalGuid(const CPQDIF_E_Collection* parent, const GUID& tag,
                      GUID& out);
bool ReadOptionalTimestamp(const CPQDIF_E_Collection* parent, const GUID& tag,
                           TIMESTAMPPQDIF& out);

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_BODY_ACCESS_H_
