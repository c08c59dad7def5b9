// Column layout of the listings.
#include "tool/views/text_table.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "model/display_text.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

// Bytes of rows held in memory before the rest goes to the spool.
constexpr size_t kHeldRowBytes = size_t(1) << 20;

// Characters on a terminal: UTF-8 continuation bytes take no column.
size_t Columns(const std::string& text) {
  // Counts the bytes that start a character. "±" is c2 b1: c2 counts, b1 matches the continuation
  // pattern 10xxxxxx and does not, so the width is 1.
  size_t columns = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++columns;
  }
  return columns;
}

}  // namespace

// Fixes the number of columns for the table's life. The header's own width, without the '>', is
// the least width of its column.
TextTable::TextTable(const std::vector<std::string>& header) {
  for (const std::string& name : header) {
    const bool right = !name.empty() && name[0] == '>';
    right_.push_back(right);
    header_.push_back(right ? name.substr(1) : name);
    width_.push_back(Columns(header_.back()));
  }
}

void TextTable::AddRow(const std::vector<std::string>& cells) {
  // Each row gets exactly one cell per column: missing cells stay blank and surplus ones are
  // dropped. ReadSpooled relies on this, as no cell count is stored.
  std::vector<std::string> row(right_.size());
  size_t bytes = 0;
  for (size_t c = 0; c < row.size() && c < cells.size(); ++c) {
    // Cut before measuring, so the width matches what is printed.
    row[c] = model::CutText(cells[c]);
    width_[c] = std::max(width_[c], Columns(row[c]));
    bytes += row[c].size();
  }
  // Once the spool exists even a small row goes there; holding it in memory would print it ahead
  // of earlier rows.
  if (spool_ == nullptr && heldBytes_ + bytes <= kHeldRowBytes) {
    heldBytes_ += bytes;
    rows_.push_back(std::move(row));
    return;
  }
  Spool(row);
}

void TextTable::Spool(const std::vector<std::string>& row) {
  if (spool_ == nullptr) {
    spool_.reset(std::tmpfile());
    if (spool_ == nullptr) throw ToolError("cannot create a temporary file");
  }
  for (const std::string& cell : row) {
    // A length before each cell lets it hold any byte, newlines included.
    const uint32_t size = uint32_t(cell.size());
    if (std::fwrite(&size, sizeof size, 1, spool_.get()) != 1 ||
        std::fwrite(cell.data(), 1, cell.size(), spool_.get()) != cell.size()) {
      throw ToolError("cannot write a temporary file");
    }
  }
}

bool TextTable::ReadSpooled(std::vector<std::string>* row) {
  for (std::string& cell : *row) {
    uint32_t size = 0;
    // The end of the spool shows up here, as a failed read of the next row's first length.
    if (std::fread(&size, sizeof size, 1, spool_.get()) != 1) return false;
    cell.resize(size);
    if (std::fread(&cell[0], 1, size, spool_.get()) != size) return false;
  }
  return true;
}

void TextTable::WriteRow(std::ostream& out, int indent,
                         const std::vector<std::string>& row) const {
  std::string line(size_t(indent), ' ');
  for (size_t c = 0; c < row.size(); ++c) {
    if (c > 0) line += "  ";
    // Cannot go below zero, because width_ already covers the header and each cell passed to
    // AddRow.
    const std::string pad(width_[c] - Columns(row[c]), ' ');
    line += right_[c] ? pad + row[c] : row[c] + pad;
  }
  // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, which erases the whole
  // line.
  line.erase(line.find_last_not_of(' ') + 1);
  out << line << '\n';
}

// Call after the last AddRow, since the widths are final only then. Held rows come before spooled
// ones, which restores the order of adding.
void TextTable::Write(std::ostream& out, int indent) {
  WriteRow(out, indent, header_);
  for (const std::vector<std::string>& row : rows_) WriteRow(out, indent, row);
  if (spool_ == nullptr) return;
  std::rewind(spool_.get());
  std::vector<std::string> row(right_.size());
  while (ReadSpooled(&row)) WriteRow(out, indent, row);
}

}  // namespace tool
}  // namespace corvalt
