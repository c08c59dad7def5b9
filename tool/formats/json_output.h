// JSON text for the tool's --json outputs: nlohmann::ordered_json values
// written with two-space indentation, numbers in the shortest round-trip form,
// and arrays of numbers kept on one line.
#ifndef CORVALT_TOOL_JSON_OUTPUT_H_
#define CORVALT_TOOL_JSON_OUTPUT_H_

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace corvalt {
namespace tool {

// Objects keep their members in the order they were added.
using Json = nlohmann::ordered_json;

// Writes value at the given indentation depth (no line end after it).
// Numbers that are not finite, which JSON cannot hold, are written as null.
void WriteJson(std::ostream& out, const Json& value, int depth = 0);

// A string as a JSON value, quoted and escaped as WriteJson writes it.
void WriteJsonText(std::ostream& out, const std::string& text);

// A line end and the indentation of depth levels, two spaces each.
void WriteJsonIndent(std::ostream& out, int depth);

// A document: the value and a line end.
void WriteJsonDocument(std::ostream& out, const Json& value);

// A double as a JSON value: null when it is not finite.
Json JsonNumber(double value);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_JSON_OUTPUT_H_
