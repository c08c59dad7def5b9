// The separators and indentation of WriteJson, decided per level.
#include "tool/formats/json_stream.h"

#include <cmath>
#include <cstring>

#include "tool/number_format.h"

namespace corvalt {
namespace tool {

// Numbers gathered before they are written in one block.
constexpr size_t kNumberBlock = 64 * 1024;

// Gathered numbers must reach the stream before anything else is written to out_, or they would
// come out after it. The buffer keeps its size and is filled again from the start.
void JsonStream::Flush() {
  if (used_ == 0) return;
  out_.write(numbers_.data(), std::streamsize(used_));
  used_ = 0;
}

void JsonStream::BeforeValue() {
  Flush();
  // Key() has already written the separator and counted the member, so its value follows on the
  // same line and is not counted again.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (level.numbers) {
    if (level.items > 0) out_ << ", ";
  } else {
    if (level.items > 0) out_ << ',';
    WriteJsonIndent(out_, Depth());
  }
  ++level.items;
}

void JsonStream::Open(char bracket, bool object, bool numbers) {
  // Runs before the new level is pushed, so that the separator and the item count belong to the
  // enclosing container.
  BeforeValue();
  out_ << bracket;
  levels_.push_back({object, numbers, 0});
}

void JsonStream::Close(char bracket) {
  Flush();
  // A copy, because pop_back ends the level's life. After the pop, Depth() is the parent's, which
  // lines the closing bracket up with the line that opened it.
  const Level level = levels_.back();
  levels_.pop_back();
  // Numbers stay on their line; other containers close on a line of their
  // own when they hold anything.
  if (level.items > 0 && !level.numbers) WriteJsonIndent(out_, Depth());
  out_ << bracket;
}

void JsonStream::BeginObject() { Open('{', true, false); }

void JsonStream::EndObject() { Close('}'); }

void JsonStream::BeginArray() { Open('[', false, false); }

void JsonStream::EndArray() { Close(']'); }

void JsonStream::BeginNumbers() { Open('[', false, true); }

void JsonStream::Number(double value) {
  // Only items of an open array of numbers are gathered in the block; a member's value or an item
  // of an ordinary array goes straight to the stream.
  if (afterKey_ || levels_.empty() || !levels_.back().numbers) {
    BeforeValue();
    out_ << (std::isfinite(value) ? FormatDouble(value) : "null");
    return;
  }
  Level& level = levels_.back();
  AppendNumber(value, level.items++);
}

void JsonStream::Numbers(const double* begin, const double* end) {
  if (afterKey_ || levels_.empty() || !levels_.back().numbers) {
    for (const double* v = begin; v != end; ++v) Number(*v);
    return;
  }
  Level& level = levels_.back();
  for (const double* v = begin; v != end; ++v) AppendNumber(*v, level.items++);
}

void JsonStream::AppendNumber(double value, int items) {
  // On entry used_ is below kNumberBlock, because the last line flushes a full block. The extra
  // room therefore holds one more separator and the longest number.
  if (numbers_.empty()) numbers_.resize(kNumberBlock + kDoubleTextMax + 2);
  char* out = numbers_.data() + used_;
  if (items > 0) {
    *out++ = ',';
    *out++ = ' ';
  }
  // Compares bits, not values: 0.0 and -0.0 are equal but have different texts, while a repeated
  // NaN never equals itself yet can reuse its null. The initial last_ of 0.0 with the text "0"
  // lets a leading zero match at once.
  if (std::memcmp(&value, &last_, sizeof value) == 0) {
    std::memcpy(out, lastText_, lastLength_);
    out += lastLength_;
  } else {
    char* const start = out;
    if (std::isfinite(value)) {
      out = WriteDouble(out, value);
    } else {
      std::memcpy(out, "null", 4);
      out += 4;
    }
    last_ = value;
    lastLength_ = size_t(out - start);
    std::memcpy(lastText_, start, lastLength_);
  }
  used_ = size_t(out - numbers_.data());
  if (used_ >= kNumberBlock) Flush();
}

void JsonStream::EndNumbers() { Close(']'); }

void JsonStream::Key(const std::string& key) {
  BeforeValue();
  WriteJsonText(out_, key);
  out_ << ": ";
  // Set last, since BeforeValue() above would take the flag as its own and leave out the separator
  // before the key.
  afterKey_ = true;
}

void JsonStream::Value(const Json& value) {
  BeforeValue();
  WriteJson(out_, value, Depth());
}

void JsonStream::Members(const Json& object) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    Key(it.key());
    Value(it.value());
  }
}

void JsonStream::Finish() {
  Flush();
  out_ << '\n';
}

}  // namespace tool
}  // namespace corvalt
