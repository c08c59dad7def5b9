// The exported function that names identifier values by the dictionary.
#include "api/corvalt.h"
#include "api/frame.h"
#include "tags/identifier_name.h"

extern "C" {

CORVALT_EXPORT int pqdif_identifier_name(const char* tag_name,
                                         const char* value, char* name,
                                         int name_size) {
  if (tag_name == nullptr || value == nullptr) return 0;
  return corvalt::Guarded(0, [&] {
    const char* found = corvalt::IdentifierValueName(tag_name, value);
    if (found == nullptr) return 0;
    corvalt::CopyText(found, name, name_size);
    return 1;
  });
}

}  // extern "C"
