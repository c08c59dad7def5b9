// What a report page shows, as plain values: per file its meter, period
// and integrity; the events with their table rows, curve scatter and
// panels; the trends; the EN 50160 summary. The report command gathers
// it from the files; WritePage (page_writer.h) turns it into HTML.
#ifndef CORVALT_TOOL_REPORT_REPORT_PAGE_H_
#define CORVALT_TOOL_REPORT_REPORT_PAGE_H_

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tool/report/plot.h"

namespace corvalt {
namespace tool {
namespace report {

struct FileSection {
  std::string path;
  // The file could not be read at all: why, as the tool's error says.
  std::string failure;
  std::string meter;  // the data source's name
  std::string vendor;
  std::string equipment;
  std::string from;  // the period the observations cover, ISO 8601
  std::string to;
  int observations = 0;
  // Each loss as the tool's warning names it; empty when nothing was lost.
  std::vector<std::string> losses;

  bool Damaged() const { return !failure.empty() || !losses.empty(); }
};

// One event's panels: its waveforms, zoomed to the event, and its
// half-cycle RMS envelope, with the trigger, duration and residual marked.
struct EventSection {
  std::string id;  // unique on the page
  int row = -1;    // its row in ReportPage::events, -1 when none
  std::string heading;
  std::string annotation;  // residual and duration in words
  double residualPercent = 0.0;
  bool hasResidual = false;
  double durationSeconds = 0.0;
  bool hasDuration = false;
  std::vector<Plot> plots;
  std::vector<std::string> notes;  // what could not be drawn
};

struct ReportPage {
  std::string title = "Power-quality report";
  std::string generator;  // "corvalt 1.0"
  std::vector<FileSection> files;
  // The event table's rows, one object per event with the fields of
  // `corvalt events --format json`.
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  std::vector<Plot> curves;  // the events on the ITIC and SEMI F47 curves
  std::vector<EventSection> eventSections;
  std::vector<std::string> eventNotes;  // which waveforms are not drawn
  std::vector<Plot> trends;
  std::vector<std::string> trendNotes;  // what was left out and why
  // The EN 50160 summary as `corvalt summary --format json` gives it; null
  // when not asked for, with summaryNote saying how to ask.
  nlohmann::ordered_json summary;
  std::string summaryNote;
};

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_REPORT_PAGE_H_
