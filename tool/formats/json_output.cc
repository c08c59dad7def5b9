// A small writer over nlohmann::ordered_json, so that every double goes through
// the tool's shortest round-trip formatting.
#include "tool/formats/json_output.h"

#include <cmath>
#include <string>

#include "tool/number_format.h"

namespace corvalt {
namespace tool {
namespace {

void Indent(std::ostream& out, int depth) {
  out << '\n' << std::string(size_t(depth) * 2, ' ');
}

bool AllNumbers(const Json& array) {
  for (const Json& item : array) {
    if (!item.is_number()) return false;
  }
  return true;
}

void WriteScalar(std::ostream& out, const Json& value) {
  if (value.is_number_float()) {
    const double v = value.get<double>();
    if (std::isfinite(v)) {
      out << FormatDouble(v);
    } else {
      out << "null";
    }
    return;
  }
  // Texts from files need not be UTF-8; bytes that are not become U+FFFD.
  out << value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void WriteJson(std::ostream& out, const Json& value, int depth) {
  if (value.is_object()) {
    if (value.empty()) {
      out << "{}";
      return;
    }
    out << '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out << ',';
      first = false;
      Indent(out, depth + 1);
      WriteScalar(out, Json(it.key()));
      out << ": ";
      WriteJson(out, it.value(), depth + 1);
    }
    Indent(out, depth);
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
      Indent(out, depth + 1);
      WriteJson(out, item, depth + 1);
    }
    Indent(out, depth);
    out << ']';
  } else {
    WriteScalar(out, value);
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
