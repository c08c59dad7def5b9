// The report page's HTML: head, sections, plot data and scripts.
#include "tool/report/page_writer.h"

#include <string>

#include "tool/report/event_table.h"
#include "tool/report/file_section.h"
#include "tool/report/html_text.h"
#include "tool/report/page_assets.h"
#include "tool/report/summary_table.h"

namespace corvalt {
namespace tool {
namespace report {

// Writes the report as a single HTML page that brings its own scripts, styles and data. WritePage
// sends the sections to the stream in reading order and hands one PlotList to the events and the
// trends; placing a plot writes its empty figure at once and stores its data for later. That data
// follows as JSON after the sections, and the scripts come last. Text from the report is escaped
// where it is written, while the embedded assets go in as they are.
const char kContentSecurityPolicy[] =
    "default-src 'none'; script-src 'unsafe-inline'; "
    "style-src 'unsafe-inline'; img-src data: blob:";

namespace {

// Records every script error and every load the policy blocked, before
// any other script runs, on the root element (data-errors, the count) and
// in the list #corvalt-errors, where a person and a test can read them.
constexpr char kErrorCapture[] = R"js(
window.corvaltErrors = [];
function corvaltError(text) {
  window.corvaltErrors.push(text);
  document.documentElement.setAttribute('data-errors',
                                        String(window.corvaltErrors.length));
  var list = document.getElementById('corvalt-errors');
  if (list) {
    var item = document.createElement('li');
    item.textContent = text;
    list.appendChild(item);
    list.hidden = false;
  }
}
window.addEventListener('error', function (e) {
  corvaltError('script error: ' + (e.message || e.type) + ' at ' +
               (e.filename || 'page') + ':' + (e.lineno || 0));
});
window.addEventListener('unhandledrejection', function (e) {
  corvaltError('unhandled rejection: ' + e.reason);
});
document.addEventListener('securitypolicyviolation', function (e) {
  corvaltError('blocked load of ' + (e.blockedURI || 'inline') + ' (' +
               e.violatedDirective + ')');
});
)js";

// Plots in the order the page places them; their index is their place in
// the page's data.
class PlotList {
 public:
  // data-plot takes the size of the list before the plot is added, which is the index the plot is
  // about to get: 0 for the first. Writing the figure after push_back would point it at the next
  // plot.
  void Place(const Plot& plot, std::ostream& out) {
    out << "<figure class=\"plot-figure\"><figcaption>"
        << EscapeHtml(plot.title) << "</figcaption><div class=\"plot\" id=\""
        << EscapeHtml(plot.id) << "\" data-plot=\"" << data_.size()
        << "\" data-points=\"" << plot.PointCount() << "\"></div></figure>\n";
    data_.push_back(PlotJson(plot));
  }
  const nlohmann::json& Data() const { return data_; }

