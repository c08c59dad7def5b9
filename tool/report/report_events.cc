// Events of the report: rows, panels, curves.
#include "tool/report/report_events.h"

#include <algorithm>
#include <set>
#include <utility>

#include "analysis/tolerance_curves.h"
#include "tool/report/curve_plot.h"
#include "tool/report/report_event.h"
#include "tool/views/event_text.h"

namespace corvalt {
namespace tool {
namespace {

// A page draws at most this many waveform panels, events first in time
// order: an archive of thousands of captures would otherwise make a page
// no browser opens, and the table lists every event all the same.
constexpr size_t kMaxPanels = 100;

// Ties a row to the file it came from, so that sorting across files still tells which file to read
// the panel from. Both pointers lead into the caller's vectors and hold only while these are not
// resized.
struct Placed {
  const analysis::EventRow* row;
  OpenReportFile* file;
};

// Phases are joined by blanks, so phases A and B give " on A B"; a row without phases drops the
// "on" as well.
std::string Heading(const analysis::EventRow& row, Epoch epoch) {
  std::string text =
      EventTimeText(row, epoch) + " \u2014 " + CategoryShort(row);
  if (!row.phases.empty()) {
    text += " on";
    for (const std::string& phase : row.phases) text += " " + phase;
  }
  return text + " (" + row.file + ", observation " +
         std::to_string(row.observation) + ")";
}

// Samples the limit over the plot's duration range into a stepped line. The lambda copies the
// curve, so it does not depend on this call's parameter.
report::Curve CurveOf(analysis::Curve curve, const char* label,
                      const char* color) {
  return {label, color,
          report::CurveSteps(
              [curve](double s) { return analysis::CurveLimit(curve, s); },
              report::kCurveFrom, report::kCurveTo)};
}

}  // namespace

std::vector<analysis::EventRow> FindEvents(
    PqdifFile& file, const std::optional<double>& nominal) {
  analysis::EventOptions options;
  options.nominal = nominal;
  return analysis::FileEvents(file.Reader(), file.Path(), options);
}

report::Plot CurvePlot(const std::vector<const analysis::EventRow*>& rows) {
  std::vector<report::CurveEvent> events;
  for (const analysis::EventRow* row : rows) {
    // A point needs both coordinates, so an event lacking either is left off the plot, though it
    // stays in the table.
    if (!row->residualPercent || !row->durationS) continue;
    // An event without an ITIC verdict is passed as within the curve.
    events.push_back(
        {*row->durationS, *row->residualPercent, row->itic.value_or(true)});
  }
  // The order of the curves sets the order of the plot's lines; the test finds them by index.
  return report::BuildCurvePlot(
      "curves", "Events on the ITIC and SEMI F47 curves",
      {CurveOf(analysis::Curve::kIticLower, "ITIC lower", "#2166ac"),
       CurveOf(analysis::Curve::kIticUpper, "ITIC upper", "#4393c3"),
       CurveOf(analysis::Curve::kSemiF47, "SEMI F47", "#5aae61")},
      events);
}

void AddEvents(std::vector<OpenReportFile>& files,
               const std::optional<double>& nominal, Epoch epoch,
               report::ReportPage* page) {
  std::vector<Placed> placed;
  for (OpenReportFile& f : files) {
    for (const analysis::EventRow& row : f.events) placed.push_back({&row, &f});
  }
  // Stable, so events at the same time keep the order of the files and of the rows within a file.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) {
                     return a.row->Days() < b.row->Days();
                   });
  std::vector<const analysis::EventRow*> rows;
  size_t eventsUndrawn = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    const analysis::EventRow& row = *placed[i].row;
    // Row and JSON are stored before the panel limit is tested, so the table and the curves cover
    // the events that get no panel too.
    rows.push_back(&row);
    page->events.push_back(EventRowJson(row, epoch));
    if (page->eventSections.size() >= kMaxPanels) {
      ++eventsUndrawn;
      continue;
    }
    // On a page that starts empty, i is the event's index in page->events and also the number in
    // its id, which links panel and table row.
    page->eventSections.push_back(ReadEventPanel(
        *placed[i].file->file, row.observation, &row, int(i),
        "event-" + std::to_string(i), Heading(row, epoch), nominal));
  }
  if (!rows.empty()) page->curves.push_back(CurvePlot(rows));
  // Waveforms in which no event was found are shown all the same.
  size_t waveformsUndrawn = 0;
  for (OpenReportFile& f : files) {
    // Built anew for each file, because observation numbers repeat from file to file.
    std::set<int> withEvents;
    for (const analysis::EventRow& row : f.events)
      withEvents.insert(row.observation);
    for (const WaveformObservation& w : f.read.waveforms) {
      if (withEvents.count(w.number)) continue;
      // Quiet waveforms get only the places the events left: after 60 events, 55 such waveforms
      // give 40 panels and 15 counted as undrawn.
      if (page->eventSections.size() >= kMaxPanels) {
        ++waveformsUndrawn;
        continue;
      }
      const std::string heading =
          (w.hasTrigger ? w.triggered : w.start) + " \u2014 " + w.name +
          ", no disturbance found (" + f.file->Path() + ", observation " +
          std::to_string(w.number) + ")";
      // The id continues from the sections already present, so it cannot repeat an event's id.
      // Null and -1 mean no event and no table row, which leaves only the trigger to mark.
      page->eventSections.push_back(
          ReadEventPanel(*f.file, w.number, nullptr, -1,
                         "event-" + std::to_string(page->eventSections.size()),
                         heading, nominal));
    }
  }
  const std::string most = std::to_string(kMaxPanels);
  if (eventsUndrawn > 0) {
    page->eventNotes.push_back(
        "Waveforms are drawn for the first " + most +
        " events in time order; the other " + std::to_string(eventsUndrawn) +
        " are listed in the table only.");
  }
  if (waveformsUndrawn > 0) {
    page->eventNotes.push_back(
        std::to_string(waveformsUndrawn) +
        " waveforms in which no disturbance was found are not drawn: the "
        "page draws at most " +
        most + " waveforms.");
  }
}

}  // namespace tool
}  // namespace corvalt
