// Selection by channel index, name, glob, phase and quantity, and by the
// value type of series, shared by show and export; channels of one name
// are told apart by their group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Runs the tool's export and show commands with selection options and checks what they print.
// Export cases compare the header row, which Header takes from the first output line and which
// reveals both the channels and the series that were kept; show cases look for single lines or
// compare the whole error text. The fixed sample serves the general cases, while trends and
// harmonics come from files that the fixtures build into a temporary file for the test.
std::string Header(const RunResult& run) {
  const std::vector<std::string> lines = Lines(run.out);
  // Empty output gives an empty header, so a failed run shows up as a mismatch and not as an
  // access past the end.
  return lines.empty() ? std::string() : lines[0];
}

TEST(Selection, ChoosesChannelsAndSeriesForExport) {
  struct Case {
    std::vector<std::string> options;
    std::string header;
  };
  // Time columns appear once, under the first chosen channel, even when several channels are
  // exported. The cases with "vb rms", "min" and "avg" also cover matching without regard to case.
  const Case kCases[] = {
      {{"--channel", "2"},
       "Vc RMS TIME [s],Vc RMS TIME [iso 8601],Vc RMS MIN [V],Vc "
       "RMS AVG [V],Vc RMS MAX [V]"},
      {{"--channel", "vb rms"},
       "Vb RMS TIME [s],Vb RMS TIME [iso 8601],Vb RMS MIN [V],Vb "
       "RMS AVG [V],Vb RMS MAX [V]"},
      {{"--channel", "V[ac]*", "--value-type", "MAX"},
       "Va RMS TIME [s],Va RMS TIME [iso 8601],Va RMS MAX [V],Vc "
       "RMS MAX [V]"},
      {{"--channel", "0", "--channel", "Vc RMS", "--value-type", "min"},
       "Va RMS TIME [s],Va RMS TIME [iso 8601],Va RMS MIN [V],Vc "
       "RMS MIN [V]"},
      {{"--phase", "CN"},
       "Vc RMS TIME [s],Vc RMS TIME [iso 8601],Vc RMS MIN [V],Vc "
       "RMS AVG [V],Vc RMS MAX [V]"},
      {{"--phase", "ID_PHASE_BN", "--quantity", "voltage", "--value-type",
        "avg"},
       "Vb RMS TIME [s],Vb RMS TIME [iso 8601],Vb RMS AVG [V]"},
      // Every option repeats, and any of its values may match.
      {{"--value-type", "MIN", "--value-type", "AVG", "--value-type", "MAX",
        "--phase", "AN", "--phase", "CN"},
       "Va RMS TIME [s],Va RMS TIME [iso 8601],Va RMS MIN [V],Va "
       "RMS AVG [V],Va RMS MAX [V],Vc RMS MIN [V],Vc RMS AVG [V],Vc RMS "
       "MAX [V]"},
      {{"--quantity", "current", "--quantity", "voltage", "--channel", "Vb*",
        "--value-type", "max", "--value-type", "min"},
       "Vb RMS TIME [s],Vb RMS TIME [iso 8601],Vb RMS MIN [V],Vb "
       "RMS MAX [V]"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args = {"export", kSample, "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // The failure text reads the first two options, so each case needs at least one option with
    // its value.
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
            "Vb RMS TIME [s],Vb RMS TIME [iso 8601],Vb RMS MAX [V]");
  // The file offers no total THD, as the last check of this test shows, so the rms value alone has
  // to carry the match.
  const RunResult both =
      RunTool({"export", file.path(), "0", "--characteristic",
               "ID_QC_TOTAL_THD", "--characteristic", "rms", "--phase", "BN"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(Header(both),
            "Vb RMS TIME [s],Vb RMS TIME [iso 8601],Vb RMS MIN [V],"
            "Vb RMS AVG [V],Vb RMS MAX [V]");
  // Neither value exists in the file, so each channel loses its series and the run ends in the
  // message.
  const RunResult none =
      RunTool({"export", file.path(), "0", "--characteristic",
               "ID_QC_TOTAL_THD", "--characteristic", "spectra"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("nothing matches --characteristic "
                          "\"ID_QC_TOTAL_THD\" --characteristic \"spectra\";"),
            std::string::npos)
      << none.err;
  // The newline right after "rms" proves that it is the only characteristic offered.
  EXPECT_NE(none.err.find("; characteristics rms\n"), std::string::npos)
      << none.err;
}

TEST(Selection, ShowListsOnlyTheChosenChannelsAndSeries) {
  const RunResult run = RunTool(
      {"show", kSample, "1", "--channel", "Va*", "--value-type", "avg"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "  channel 0: \"Va RMS\"")) << run.out;
  EXPECT_FALSE(HasLine(run.out, "  channel 1: \"Vb RMS\"")) << run.out;
  // The series lines are searched in the whole output, so the missing "max" holds for every
  // channel shown.
  EXPECT_TRUE(HasLine(run.out, "      value type name: \"avg\"")) << run.out;
  EXPECT_FALSE(HasLine(run.out, "      value type name: \"max\"")) << run.out;
}

TEST(Selection, MatchingNothingIsAnErrorNamingWhatExists) {
  const RunResult show = RunTool({"show", kSample, "0", "--quantity", "power"});
  EXPECT_EQ(show.status, 1);
  // The selection is settled before the first line is written, so a failure leaves standard output
  // empty.
  EXPECT_TRUE(show.out.empty());
  // The whole text is compared, which also fixes the order of the offer and the "none" for an
  // empty list.
  EXPECT_EQ(show.err,
            "corvalt: " + kSample +
                ": nothing matches --quantity \"power\"; observation 0 has "
                "channels Va, Vb, Vc, Ia, Ib, Ic; phases AN, BN, CN; "
                "quantities voltage, current; value types val; "
                "characteristics none\n");
  // An index past the end has its own message, thrown before any matching, so no list of names
  // follows.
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
  // Three channels named "Va HD" get their harmonic group in the label; "Va THD" is alone with its
  // name and stays without one.
  EXPECT_EQ(Header(all),
            "Va HD h1 TIME [s],Va HD h1 TIME [iso 8601],Va HD h1 AVG [%],"
            "Va HD h2 AVG [%],Va HD h3 AVG [%],Va THD AVG [%]");
  // The stored name is only "Va HD", so this value can match through the label alone.
  const RunResult one =
      RunTool({"export", file.path(), "0", "--channel", "Va HD h2"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Header(one),
            "Va HD h2 TIME [s],Va HD h2 TIME [iso 8601],Va HD h2 AVG [%]");
  const std::vector<std::string> lines = Lines(one.out);
  ASSERT_GE(lines.size(), 2u) << one.out;
  // The first row after the header holds the value of the second harmonic, so the data, not just
  // the heading, comes from the chosen channel.
  EXPECT_EQ(lines[1], "0,2022-09-21T00:00:00.000000,50");
  // Index 2 is the third "Va HD"; show prints the stored name and adds the label in parentheses
  // because the two differ.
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
            "Va HD h2 TIME [s],Va HD h2 TIME [iso 8601],Va HD h2 AVG [%]");
  // One header line and 144 rows of data.
  EXPECT_EQ(Lines(run.out).size(), 145u);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
