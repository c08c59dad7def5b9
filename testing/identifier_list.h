// Test support: the format's list of GUID identifiers as the shared copy
// holds it (a header line, then parent tag, name and GUID text, one row a
// line, tab-separated).
#ifndef CORVALT_TESTING_IDENTIFIER_LIST_H_
#define CORVALT_TESTING_IDENTIFIER_LIST_H_

#include <optional>
#include <string>
#include <vector>

namespace corvalt {
namespace testfile {

struct ListedIdentifier {
  std::string parent;
  std::string name;
  std::string value;  // GUID text
};

// The rows of the list at path; nullopt when there is no file there. A
// row without three fields comes with empty fields, for the test to fail.
std::optional<std::vector<ListedIdentifier>> ReadIdentifierList(
    const std::string& path);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_IDENTIFIER_LIST_H_
