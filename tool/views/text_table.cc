// Column layout of the listings.
#include "tool/views/text_table.h"

#include <algorithm>

namespace corvalt {
namespace tool {
namespace {

// Characters on a terminal: UTF-8 continuation bytes take no column.
size_t Columns(const std::string& text) {
  size_t columns = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++columns;
  }
  return columns;
}

}  // namespace

TextTable::TextTable(const std::vector<std::string>& header) {
  std::vector<std::string> names;
  for (const std::string& name : header) {
    const bool right = !name.empty() && name[0] == '>';
    right_.push_back(right);
    names.push_back(right ? name.substr(1) : name);
  }
  rows_.push_back(names);
}

void TextTable::AddRow(const std::vector<std::string>& row) {
  rows_.push_back(row);
  rows_.back().resize(right_.size());
}

void TextTable::Write(std::ostream& out, int indent) const {
  std::vector<size_t> width(right_.size(), 0);
  for (const auto& row : rows_) {
    for (size_t c = 0; c < row.size(); ++c) {
      width[c] = std::max(width[c], Columns(row[c]));
    }
  }
  for (const auto& row : rows_) {
    std::string line(size_t(indent), ' ');
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      const std::string pad(width[c] - Columns(row[c]), ' ');
      line += right_[c] ? pad + row[c] : row[c] + pad;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

}  // namespace tool
}  // namespace corvalt
