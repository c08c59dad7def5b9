// Rows of comma-separated values: cells quoted only where they must be
// (a comma, a double quote or a line break in them), lines ended by \n.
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
  void EndRow();

 private:
  std::ostream& out_;
  bool rowStarted_ = false;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_CSV_WRITER_H_
