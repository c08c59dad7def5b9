// Columns of text for the tool's listings: every column as wide as its
// widest cell (in characters, a UTF-8 "±" one column), numbers aligned to
// the right. Rows are kept in memory up to
// a small size and spooled to a temporary file past it, so that a listing
// of a million records costs its output on disk, not in memory; a cell
// longer than kDisplayTextLimit is cut (CutText).
#ifndef CORVALT_TOOL_TEXT_TABLE_H_
#define CORVALT_TOOL_TEXT_TABLE_H_

#include <cstdio>
#include <memory>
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
  // spaces between columns, no trailing blanks. Once only.
  void Write(std::ostream& out, int indent);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void Spool(const std::vector<std::string>& row);
  bool ReadSpooled(std::vector<std::string>* row);
  void WriteRow(std::ostream& out, int indent,
                const std::vector<std::string>& row) const;

  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
  size_t heldBytes_ = 0;
  // The rows past those held, in order; null until the first is spooled.
  std::unique_ptr<std::FILE, FileCloser> spool_;
  std::vector<bool> right_;
  std::vector<size_t> width_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TEXT_TABLE_H_
