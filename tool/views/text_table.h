// Columns of text for the tool's listings: every column as wide as its
// widest cell (in characters, a UTF-8 "±" one column), numbers aligned to
// the right.
#ifndef CORVALT_TOOL_TEXT_TABLE_H_
#define CORVALT_TOOL_TEXT_TABLE_H_

#include <ostream>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {

class TextTable {
 public:
  // The header row; a column whose header starts with '>' is aligned to
  // the right (the '>' is not shown).
  explicit TextTable(const std::vector<std::string>& header);

  void AddRow(const std::vector<std::string>& row);
  // Writes the header and the rows, each line after `indent` spaces, two
  // spaces between columns, no trailing blanks.
  void Write(std::ostream& out, int indent) const;

 private:
  std::vector<std::vector<std::string>> rows_;
  std::vector<bool> right_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TEXT_TABLE_H_
