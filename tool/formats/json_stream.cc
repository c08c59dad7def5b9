// The separators and indentation of WriteJson, decided per level.
#include "tool/formats/json_stream.h"

#include <cmath>

#include "tool/number_format.h"

namespace corvalt {
namespace tool {
namespace {

void Indent(std::ostream& out, int depth) {
  out << '\n' << std::string(size_t(depth) * 2, ' ');
}

}  // namespace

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

void JsonStream::Open(char bracket, bool object, bool numbers) {
  BeforeValue();
  out_ << bracket;
  levels_.push_back({object, numbers, 0});
}

void JsonStream::Close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  // Numbers stay on their line; other containers close on a line of their
  // own when they hold anything.
  if (level.items > 0 && !level.numbers) Indent(out_, Depth());
  out_ << bracket;
}

void JsonStream::BeginObject() { Open('{', true, false); }

void JsonStream::EndObject() { Close('}'); }

void JsonStream::BeginArray() { Open('[', false, false); }

void JsonStream::EndArray() { Close(']'); }

void JsonStream::BeginNumbers() { Open('[', false, true); }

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

void JsonStream::EndNumbers() { Close(']'); }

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

void JsonStream::Members(const Json& object) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    Key(it.key());
    Value(it.value());
  }
}

void JsonStream::Finish() { out_ << '\n'; }

}  // namespace tool
}  // namespace corvalt
