// Reading the shared list of GUID identifiers.
#include "testing/identifier_list.h"

#include <fstream>
#include <sstream>

namespace corvalt {
namespace testfile {

std::optional<std::vector<ListedIdentifier>> ReadIdentifierList(
    const std::string& path) {
  std::ifstream list(path);
  if (!list.good()) return std::nullopt;
  std::vector<ListedIdentifier> rows;
  std::string line;
  std::getline(list, line);  // the header
  while (std::getline(list, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    ListedIdentifier row;
    // Fields past the third are ignored. A short row may have filled parent or name before
    // failing, so the whole row is blanked, yet still added: "A<tab>B" becomes three empty
    // strings.
    if (!(std::getline(fields, row.parent, '\t') &&
          std::getline(fields, row.name, '\t') &&
          std::getline(fields, row.value, '\t'))) {
      row = ListedIdentifier{};
    }
    // Blank lines were skipped above and add no row.
    rows.push_back(row);
  }
  return rows;
}

}  // namespace testfile
}  // namespace corvalt
