// A report page as one self-contained static HTML document: the styles,
// the charting library, the page's script and the plots' data are all
// inline, and a content security policy forbids the page to load
// anything, so that it opens offline in any browser and fetches nothing.
#ifndef CORVALT_TOOL_REPORT_PAGE_WRITER_H_
#define CORVALT_TOOL_REPORT_PAGE_WRITER_H_

#include <ostream>

#include "tool/report/report_page.h"

namespace corvalt {
namespace tool {
namespace report {

// The page's policy: inline scripts and styles only, images only from
// data: and blob: URLs, no connection of any kind.
extern const char kContentSecurityPolicy[];

void WritePage(const ReportPage& page, std::ostream& out);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_PAGE_WRITER_H_
