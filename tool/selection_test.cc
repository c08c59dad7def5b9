// Selection by channel index, name, glob, phase and quantity, and by the
// value type of series, shared by show and export; channels of one name
// are told apart by their group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "tool/tool_fixtures.h"
#include "tool/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

std::string Header(const RunResult& run) {
  const std::vector<std::string> lines = Lines(run.out);
  return lines.empty() ? std::string() : lines[0];
}

TEST(Selection, ChoosesChannelsAndSeriesForExport) {
  struct Case {
    std::vector<std::string> options;
    std::string header;
  };
  const Case kCases[] = {
      {{"--channel", "2"},
       "Vc RMS/time [seconds],Vc RMS/time [iso 8601],Vc RMS/min [volts],Vc "
       "RMS/avg [volts],Vc RMS/max [volts]"},
      {{"--channel", "vb rms"},
       "Vb RMS/time [seconds],Vb RMS/time [iso 8601],Vb RMS/min [volts],Vb "
       "RMS/avg [volts],Vb RMS/max [volts]"},
      {{"--channel", "V[ac]*", "--value-type", "MAX"},
       "Va RMS/time [seconds],Va RMS/time [iso 8601],Va RMS/max [volts],Vc "
       "RMS/max [volts]"},
      {{"--channel", "0", "--channel", "Vc RMS", "--value-type", "min"},
       "Va RMS/time [seconds],Va RMS/time [iso 8601],Va RMS/min [volts],Vc "
       "RMS/min [volts]"},
      {{"--phase", "CN"},
       "Vc RMS/time [seconds],Vc RMS/time [iso 8601],Vc RMS/min [volts],Vc "
       "RMS/avg [volts],Vc RMS/max [volts]"},
      {{"--phase", "ID_PHASE_BN", "--quantity", "voltage", "--value-type",
        "avg"},
       "Vb RMS/time [seconds],Vb RMS/time [iso 8601],Vb RMS/avg [volts]"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args = {"export", kSample, "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Header(run), c.header) << c.options[0] << " " << c.options[1];
  }
}

TEST(Selection, ChoosesSeriesByCharacteristic) {
  testfile::TempFile file("trend.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), file.path()));
  const RunResult rms =
      RunTool({"export", file.path(), "0", "--characteristic", "RMS", "--phase",
               "BN", "--value-type", "max"});
  ASSERT_EQ(rms.status, 0) << rms.err;
  EXPECT_EQ(Header(rms),
            "Vb RMS/time [seconds],Vb RMS/time [iso 8601],Vb RMS/max [volts]");
  const RunResult none = RunTool(
      {"export", file.path(), "0", "--characteristic", "ID_QC_TOTAL_THD"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("; characteristics rms\n"), std::string::npos)
      << none.err;
}

TEST(Selection, ShowListsOnlyTheChosenChannelsAndSeries) {
  const RunResult run = RunTool(
      {"show", kSample, "1", "--channel", "Va*", "--value-type", "avg"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "  channel 0: \"Va RMS\"")) << run.out;
  EXPECT_FALSE(HasLine(run.out, "  channel 1: \"Vb RMS\"")) << run.out;
  EXPECT_TRUE(HasLine(run.out, "      value type name: \"avg\"")) << run.out;
  EXPECT_FALSE(HasLine(run.out, "      value type name: \"max\"")) << run.out;
}

TEST(Selection, MatchingNothingIsAnErrorNamingWhatExists) {
  const RunResult show = RunTool({"show", kSample, "0", "--quantity", "power"});
  EXPECT_EQ(show.status, 1);
  EXPECT_TRUE(show.out.empty());
  EXPECT_EQ(show.err,
            "corvalt: " + kSample +
                ": nothing matches --quantity \"power\"; observation 0 has "
                "channels Va, Vb, Vc, Ia, Ib, Ic; phases AN, BN, CN; "
                "quantities voltage, current; value types val; "
                "characteristics none\n");
  const RunResult index = RunTool({"show", kSample, "1", "--channel", "7"});
  EXPECT_EQ(index.status, 1);
  EXPECT_EQ(index.err, "corvalt: " + kSample +
                           ": channel index 7 out of range (the observation "
                           "has 3 channels)\n");
}

TEST(Selection, GroupsNameChannelsThatShareAName) {
  testfile::TempFile file("harmonics.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::HarmonicFile(3), file.path()));
  const RunResult all = RunTool({"export", file.path(), "0"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(Header(all),
            "Va HD h1/time [seconds],Va HD h1/time [iso 8601],Va HD h1/avg "
            "[percent],Va HD h2/avg [percent],Va HD h3/avg [percent],Va "
            "THD/avg [percent]");
  const RunResult one =
      RunTool({"export", file.path(), "0", "--channel", "Va HD h2"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Header(one),
            "Va HD h2/time [seconds],Va HD h2/time [iso 8601],Va HD h2/avg "
            "[percent]");
  const std::vector<std::string> lines = Lines(one.out);
  ASSERT_GE(lines.size(), 2u) << one.out;
  EXPECT_EQ(lines[1], "0,2022-09-21T00:00:00.000000,50");
  const RunResult show = RunTool({"show", file.path(), "0", "--channel", "2"});
  EXPECT_TRUE(HasLine(show.out, "  channel 2: \"Va HD\" (Va HD h3)"))
      << show.out;
}

TEST(Selection, RealRecordingHarmonicsAreNamedByGroup) {
  if (!std::ifstream(kRecording)) GTEST_SKIP() << kRecording << " absent";
  // Observation 19 holds 63 channels "Va HD", groups 1 to 63.
  const RunResult run = RunTool({"export", kRecording, "19", "--channel",
                                 "Va HD h2", "--value-type", "AVG"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Header(run),
            "Va HD h2/time [seconds],Va HD h2/time [iso 8601],Va HD h2/avg "
            "[percent]");
  EXPECT_EQ(Lines(run.out).size(), 145u);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
