// The rows of the dictionary's four tables as the data files write them,
// in no particular order; TagDictionary sorts its own copies at load.
#ifndef CORVALT_TAGS_DICTIONARY_ROWS_H_
#define CORVALT_TAGS_DICTIONARY_ROWS_H_

#include <cstddef>
#include <iterator>
#include <vector>

#include "tags/tag_dictionary.h"

namespace corvalt {

// Defined in tag_table.cc.
std::vector<TagRow> TagTableRows();
// Defined in identifier_tables.cc.
std::vector<IntIdentifierRow> IntIdentifierTableRows();
std::vector<PhysicalTypeRow> PhysicalTypeTableRows();
// Defined in guid_identifier_table.cc.
std::vector<GuidIdentifierRow> GuidIdentifierTableRows();

// A copy of a constant row array.
template <typename Row, size_t N>
std::vector<Row> CopyRows(const Row (&rows)[N]) {
  return std::vector<Row>(std::begin(rows), std::end(rows));
}

}  // namespace corvalt

#endif  // CORVALT_TAGS_DICTIONARY_ROWS_H_
