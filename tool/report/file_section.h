// The HTML of a report page's files: one table row per file with the
// meter that recorded it, the period it covers, and its integrity, every
// loss named as the tool's warning names it.
#ifndef CORVALT_TOOL_REPORT_FILE_SECTION_H_
#define CORVALT_TOOL_REPORT_FILE_SECTION_H_

#include <ostream>
#include <vector>

#include "tool/report/report_page.h"

namespace corvalt {
namespace tool {
namespace report {

void WriteFileTable(const std::vector<FileSection>& files, std::ostream& out);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_FILE_SECTION_H_
