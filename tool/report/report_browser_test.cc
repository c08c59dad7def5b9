// corvalt report's pages opened in a real browser (headless Chromium): a
// generated archive of trends, a sag and a damaged file renders every
// section without a script error, draws every plot, names the losses, and
// loads nothing. Skips when no Chromium is installed; CI installs one.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/headless_browser.h"
#include "testing/png_image.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"
#include "testing/waveforms.h"
#include "tool/formats/json_output.h"

namespace corvalt {
namespace tool {
namespace {

// Every match of pattern's first group in text.
std::vector<std::string> All(const std::string& text,
                             const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
       it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

// Three phases at 50 Hz; phase A sags to 47 % from 0.1 s to 0.22 s.
testfile::FileLayout SagFile() {
  testfile::WaveformEvent event;
  event.name = "computed sag";
  const char* names[] = {"Va", "Vb", "Vc"};
  for (int c = 0; c < 3; ++c) {
    testfile::WaveChannel channel;
    channel.name = names[c];
    channel.phase = uint32_t(ID_PHASE_AN + c);
    channel.wave.phaseDegrees = -120.0 * c;
    if (c == 0) channel.wave.planted = {{0.1, 0.22, 47.0}};
    event.channels.push_back(channel);
  }
  return testfile::WaveformEventFile(event);
}

std::string Significant(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

class ReportInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    browser_ = testfile::FindChromium();
    if (browser_.empty()) GTEST_SKIP() << "no chromium installed";
    ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), day1_.path()));
    ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(2), day3_.path()));
    ASSERT_TRUE(testfile::WriteFile(SagFile(), sag_.path()));
    std::vector<uint8_t> cut = ReadFileBytes(kSample);
    cut.resize(cut.size() - 8);
    ASSERT_TRUE(testfile::WriteBytes(cut_.path(), cut));
  }

  // Writes the report of the archive; its exit status.
  int Report(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"report",    day1_.path(), day3_.path(),
                                     sag_.path(), cut_.path(),  "--nominal",
                                     "230",       "-o",         page_.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult run = RunTool(args);
    warning_ = run.err;
    return run.status;
  }

  std::string browser_;
  testfile::TempFile day1_{"day1.pqd"};
  testfile::TempFile day3_{"day3.pqd"};
  testfile::TempFile sag_{"sag.pqd"};
  testfile::TempFile cut_{"cut.pqd"};
  testfile::TempFile page_{"report.html"};
  testfile::TempFile shot_{"report.png"};
  std::string warning_;
};

TEST_F(ReportInBrowser, RendersEverySectionAndPlotWithoutScriptErrors) {
  ASSERT_EQ(Report(), 1);  // the cut file is damaged
  std::string dom;
  ASSERT_TRUE(testfile::DumpDom(browser_, page_.path(), &dom));
  EXPECT_NE(dom.find("data-report-ready=\"true\""), std::string::npos);
  EXPECT_EQ(dom.find("data-errors="), std::string::npos)
      << All(dom, "<li>([^<]*)</li>").size() << " errors";
  for (const char* section : {"files", "events", "trends", "summary"}) {
    EXPECT_NE(dom.find(std::string("<section id=\"") + section + "\""),
              std::string::npos)
        << section;
  }
  // Every plot drawn, with ink in its plotting area.
  const std::vector<std::string> plots =
      All(dom, "class=\"plot\"[^>]*id=\"([^\"]+)\"");
  ASSERT_GE(plots.size(), 5u);
  const std::vector<std::string> drawn =
      All(dom, "data-drawn=\"true\" data-ink=\"([0-9]+)\"");
  ASSERT_EQ(drawn.size(), plots.size());
  for (const std::string& ink : drawn) EXPECT_GT(std::stoi(ink), 50);
  EXPECT_NE(
      dom.find("data-plots-drawn=\"" + std::to_string(plots.size()) + "\""),
      std::string::npos);
  // The trend of both days in one plot, the curves, the sag's panels.
  EXPECT_NE(dom.find("id=\"trend-0\""), std::string::npos);
  EXPECT_NE(dom.find("id=\"curves\""), std::string::npos);
  EXPECT_NE(dom.find("<figcaption>Half-cycle RMS, Urms(1/2)</figcaption>"),
            std::string::npos);
  EXPECT_NE(dom.find("<figcaption>Va waveform</figcaption>"),
            std::string::npos);
  // The summary's checks of the two days' ten-minute values.
  EXPECT_FALSE(All(dom, "<tr class=\"check (pass|fail)\">").empty());
}

