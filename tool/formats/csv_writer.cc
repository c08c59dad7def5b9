// CSV cells with the quoting of RFC 4180.
#include "tool/formats/csv_writer.h"

#include "tool/number_format.h"

namespace corvalt {
namespace tool {

void CsvWriter::Separate() {
  if (rowStarted_) row_ += ',';
  rowStarted_ = true;
}

void CsvWriter::Cell(const std::string& text) {
  Separate();
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    row_ += text;
    return;
  }
  row_ += '"';
  for (char c : text) {
    if (c == '"') row_ += '"';
    row_ += c;
  }
  row_ += '"';
}

void CsvWriter::Number(double value) {
  Separate();
  AppendDouble(row_, value);
}

void CsvWriter::EndRow() {
  row_ += '\n';
  out_.write(row_.data(), std::streamsize(row_.size()));
  row_.clear();
  rowStarted_ = false;
}

}  // namespace tool
}  // namespace corvalt
