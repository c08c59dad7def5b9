// Tests of the whole report page: self-contained, nothing to fetch, every
// section and plot in place.
#include "tool/report/page_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

#include "tool/report/html_text.h"
#include "tool/report/page_assets.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Checks a report page as finished text: SamplePage fills a small page by hand, Html runs it
// through WritePage into a string, and the tests search that string. One test looks for anything
// that would load from outside, one checks the inline assets themselves, one looks for the
// expected sections and attributes, and the last parses the embedded plot data as JSON. The
// expected strings come from SamplePage's values, so a change there must be carried into the
// tests.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Two plots, the curves first and then the event's waveform; the data test expects them at indices
// 0 and 1 in that order.
ReportPage SamplePage() {
  ReportPage page;
  page.generator = "corvalt test";
  FileSection file;
  file.path = "a.pqd";
  // This single loss is what the "1 damaged" count is expected from.
  file.losses = {"record 4: the body runs past the end of the file"};
  page.files.push_back(file);
  page.events = nlohmann::ordered_json::parse(
      R"([{"time": "t", "residual_percent": 47.7, "duration_s": 0.12}])");
  Plot curve;
  curve.id = "curves";
  // A closing tag inside a title would end the data's script element early if it were written as
  // it stands.
  curve.title = "Events on the curves </script>";
  curve.x = {0.12};
  curve.lines.push_back({"events", "#000", {47.7}});
  page.curves.push_back(curve);
  EventSection event;
  event.id = "event-0";
  event.row = 0;
  event.heading = "sag";
  event.annotation = "residual 47.7 %";
  event.hasResidual = true;
  event.residualPercent = 47.7;
  Plot wave;
  wave.id = "event-0-plot-0";
  wave.title = "Va waveform";
  wave.x = {0, 1};
  wave.lines.push_back({"Va", "#8c510a", {1, -1}});
  event.plots.push_back(wave);
  page.eventSections.push_back(event);
  page.summaryNote = "give --nominal";
  return page;
}

std::string Html(const ReportPage& page) {
  std::ostringstream out;
  WritePage(page, out);
  return out.str();
}

TEST(WritePage, IsSelfContainedAndLoadsNothing) {
  // Lower case lets one lower-case pattern match tags and attributes however they are spelled.
  const std::string html = Lower(Html(SamplePage()));
  EXPECT_NE(html.find("<meta http-equiv=\"content-security-policy\" "
                      "content=\"default-src 'none';"),
            std::string::npos);
  // No element that loads anything: scripts and styles are all inline.
  EXPECT_FALSE(std::regex_search(
      html, std::regex("<(script|img|iframe|embed|object|audio|video|source)"
                       "[^>]*\\ssrc\\s*=")));
  EXPECT_EQ(html.find("<link"), std::string::npos);
  EXPECT_EQ(html.find("@import"), std::string::npos);
  EXPECT_FALSE(
      std::regex_search(html, std::regex("url\\(\\s*['\"]?(?!data:)")));
  // Links within the page pass, such as href="#event-0"; a target that does not start with #
  // fails.
  EXPECT_FALSE(std::regex_search(html, std::regex("href=\"(?!#)")));
  EXPECT_EQ(html.find("fetch("), std::string::npos);
  EXPECT_EQ(html.find("xmlhttprequest"), std::string::npos);
  // The page text is lower-cased, so the library's first 200 characters must be too before they
  // can match.
  EXPECT_NE(
      html.find(std::string(Lower(std::string(UplotScript().substr(0, 200))))),
      std::string::npos);
}

// An HTML parser ends an inline script or style at its closing tag, even within a string of the
// code, so an asset holding one would be cut there.
TEST(WritePage, AssetsCannotEndTheirElements) {
  for (std::string_view asset :
       {UplotScript(), UplotStyle(), ReportScript(), ReportStyle()}) {
    const std::string text = Lower(std::string(asset));
    // An empty asset would pass both searches below without proving anything.
    EXPECT_GT(text.size(), 100u);
    EXPECT_EQ(text.find("</script"), std::string::npos);
    EXPECT_EQ(text.find("</style"), std::string::npos);
  }
}

TEST(WritePage, HoldsEverySectionAndPlot) {
  const std::string html = Html(SamplePage());
  for (const char* id :
       {"id=\"files\"", "id=\"events\"", "id=\"trends\"", "id=\"summary\"",
        "id=\"corvalt-errors\"", "id=\"event-0\"", "id=\"curves\"",
        "id=\"event-0-plot-0\"", "id=\"corvalt-data\""}) {
    EXPECT_NE(html.find(id), std::string::npos) << id;
  }
  EXPECT_NE(html.find("data-plot=\"0\""), std::string::npos);
  EXPECT_NE(html.find("data-plot=\"1\""), std::string::npos);
  // The link's text is the time of the event row, its target the id of the event's panel.
  EXPECT_NE(html.find("<a href=\"#event-0\">t</a>"), std::string::npos);
  EXPECT_NE(html.find("data-residual=\"47.7\""), std::string::npos);
  EXPECT_NE(html.find("<strong class=\"damaged-count\">1 damaged</strong>"),
            std::string::npos);
  EXPECT_NE(html.find("give --nominal"), std::string::npos);
}

TEST(WritePage, PlotDataReadsBackWithItsPlots) {
  const std::string html = Html(SamplePage());
  const std::string open =
      "<script type=\"application/json\" id=\"corvalt-data\">";
  const size_t begin = html.find(open) + open.size();
  // This finds the element's real end only if the title's own closing tag was escaped; otherwise
  // the JSON would be cut short and fail to parse.
  const size_t end = html.find("</script>", begin);
  const nlohmann::json data =
      nlohmann::json::parse(html.substr(begin, end - begin));
  ASSERT_EQ(data["plots"].size(), 2u);
  EXPECT_EQ(data["plots"][0]["title"], "Events on the curves </script>");
  EXPECT_EQ(data["plots"][1]["id"], "event-0-plot-0");
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
