// Rows of comma-separated values: cells quoted only where they must be
// (a comma, a double quote or a line break in them), lines ended by \n.
// A row is gathered and written whole at its end, one write per row.
#ifndef CORVALT_TOOL_CSV_WRITER_H_
#define CORVALT_TOOL_CSV_WRITER_H_

#include <ostream>
#include <string>

namespace corvalt {
namespace tool {

class CsvWriter {
 public:
  explicit CsvWriter(std::ostream& out) : out_(out) {}

  void Cell(const std::string& text);
  // A number in the shortest form that reads back as the same double.
  void Number(double value);
  void EndRow();

 private:
  void Separate();

  std::ostream& out_;
  bool rowStarted_ = false;
  std::string row_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_CSV_WRITER_H_
