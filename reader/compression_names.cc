// The names of the container's compression settings.
#include "reader/compression_names.h"

#include "tags/tag_dictionary.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace reader {
namespace {

// Turns a compression setting into text by looking its number up among the identifiers of that
// setting's tag; a number the dictionary has no name for comes back in decimal, so callers still
// get something to print.
std::string NameOrNumber(const GUID& parent, int value) {
  const char* name =
      TagDictionary::Instance().LookupIntIdentifier(parent, value);
  return name != nullptr ? std::string(name) : std::to_string(value);
}

}  // namespace

std::string CompressionStyleName(int style) {
  return NameOrNumber(tagCompressionStyleID, style);
}

std::string CompressionAlgorithmName(int algorithm) {
  return NameOrNumber(tagCompressionAlgorithmID, algorithm);
}

}  // namespace reader
}  // namespace corvalt