// The page's events are those `corvalt events` lists, residuals and all.
TEST_F(ReportInBrowser, ShowsTheEventsAndResidualsTheEventsCommandFinds) {
  ASSERT_EQ(Report(), 1);
  const RunResult events =
      RunTool({"events", day1_.path(), day3_.path(), sag_.path(), cut_.path(),
               "--nominal", "230", "--format", "json"});
  const Json rows = Json::parse(events.out);
  std::string dom;
  ASSERT_TRUE(testfile::DumpDom(browser_, page_.path(), &dom));
  const std::vector<std::string> residuals =
      All(dom, "<td data-field=\"residual_percent\" data-value=\"([^\"]+)\"");
  ASSERT_EQ(residuals.size(), rows.size());
  ASSERT_FALSE(rows.empty());
  bool sag = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(std::stod(residuals[i]),
              rows[i]["residual_percent"].get<double>());
    if (rows[i]["file"] != sag_.path()) continue;
    sag = true;
    EXPECT_NEAR(rows[i]["residual_percent"].get<double>(), 47.0, 1.0);
    // Its panel says the same residual and duration.
    EXPECT_NE(dom.find("data-residual=\"" +
                       Significant(rows[i]["residual_percent"].get<double>()) +
                       "\" data-duration=\"" +
                       Significant(rows[i]["duration_s"].get<double>()) + "\""),
              std::string::npos);
  }
  EXPECT_TRUE(sag);
}

TEST_F(ReportInBrowser, NamesTheDamagedFileWithTheToolsWarning) {
  ASSERT_EQ(Report(), 1);
  std::string dom;
  ASSERT_TRUE(testfile::DumpDom(browser_, page_.path(), &dom));
  const std::vector<std::string> damaged =
      All(dom, "<tr class=\"file\" data-damaged=\"(true|false)\"");
  ASSERT_EQ(damaged.size(), 4u);
  EXPECT_EQ(damaged[0], "false");
  EXPECT_EQ(damaged[3], "true");
  // The warning line's text after "corvalt: warning: FILE: ".
  const std::string prefix = "corvalt: warning: " + cut_.path() + ": ";
  ASSERT_EQ(warning_.rfind(prefix, 0), 0u) << warning_;
  const std::string loss =
      warning_.substr(prefix.size(), warning_.find('\n') - prefix.size());
  EXPECT_NE(dom.find("<li class=\"loss\">" + loss + "</li>"), std::string::npos)
      << loss;
}

TEST_F(ReportInBrowser, ScreenshotIsNotBlank) {
  ASSERT_EQ(Report(), 1);
  ASSERT_TRUE(
      testfile::Screenshot(browser_, page_.path(), shot_.path(), 1200, 1800));
  testfile::PngImage image;
  std::string error;
  ASSERT_TRUE(testfile::DecodePng(ReadFileBytes(shot_.path()), &image, &error))
      << error;
  EXPECT_EQ(image.width, 1200u);
  EXPECT_GT(testfile::DistinctColours(image, 64), 16u);
}

// The page's error capture and its policy work: a script error and a load
// of anything from outside, planted into a page, are both reported.
TEST_F(ReportInBrowser, ReportsPlantedErrorsAndBlockedLoads) {
  ASSERT_EQ(Report(), 1);
  const std::vector<uint8_t> bytes = ReadFileBytes(page_.path());
  std::string html(bytes.begin(), bytes.end());
  const size_t end = html.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  html.insert(end,
              "<img src=\"http://127.0.0.1:9/planted.png\">"
              "<script>throw new Error('planted');</script>");
  ASSERT_TRUE(testfile::WriteBytes(
      page_.path(), std::vector<uint8_t>(html.begin(), html.end())));
  std::string dom;
  ASSERT_TRUE(testfile::DumpDom(browser_, page_.path(), &dom));
  EXPECT_NE(dom.find("planted"), std::string::npos);
  EXPECT_NE(dom.find("blocked load of http://127.0.0.1:9/planted.png"),
            std::string::npos);
  EXPECT_NE(dom.find("data-errors=\"2\""), std::string::npos);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
