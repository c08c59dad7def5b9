// CSV cells with the quoting of RFC 4180, gathered in one buffer that
// grows to the longest row and is reused for every row.
#include "tool/formats/csv_writer.h"

#include <algorithm>
#include <cstring>

#include "tool/number_format.h"

namespace corvalt {
namespace tool {

char* CsvWriter::Room(size_t n) {
  if (row_.size() - used_ < n)
    row_.resize(std::max(row_.size() * 2, used_ + n));
  return row_.data() + used_;
}

void CsvWriter::Separate() {
  if (rowStarted_) {
    *Room(1) = ',';
    ++used_;
  }
  rowStarted_ = true;
}

void CsvWriter::Cell(const std::string& text) {
  Separate();
  last_.begin = used_;
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    used_ += text.size();
    last_.end = used_;
    return;
  }
  char* out = Room(text.size() * 2 + 2);
  *out++ = '"';
  for (char c : text) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  used_ = size_t(out - row_.data());
  last_.end = used_;
}

void CsvWriter::Number(double value) {
  Separate();
  last_.begin = used_;
  used_ = size_t(WriteDouble(Room(kDoubleTextMax), value) - row_.data());
  last_.end = used_;
}

void CsvWriter::RepeatCell(CellSpan cell, size_t times) {
  if (times == 0) return;
  const size_t length = cell.end - cell.begin;
  Separate();
  char* out = Room((length + 1) * times);
  std::memcpy(out, row_.data() + cell.begin, length);
  // The copies after the first double what is written, separators with
  // them, so that many repeats of a short cell cost a few copies.
  const size_t first = used_ - 1;  // the separator before the first copy
  const size_t unit = length + 1;
  used_ += length;
  size_t copies = 1;
  while (copies < times) {
    const size_t n = std::min(copies, times - copies);
    std::memcpy(row_.data() + used_, row_.data() + first, n * unit);
    used_ += n * unit;
    copies += n;
  }
  last_.begin = used_ - length;
  last_.end = used_;
}

void CsvWriter::EndRow() {
  *Room(1) = '\n';
  ++used_;
  out_.write(row_.data(), std::streamsize(used_));
  used_ = 0;
  rowStarted_ = false;
}

}  // namespace tool
}  // namespace corvalt
