// Text placed into a report page: escaped for HTML, and data embedded in
// a script element so that no value can end the element early.
#ifndef CORVALT_TOOL_REPORT_HTML_TEXT_H_
#define CORVALT_TOOL_REPORT_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace corvalt {
namespace tool {
namespace report {

// text with &, <, >, " and ' as character references, for element
// content and quoted attribute values alike. Bytes that are not valid
// UTF-8 (names in files are often Latin-1) become U+FFFD.
std::string EscapeHtml(std::string_view text);

// JSON text made safe inside <script type="application/json">: every '<'
// (which JSON holds only inside strings) becomes \u003c, so that no
// "</script" can appear; JSON.parse reads it back unchanged.
std::string ScriptSafeJson(std::string_view json);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_HTML_TEXT_H_
