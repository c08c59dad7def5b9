// The writer's own texts, integers and indentation are the serializer's,
// byte for byte: the texts it writes without one are exactly the texts
// that need no escape.
#include "tool/formats/json_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {
namespace {

std::string Written(const Json& value) {
  std::ostringstream out;
  WriteJson(out, value);
  return out.str();
}

std::string Serialized(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TEST(JsonOutput, TextsAreWrittenAsTheSerializerEscapesThem) {
  const std::vector<std::string> texts = {
      "",
      "Va",
      "say \"hi\"",
      "C:\\meter",
      "line\nend",
      "tab\there",
      "\x01\x1f",
      "del\x7f",
      "caf\xc3\xa9",
      "bad \xff byte",
      "~ !#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}"};
  for (const std::string& text : texts) {
    EXPECT_EQ(Written(Json(text)), Serialized(Json(text))) << text;
    std::ostringstream out;
    WriteJsonText(out, text);
    EXPECT_EQ(out.str(), Serialized(Json(text))) << text;
  }
}

TEST(JsonOutput, ScalarsOtherThanDoublesAreWrittenAsTheSerializerWritesThem) {
  const std::vector<Json> values = {Json(0),
                                    Json(-1),
                                    Json(std::numeric_limits<int64_t>::min()),
                                    Json(std::numeric_limits<int64_t>::max()),
                                    Json(std::numeric_limits<uint64_t>::max()),
                                    Json(true),
                                    Json(false),
                                    Json(nullptr)};
  for (const Json& value : values) {
    EXPECT_EQ(Written(value), Serialized(value)) << Serialized(value);
  }
}

TEST(JsonOutput, KeysAreEscapedAndNestingIsIndentedTwoSpacesALevel) {
  // Without arrays of numbers, which the tool keeps on one line, its layout
  // is the serializer's at an indent of two; 41 levels take 82 spaces, more
  // than one run of spaces written at once.
  Json deep = Json::array({"x"});
  for (int level = 0; level < 40; ++level) deep = Json::array({deep, "y"});
  Json value = Json::object();
  value["a \"key\"\n"] = deep;
  value["empty"] = Json::object();
  value["none"] = Json::array();
  const std::string got = Written(value);
  EXPECT_EQ(got, value.dump(2, ' ', false, Json::error_handler_t::replace));
  EXPECT_NE(got.find("\n" + std::string(84, ' ') + "\"x\""), std::string::npos);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
