// Tests of the report page's HTML escaping and script-safe JSON.
#include "tool/report/html_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Checks the two ways text enters the page: escaped as HTML and embedded as JSON. The first two
// tests compare EscapeHtml's output byte for byte, for valid text and for bytes that are not; the
// last one parses the changed JSON again to show that its meaning is kept.
TEST(EscapeHtml, EscapesMarkupCharacters) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case kCases[] = {
      {"plain", "plain"},
      {"a<b>c", "a&lt;b&gt;c"},
      {"R&D", "R&amp;D"},
      {"say \"hi\" 'x'", "say &quot;hi&quot; &#39;x&#39;"},
      {"</script><script>alert(1)</script>",
       "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"Zähler 7 \xE2\x80\x94 µ", "Zähler 7 \xE2\x80\x94 µ"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

TEST(EscapeHtml, ReplacesBytesThatAreNoText) {
  // Latin-1 "ä", a cut sequence, a surrogate, an overlong "/", a control.
  EXPECT_EQ(EscapeHtml("Z\xE4hler"), "Z\xEF\xBF\xBDhler");
  // A cut sequence gives one replacement for each of its bytes, here two, because the scan moves
  // on by one byte after a failure.
  EXPECT_EQ(EscapeHtml("end\xE2\x80"), "end\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(EscapeHtml("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(EscapeHtml("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // The literal is split because \x01b would be read as one hex escape. The length 4 counts a, the
  // control byte, b and the newline, which stays.
  EXPECT_EQ(EscapeHtml(std::string("a\x01"
                                   "b\n",
                                   4)),
            "a\xEF\xBF\xBD"
            "b\n");
}

TEST(ScriptSafeJson, LeavesNoTagAndReadsBackTheSame) {
  nlohmann::json doc = {{"name", "</script><b>"}, {"n", 1.5}};
  const std::string safe = ScriptSafeJson(doc.dump());
  EXPECT_EQ(safe.find('<'), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(safe), doc);
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
