// The separators and indentation of WriteJson, decided per level.
#include "tool/json_stream.h"

#include <cmath>

#include "tool/number_format.h"

namespace corvalt {
namespace tool {
namespace {

void Indent(std::ostream& out, int depth) {
  out << '\n' << std::string(size_t(depth) * 2, ' ');
}

}  // namespace

// Runs ahead of keys and values alike. A value that follows a key returns early, because the key
// already wrote the separator and counted the member; otherwise each member would count twice.
// Outside any open level nothing is written.
void JsonStream::BeforeValue() {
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
    Indent(out_, Depth());
  }
  ++level.items;
}

void JsonStream::BeginObject() {
  BeforeValue();
  out_ << '{';
  levels_.push_back({true, false, 0});
}

// The level is popped before Depth() is read, so the brace lines up with the enclosing level. With
// no items there is no line break and the result is "{}".
void JsonStream::EndObject() {
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.items > 0) Indent(out_, Depth());
  out_ << '}';
}

void JsonStream::BeginArray() {
  BeforeValue();
  out_ << '[';
  levels_.push_back({false, false, 0});
}

void JsonStream::EndArray() {
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.items > 0) Indent(out_, Depth());
  out_ << ']';
}

void JsonStream::BeginNumbers() {
  BeforeValue();
  out_ << '[';
  levels_.push_back({false, true, 0});
}

// JSON has no NaN or infinity, so those become null and the item still keeps its place in the
// array.
void JsonStream::Number(double value) {
  BeforeValue();
  if (std::isfinite(value)) {
    number_.clear();
    AppendDouble(number_, value);
    out_ << number_;
  } else {
    out_ << "null";
  }
}

void JsonStream::EndNumbers() {
  levels_.pop_back();
  out_ << ']';
}

void JsonStream::Key(const std::string& key) {
  BeforeValue();
  WriteJson(out_, Json(key), 0);
  out_ << ": ";
  afterKey_ = true;
}

void JsonStream::Value(const Json& value) {
  BeforeValue();
  WriteJson(out_, value, Depth());
}

// Adds to the object that is already open and writes no braces of its own.
void JsonStream::Members(const Json& object) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    Key(it.key());
    Value(it.value());
  }
}

void JsonStream::Finish() { out_ << '\n'; }

}  // namespace tool
}  // namespace corvalt
