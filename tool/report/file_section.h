// The HTML of one file's section of a report page: the meter that
// recorded it, the period it covers, and its integrity, every loss named
// as the tool's warning names it.
#ifndef CORVALT_TOOL_REPORT_FILE_SECTION_H_
#define CORVALT_TOOL_REPORT_FILE_SECTION_H_

#include <ostream>

#include "tool/report/report_page.h"

namespace corvalt {
namespace tool {
namespace report {

void WriteFileSection(const FileSection& file, std::ostream& out);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_FILE_SECTION_H_
