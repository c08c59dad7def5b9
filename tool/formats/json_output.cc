// A small writer over nlohmann::ordered_json, so that every double goes through
// the tool's shortest round-trip formatting.
#include "tool/formats/json_output.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "tool/number_format.h"

namespace corvalt {
namespace tool {
namespace {

// An array holding even one null is not all numbers, so [1, null] is laid out one item per line. A
// NaN stored as a double still counts as a number: its array stays on one line, and WriteScalar
// puts null in its place.
bool AllNumbers(const Json& array) {
  for (const Json& item : array) {
    if (!item.is_number()) return false;
  }
  return true;
}

// Printable ASCII other than the quote and the backslash needs no escape:
// the text goes out as it is, without a serializer made for it.
bool PlainText(const std::string& text) {
  for (const char c : text) {
    // Where char is signed, the bytes of UTF-8 text are negative; the cast makes 0xC3 compare as
    // 195, so it fails the test and goes to the serializer.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

template <typename Integer>
void WriteInteger(std::ostream& out, Integer value) {
  // The longest 64-bit values, such as -9223372036854775808, take 20 characters, so the conversion
  // always fits and its error code is not looked at.
  char text[24];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value);
  // to_chars puts no terminating zero after the digits, so the length comes from end.ptr.
  out.write(text, end.ptr - text);
}

void WriteScalar(std::ostream& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_float: {
      const double v = value.get<double>();
      if (std::isfinite(v)) {
        out << FormatDouble(v);
      } else {
        out << "null";
      }
      return;
    }
    case Json::value_t::string:
      WriteJsonText(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::number_integer:
      WriteInteger(out, value.get<int64_t>());
      return;
    case Json::value_t::number_unsigned:
      WriteInteger(out, value.get<uint64_t>());
      return;
    case Json::value_t::boolean:
      out << (value.get<bool>() ? "true" : "false");
      return;
    case Json::value_t::null:
      out << "null";
      return;
    default:
      // WriteJson handles objects and arrays itself, so only the library's remaining kinds, such
      // as binary values, get here.
      out << value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

// The opening bracket goes where the stream stands, children go on lines at depth + 1, and the
// closing bracket returns to depth. The caller has therefore already written whatever indentation
// or key comes before the value.
void WriteJson(std::ostream& out, const Json& value, int depth) {
  if (value.is_object()) {
    // Without this case the code below would put a line break between the braces.
    if (value.empty()) {
      out << "{}";
      return;
    }
    out << '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out << ',';
      first = false;
      WriteJsonIndent(out, depth + 1);
      WriteJsonText(out, it.key());
      out << ": ";
      WriteJson(out, it.value(), depth + 1);
    }
    WriteJsonIndent(out, depth);
    out << '}';
  } else if (value.is_array()) {
    if (value.empty()) {
      out << "[]";
      return;
    }
    if (AllNumbers(value)) {
      out << '[';
      bool first = true;
      for (const Json& item : value) {
        if (!first) out << ", ";
        first = false;
        WriteScalar(out, item);
      }
      out << ']';
      return;
    }
    out << '[';
    bool first = true;
    for (const Json& item : value) {
      if (!first) out << ',';
      first = false;
      WriteJsonIndent(out, depth + 1);
      WriteJson(out, item, depth + 1);
    }
    WriteJsonIndent(out, depth);
    out << ']';
  } else {
    WriteScalar(out, value);
  }
}

void WriteJsonText(std::ostream& out, const std::string& text) {
  if (PlainText(text)) {
    out.put('"');
    out.write(text.data(), std::streamsize(text.size()));
    out.put('"');
    return;
  }
  // Texts from files need not be UTF-8; bytes that are not become U+FFFD.
  out << Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void WriteJsonIndent(std::ostream& out, int depth) {
  static const std::string kSpaces(64, ' ');
  out.put('\n');
  // Writes whole runs of 64 spaces and then the rest: depth 40 needs 80 spaces, written as 64 and
  // 16. The depth must not be negative, since the cast to size_t would make it a huge count.
  for (size_t left = size_t(depth) * 2; left > 0;) {
    const size_t n = left < kSpaces.size() ? left : kSpaces.size();
    out.write(kSpaces.data(), std::streamsize(n));
    left -= n;
  }
}

void WriteJsonDocument(std::ostream& out, const Json& value) {
  WriteJson(out, value, 0);
  out << '\n';
}

Json JsonNumber(double value) {
  return std::isfinite(value) ? Json(value) : Json();
}

}  // namespace tool
}  // namespace corvalt
