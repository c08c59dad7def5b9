// The embedded assets, defined in the sources the build generates from
// the files (embed_asset.cmake).
#include "tool/report/page_assets.h"

#include <cstddef>

namespace corvalt {
namespace tool {
namespace report {

extern const char kUplotScript[];
extern const std::size_t kUplotScriptSize;
extern const char kUplotStyle[];
extern const std::size_t kUplotStyleSize;
extern const char kReportScript[];
extern const std::size_t kReportScriptSize;
extern const char kReportStyle[];
extern const std::size_t kReportStyleSize;

std::string_view UplotScript() { return {kUplotScript, kUplotScriptSize}; }
std::string_view UplotStyle() { return {kUplotStyle, kUplotStyleSize}; }
std::string_view ReportScript() { return {kReportScript, kReportScriptSize}; }
std::string_view ReportStyle() { return {kReportStyle, kReportStyleSize}; }

}  // namespace report
}  // namespace tool
}  // namespace corvalt
