// What `corvalt report` reads of one file: its section (meter, period,
// integrity), its trends, added to the report's trend plots, and its
// waveform observations, whose events get panels. Observations are read
// one at a time and released before the next, so the report holds at
// most one observation's decoded values.
#ifndef CORVALT_TOOL_REPORT_REPORT_FILE_H_
#define CORVALT_TOOL_REPORT_REPORT_FILE_H_

#include <string>
#include <vector>

#include "tool/pqdif_file.h"
#include "tool/report/report_page.h"
#include "tool/report/trend_plots.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

struct WaveformObservation {
  int number = 0;
  std::string name;
  std::string start;  // ISO 8601
  bool hasTrigger = false;
  std::string triggered;        // ISO 8601
  double triggerSeconds = 0.0;  // from the start
};

struct ReportFile {
  report::FileSection section;
  std::vector<WaveformObservation> waveforms;
};

// Reads every observation of the file. notes gets what was left out of
// the plots and why.
ReportFile ReadReportFile(PqdifFile& file, Epoch epoch,
                          report::TrendPlots* trends,
                          std::vector<std::string>* notes);

// The symbol values in `units` are written with ("V", "%"), else the
// units' short name ("volts"), so that every axis names its units.
std::string UnitsText(int units);

// The section of a file that could not be opened: `cause` as the tool's
// error names it.
report::FileSection FailedFileSection(const std::string& path,
                                      const std::string& cause);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_REPORT_FILE_H_
