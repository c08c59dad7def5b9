// CSV cells with the quoting of RFC 4180.
#include "tool/formats/csv_writer.h"

namespace corvalt {
namespace tool {

void CsvWriter::Cell(const std::string& text) {
  if (rowStarted_) out_ << ',';
  rowStarted_ = true;
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out_ << text;
    return;
  }
  out_ << '"';
  for (char c : text) {
    if (c == '"') out_ << '"';
    out_ << c;
  }
  out_ << '"';
}

void CsvWriter::EndRow() {
  out_ << '\n';
  rowStarted_ = false;
}

}  // namespace tool
}  // namespace corvalt