 private:
  // Starts as an array so that a page without plots carries an empty list; a default JSON value
  // would be null.
  nlohmann::json data_ = nlohmann::json::array();
};

void WriteHead(const ReportPage& page, std::ostream& out) {
  // The policy stands before the scripts and styles it governs. It permits inline scripts and
  // styles, and images from data: and blob: addresses, so an asset loaded from elsewhere would be
  // blocked. The error capture is the first script, ahead of the styles.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8"
         "\">\n<meta http-equiv=\"Content-Security-Policy\" content=\""
      << kContentSecurityPolicy
      << "\">\n<meta name=\"viewport\" content=\"width=device-width, "
         "initial-scale=1\">\n<title>"
      << EscapeHtml(page.title) << "</title>\n<script>" << kErrorCapture
      << "</script>\n<style>\n"
      << UplotStyle() << "\n</style>\n<style>\n"
      << ReportStyle() << "\n</style>\n</head>\n";
}

void WriteHeader(const ReportPage& page, std::ostream& out) {
  int damaged = 0;
  // Damaged() adds 1 for true and 0 for false.
  for (const FileSection& file : page.files) damaged += file.Damaged();
  out << "<header>\n<h1>" << EscapeHtml(page.title) << "</h1>\n<p>"
      << page.files.size() << (page.files.size() == 1 ? " file" : " files")
      << ", " << page.events.size()
      << (page.events.size() == 1 ? " event" : " events");
  if (damaged > 0) {
    out << ", <strong class=\"damaged-count\">" << damaged << " damaged"
        << "</strong>";
  }
  // The list of errors starts hidden and is shown by the capture script when it adds an item. An
  // error raised before this element exists is still counted on the root element.
  out << ". Written by " << EscapeHtml(page.generator)
      << ". Plots zoom by dragging, pan by dragging with shift held, and "
         "return with a double click; hover to read values.</p>\n"
         "<nav><a href=\"#files\">Files</a> <a href=\"#events\">Events</a> "
         "<a href=\"#trends\">Trends</a> <a href=\"#summary\">EN 50160</a>"
         "</nav>\n<ul id=\"corvalt-errors\" hidden></ul>\n</header>\n";
}

void WriteEvents(const ReportPage& page, PlotList* plots, std::ostream& out) {
  out << "<section id=\"events\">\n<h2>Events</h2>\n";
  // One entry per row; those that no section claims stay empty and get no link.
  std::vector<std::string> panels(page.events.size());
  for (const EventSection& event : page.eventSections) {
    // The sign is tested before the cast, since a negative row would become a huge index. A
    // section whose row is outside the table is still written below, just not linked. If two
    // sections name the same row, the later one gets the link.
    if (event.row >= 0 && size_t(event.row) < panels.size()) {
      panels[size_t(event.row)] = event.id;
    }
  }
  WriteEventTable(page.events, panels, out);
  for (const std::string& note : page.eventNotes) {
    out << "<p class=\"note\">" << EscapeHtml(note) << "</p>\n";
  }
  for (const Plot& plot : page.curves) plots->Place(plot, out);
  for (const EventSection& event : page.eventSections) {
    // This id is the target of the link in the event's table row, so both must come from event.id.
    out << "<article class=\"event-panel\" id=\"" << EscapeHtml(event.id)
        << "\">\n<h3>" << EscapeHtml(event.heading)
        << "</h3>\n<p class=\"annotation\"";
    // The attribute is left out when there is no residual, so that a missing value is not mistaken
    // for 0.
    if (event.hasResidual) {
      out << " data-residual=\"" << ReadableNumber(event.residualPercent, 6)
          << "\"";
    }
    if (event.hasDuration) {
      out << " data-duration=\"" << ReadableNumber(event.durationSeconds, 6)
          << "\"";
    }
    out << ">" << EscapeHtml(event.annotation) << "</p>\n";
    for (const Plot& plot : event.plots) plots->Place(plot, out);
    for (const std::string& note : event.notes) {
      out << "<p class=\"note\">" << EscapeHtml(note) << "</p>\n";
    }
    out << "</article>\n";
  }
  out << "</section>\n";
}

void WriteTrends(const ReportPage& page, PlotList* plots, std::ostream& out) {
  out << "<section id=\"trends\">\n<h2>Trends</h2>\n";
  // Notes are written even when there are no plots, so they can stand beside this message.
  if (page.trends.empty()) {
    out << "<p class=\"no-trends\">No trends in these files.</p>\n";
  }
  for (const Plot& plot : page.trends) plots->Place(plot, out);
  for (const std::string& note : page.trendNotes) {
    out << "<p class=\"note\">" << EscapeHtml(note) << "</p>\n";
  }
  out << "</section>\n";
}

}  // namespace

void WritePage(const ReportPage& page, std::ostream& out) {
  WriteHead(page, out);
  out << "<body>\n";
  WriteHeader(page, out);
  out << "<section id=\"files\">\n<h2>Files</h2>\n";
  WriteFileTable(page.files, out);
  out << "</section>\n";
  // Shared by both sections so that the indexes run on: with 3 plots under Events, the first trend
  // is number 3.
  PlotList plots;
  WriteEvents(page, &plots, out);
  WriteTrends(page, &plots, out);
  out << "<section id=\"summary\">\n<h2>EN 50160</h2>\n";
  WriteSummary(page.summary, page.summaryNote, out);
  out << "</section>\n";
  nlohmann::json data;
  // Must follow WriteEvents and WriteTrends, as this copies the list and plots placed later would
  // have a figure but no data.
  data["plots"] = plots.Data();
  // The replace handler turns invalid UTF-8 into U+FFFD where dump would otherwise throw with half
  // the page written. Inline scripts run in document order, so the data and the chart library are
  // in place when the page's own script starts.
  out << "<script type=\"application/json\" id=\"corvalt-data\">"
      << ScriptSafeJson(data.dump(-1, ' ', false,
                                  nlohmann::json::error_handler_t::replace))
      << "</script>\n<script>\n"
      << UplotScript() << "\n</script>\n<script>\n"
      << ReportScript() << "\n</script>\n</body>\n</html>\n";
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
