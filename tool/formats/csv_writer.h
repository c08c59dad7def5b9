// Rows of comma-separated values: cells quoted only where they must be
// (a comma, a double quote or a line break in them), lines ended by \n.
// A row is gathered and written whole at its end, one write per row.
#ifndef CORVALT_TOOL_CSV_WRITER_H_
#define CORVALT_TOOL_CSV_WRITER_H_

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {

class CsvWriter {
 public:
  // Where a cell of the row being gathered lies, to write it again.
  struct CellSpan {
    size_t begin = 0;
    size_t end = 0;
  };

  explicit CsvWriter(std::ostream& out) : out_(out), row_(4096) {}

  void Cell(const std::string& text);
  // A number in the shortest form that reads back as the same double.
  void Number(double value);
  // The cell written last in this row.
  CellSpan LastCell() const { return last_; }
  // `times` more cells, each the text of `cell`, a cell of this row:
  // columns that show the same values are formatted once per row.
  void RepeatCell(CellSpan cell, size_t times);
  void EndRow();

 private:
  void Separate();
  // Room for n more characters of the row.
  char* Room(size_t n);

  std::ostream& out_;
  bool rowStarted_ = false;
  std::vector<char> row_;
  size_t used_ = 0;
  CellSpan last_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_CSV_WRITER_H_
