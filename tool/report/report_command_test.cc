// corvalt report end to end: what it writes where, and the files it
// cannot read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Runs the report command on real files and checks its exit status, its messages and the page it
// writes. Inputs are temporary files, some junk or cut short, beside the shared sample. The tests
// expect status 0 for a clean run, 1 when a file cannot be read whole or the page cannot be
// written, and 2 for wrong arguments. A bad input does not stop the page: its message goes to
// standard error, and here the same text must appear on the page as a loss.
TEST(ReportCommand, AFileThatIsNoPqdifIsNamedOnThePageAndInTheStatus) {
  testfile::TempFile junk("junk.pqd");
  testfile::TempFile page("junk.html");
  ASSERT_TRUE(testfile::WriteBytes(junk.path(), {'n', 'o', 't', ' ', 'p'}));
  const RunResult run =
      RunTool({"report", junk.path(), kSample, "-o", page.path()});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
  const std::string prefix = "corvalt: " + junk.path() + ": ";
  ASSERT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
  // The last character taken off is the newline; the single line checked above makes the rest
  // exactly the cause.
  const std::string cause =
      run.err.substr(prefix.size(), run.err.size() - prefix.size() - 1);
  const std::string html = ReadWholeFile(page.path());
  EXPECT_NE(html.find("<li class=\"loss\">" + cause + "</li>"),
            std::string::npos)
      << cause;
  // The sample is reported all the same.
  EXPECT_NE(html.find("Feeder 7 substation monitor"), std::string::npos);
  EXPECT_NE(html.find("<strong class=\"damaged-count\">1 damaged</strong>"),
            std::string::npos);
}

// Files read at once give the page that reading them in turn gives: the
// sections, trends, events and summary in file order, and the messages of
// the file that is no PQDIF and of the damaged one at their places.
TEST(ReportCommand, ManyJobsWriteThePageOfOneJob) {
  // The days are passed out of order and the event file twice, so a page put together in order of
  // date or of completion would differ from one in file order.
  testfile::TempFile junk("junk.pqd");
  testfile::TempFile day1("day1.pqd");
  testfile::TempFile day2("day2.pqd");
  testfile::TempFile event("event.pqd");
  testfile::TempFile cut("cut.pqd");
  ASSERT_TRUE(testfile::WriteBytes(junk.path(), {'n', 'o', 't', ' ', 'p'}));
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(1), day1.path()));
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(2), day2.path()));
  ASSERT_TRUE(testfile::WriteFile(fixtures::WaveformEventFile(), event.path()));
  std::string bytes = ReadWholeFile(day1.path());
  // Losing its last 16 bytes makes this copy of the first day the damaged file.
  bytes.resize(bytes.size() - 16);
  ASSERT_TRUE(testfile::WriteBytes(
      cut.path(), std::vector<uint8_t>(bytes.begin(), bytes.end())));
  const RunResult one = RunAlikeWithJobs(
      {"report", "--nominal", "230", day2.path(), junk.path(), event.path(),
       cut.path(), day1.path(), kSample, event.path()},
      4);
  EXPECT_EQ(one.status, 1);
  // One message for the junk file and one for the cut file.
  EXPECT_EQ(Lines(one.err).size(), 2u) << one.err;
  EXPECT_NE(one.out.find("trend-0"), std::string::npos);
  EXPECT_NE(one.out.find("Feeder 7 substation monitor"), std::string::npos);
}

// Past a hundred, waveforms are counted on the page rather than drawn.
TEST(ReportCommand, DrawsAtMostAHundredWaveformsAndCountsTheRest) {
  testfile::TempFile many("many.pqd");
  testfile::TempFile page("many.html");
  // With 130 records and a limit of 100, the page must draw 100 panels and state that 30 are left
  // out.
  ASSERT_TRUE(testfile::WriteBytes(
      many.path(),
      testfile::BuildHostile(testfile::HostileKind::kManyRecords, 130, 0)));
  const RunResult run = RunTool({"report", many.path(), "-o", page.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = ReadWholeFile(page.path());
  size_t panels = 0;
  // Each search starts one character past the last match, or it would find the same panel forever.
  for (size_t at = html.find("<article class=\"event-panel\"");
       at != std::string::npos;
       at = html.find("<article class=\"event-panel\"", at + 1)) {
    ++panels;
  }
  EXPECT_EQ(panels, 100u);
  EXPECT_NE(html.find("30 waveforms in which no disturbance was found are "
                      "not drawn: the page draws at most 100 waveforms."),
            std::string::npos);
}

TEST(ReportCommand, WritesToStandardOutputWithoutAnOutput) {
  const RunResult run = RunTool({"report", kSample});
  EXPECT_EQ(run.status, 0) << run.err;
  // rfind from position 0 can match only at the very start, so nothing may come before the
  // doctype.
  EXPECT_EQ(run.out.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(run.out.find("</html>"), std::string::npos);
}

TEST(ReportCommand, AFailedWriteNamesTheSystemsReason) {
  // On Linux /dev/full can be opened, but writes to it fail for lack of space, so the error
  // appears only once the page is written out. Systems without the device skip the test.
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const RunResult run = RunTool({"report", kSample, "-o", "/dev/full"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write /dev/full: No space left on device"),
            std::string::npos)
      << run.err;
}

// Both cases are refused as wrong usage: no file at all, and a nominal of -5 with a file that is
// otherwise fine.
TEST(ReportCommand, NeedsAFileAndAPositiveNominal) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"report"}, {"report", kSample, "--nominal", "-5"}}) {
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 2);
    // The message must open with the tool's name, as the file errors do.
    EXPECT_EQ(run.err.rfind("corvalt: ", 0), 0u) << run.err;
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
