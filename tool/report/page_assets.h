// The scripts and styles every report page carries inline: uPlot, the
// charting library (third_party/uplot), and the page's own script and
// style (report.js, report.css beside this file), embedded into the tool
// by the build.
#ifndef CORVALT_TOOL_REPORT_PAGE_ASSETS_H_
#define CORVALT_TOOL_REPORT_PAGE_ASSETS_H_

#include <string_view>

namespace corvalt {
namespace tool {
namespace report {

std::string_view UplotScript();
std::string_view UplotStyle();
std::string_view ReportScript();
std::string_view ReportStyle();

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_PAGE_ASSETS_H_
