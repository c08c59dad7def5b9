// corvalt show: each channel of an observation with its series, by name,
// as text and as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

TEST(ShowCommand, DescribesTheWaveformChannelsAndSeries) {
  const RunResult run = RunTool({"show", kSample, "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each line is looked for on its own, so neither the order nor the series it belongs to is
  // tested. Two storage methods are expected in one observation: 3 is values (1) plus scaled (2),
  // and 4 is increment.
  const std::vector<std::string> kLines = {
      "observation 0 (record 3): \"Voltage sag on phase A\"",
      "  start: 2024-03-14T09:26:53.120000",
      "  trigger: ID_TRIGGER_METH_CHANNEL at 2024-03-14T09:26:53.140000",
      "  channels: 6",
      "  channel 3: \"Ia\"",
      "    phase: ID_PHASE_AN",
      "    quantity measured: ID_QM_CURRENT",
      "    quantity type: ID_QT_WAVEFORM "
      "(67f6af80-f753-11cf-9d89-0080c72e70a3)",
      "    frequency: 50",
      "    group: 2",
      "      units: ID_QU_AMPS",
      "      value type: ID_SERIES_VALUE_TYPE_VAL "
      "(67f6af97-f753-11cf-9d89-0080c72e70a3)",
      "      storage method: ID_SERIES_METHOD_VALUES|ID_SERIES_METHOD_SCALED "
      "(3)",
      "      storage method: ID_SERIES_METHOD_INCREMENT (4)",
      "      physical type: ID_PHYS_TYPE_INTEGER2",
      "      physical type: ID_PHYS_TYPE_REAL8",
      "      scale: 12.5",
      "      offset: 0.015625",
      "      values: 384",
      "      minimum: 0",
  };
  // Not fatal, so one run reports every missing line, each with the full output.
  for (const std::string& line : kLines) {
    EXPECT_TRUE(HasLine(run.out, line)) << line << "\n" << run.out;
  }
  // The shared time series reports the values type of the series it
  // shares, not that of its share indices.
  EXPECT_FALSE(
      HasLine(run.out, "      physical type: ID_PHYS_TYPE_UNS_INTEGER4"))
      << run.out;
}

TEST(ShowCommand, JsonCarriesCodesNamesAndStatistics) {
  const RunResult run = RunTool({"show", kSample, "1", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  // Observations count from 0 among themselves, records from the start of the file: observation 0
  // is record 3, so observation 1 is record 4.
  EXPECT_EQ(doc.at("observation"), 1);
  EXPECT_EQ(doc.at("record"), 4);
  EXPECT_EQ(doc.at("name"), "RMS voltage, 1 minute");
  ASSERT_EQ(doc.at("channels").size(), 3u);
  // The third channel. Its definition gives phase code 3, which the JSON carries both as the
  // number and as a name.
  const nlohmann::json& vc = doc.at("channels").at(2);
  EXPECT_EQ(vc.at("name"), "Vc RMS");
  EXPECT_EQ(vc.at("phase"), 3);
  EXPECT_EQ(vc.at("phase_name"), "ID_PHASE_CN");
  EXPECT_EQ(vc.at("group"), 3);
  ASSERT_EQ(vc.at("series").size(), 4u);
  const nlohmann::json& time = vc.at("series").at(0);
  EXPECT_EQ(time.at("units_name"), "ID_QU_SECONDS");
  // Sixty points one minute apart, starting at 0, end at 59 * 60 = 3540 seconds.
  EXPECT_EQ(time.at("count"), 60);
  EXPECT_EQ(time.at("minimum"), 0.0);
  EXPECT_EQ(time.at("maximum"), 3540.0);
  const nlohmann::json& average = vc.at("series").at(2);
  EXPECT_EQ(average.at("units"), 6);
  EXPECT_EQ(average.at("physical_type"), 41);
  EXPECT_EQ(average.at("physical_type_name"), "ID_PHYS_TYPE_REAL8");
  EXPECT_EQ(average.at("storage_method_name"), "ID_SERIES_METHOD_VALUES");
  EXPECT_EQ(average.at("scale"), 1.0);
  EXPECT_EQ(average.at("decoded"), true);
  // A strict comparison: the two would be equal if both came from one and the same value.
  EXPECT_LT(average.at("minimum").get<double>(),
            average.at("maximum").get<double>());
}

TEST(ShowCommand, ShowsTheSagInThePhaseAMinimum) {
  const RunResult run = RunTool({"show", kSample, "1", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  // Compared exactly, which holds only if the JSON number has enough digits to read back as the
  // same double. The next channel stays above 220, so the dip belongs to the first channel alone.
  EXPECT_EQ(doc.at("channels").at(0).at("series").at(1).at("minimum"), 138.06);
  EXPECT_GT(
      doc.at("channels").at(1).at("series").at(1).at("minimum").get<double>(),
      220.0);
}

TEST(ShowCommand, NamesEveryIdentifierAndMarksTheUnrecognised) {
  // Well formed, but without a name in the tables, so each command has to fall back to printing
  // the GUID itself.
  const GUID kUnnamed = GuidLiteral("0badc0de-0000-4000-8000-000000000001");
  testfile::FileLayout layout =
      testfile::OneSeriesFile(testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0}));
  testfile::DataSource source;
  testfile::ChannelDefn channel;
  channel.quantityType = kUnnamed;
  testfile::SeriesDefn series;
  series.valueType = GuidLiteral("67f6af9a-f753-11cf-9d89-0080c72e70a3");
  series.characteristic = GuidLiteral("a6b31ae5-b451-11d1-ae17-0060083a2628");
  channel.series = {series};
  source.channels = {channel};
  // Replaces only the data source and keeps the observation, so the new definition has one channel
  // with one series, as the stored instance does. It is entry 0 here but record 1 for dump,
  // because the container comes first in the file.
  layout.records[0] = testfile::DataSourceRecord(source);
  testfile::TempFile file("names.pqd");
  ASSERT_TRUE(testfile::WriteFile(layout, file.path()));

  const RunResult show = RunTool({"show", file.path(), "0"});
  ASSERT_EQ(show.status, 0) << show.err;
  // In text, a known identifier prints its name and then the GUID, an unknown one the GUID and
  // then the mark.
  for (const char* line : {
           "    quantity type: 0badc0de-0000-4000-8000-000000000001 "
           "(unrecognised)",
           "      value type: ID_SERIES_VALUE_TYPE_AVG "
           "(67f6af9a-f753-11cf-9d89-0080c72e70a3)",
           "      characteristic: ID_QC_RMS "
           "(a6b31ae5-b451-11d1-ae17-0060083a2628)",
       }) {
    EXPECT_TRUE(HasLine(show.out, line)) << line << "\n" << show.out;
  }

  const RunResult json = RunTool({"show", file.path(), "0", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  const nlohmann::json& c = doc.at("channels").at(0);
  // The name fields of the JSON hold the bare name when it is known. Only an unknown identifier
  // brings its GUID here, with the same mark as in the text.
  EXPECT_EQ(c.at("quantity_type_name"),
            "0badc0de-0000-4000-8000-000000000001 (unrecognised)");
  EXPECT_EQ(c.at("series").at(0).at("value_type_name"),
            "ID_SERIES_VALUE_TYPE_AVG");
  EXPECT_EQ(c.at("series").at(0).at("characteristic_name"), "ID_QC_RMS");

  const RunResult dump = RunTool({"dump", file.path(), "--record", "1"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // Here the order is the reverse of show's: dump puts the GUID first and the name after it in
  // parentheses.
  EXPECT_NE(dump.out.find("= 0badc0de-0000-4000-8000-000000000001 "
                          "(unrecognised)\n"),
            std::string::npos)
      << dump.out;
  EXPECT_NE(dump.out.find("= a6b31ae5-b451-11d1-ae17-0060083a2628 "
                          "(ID_QC_RMS)\n"),
            std::string::npos)
      << dump.out;

  // The export names its column by the value type.
  const RunResult csv = RunTool({"export", file.path(), "0"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The header is the first line. Using at(0) turns an empty export into a failed test instead of
  // a read past the end.
  EXPECT_NE(Lines(csv.out).at(0).find("AVG [V]"), std::string::npos) << csv.out;
}

TEST(ShowCommand, ShowsTheDisturbanceItsTriggerAndItsCharacteristics) {
  testfile::TempFile file("field-event.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::WaveformEventFile(), file.path()));
  const RunResult run = RunTool({"show", file.path(), "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The trigger is stored as definition index 1, and the name in parentheses is the label of the
  // channel on that definition. Two characteristics belong to the observation and one to channel
  // 1, so both forms of the prefix are covered.
  for (const char* line : {
           "  disturbance category: ID_DISTURB_1159_SHORTDUR_INSTANT_SAG",
           "  trigger channels: 1 (Vb)",
           "  characteristics: 3",
           "    observation: tagCharactMagnitude = 0.62",
           "    observation: tagCharactDuration = 0.045",
           "    channel 1: tagCharactDisturbDirection = 2",
           "      base quantity: 230",
       }) {
    EXPECT_TRUE(HasLine(run.out, line)) << line << "\n" << run.out;
  }
  const nlohmann::json doc =
      nlohmann::json::parse(RunTool({"show", file.path(), "0", "--json"}).out);
  // The JSON keeps GUID and name in separate keys, where the text shows the name alone.
  EXPECT_EQ(doc.at("disturbance_category"),
            "dd56ef6a-7edd-11d2-b30a-00609789d193");
  EXPECT_EQ(doc.at("disturbance_category_name"),
            "ID_DISTURB_1159_SHORTDUR_INSTANT_SAG");
  EXPECT_EQ(doc.at("trigger_channels"), nlohmann::json::array({1}));
  ASSERT_EQ(doc.at("characteristics").size(), 3u);
  // The place is given twice, as text to read and as a number to index with.
  EXPECT_EQ(doc.at("characteristics").at(2).at("where"), "channel 1");
  EXPECT_EQ(doc.at("characteristics").at(2).at("channel"), 1);
  EXPECT_EQ(doc.at("characteristics").at(2).at("tag"),
            "tagCharactDisturbDirection");
  // A string, not a number, because the quantity goes through the same formatting as in the text
  // output.
  EXPECT_EQ(doc.at("channels").at(0).at("series").at(1).at("base_quantity"),
            "230");
}

TEST(ShowCommand, ShowsTheResidualAsAPercentageOfItsReference) {
  // The fixture stores magnitude 0.62 (per unit) and base quantity 230.
  testfile::TempFile file("field-event.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::WaveformEventFile(), file.path()));
  const RunResult run = RunTool({"show", file.path(), "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The magnitude 0.62 per unit becomes 62.0 %, which is 142.6 of 230. For 0.045 s that is below
  // the 70 % the ITIC curve asks for after 0.02 s, hence outside, but above the 50 % of SEMI F47,
  // hence pass.
  EXPECT_TRUE(HasLine(run.out,
                      "  residual: 62.0 % of 230 (stored reference), duration "
                      "0.045 s (stored); ITIC outside, SEMI F47 pass"))
      << run.out;
  const nlohmann::json doc =
      nlohmann::json::parse(RunTool({"show", file.path(), "0", "--json"}).out);
  EXPECT_EQ(doc["trigger_channel_names"], nlohmann::json::array({"Vb"}));
  ASSERT_EQ(doc["events"].size(), 1u);
  // The JSON gives the percentage as a number, and the source of the reference as its own key
  // instead of within a sentence.
  EXPECT_EQ(doc["events"][0]["residual_percent"], 62.0);
  EXPECT_EQ(doc["events"][0]["reference_source"], "stored");
  EXPECT_EQ(doc["events"][0]["channels"], nlohmann::json::array({"Vb"}));
  // Series 0 is the time base and series 1 the voltage, each with a short unit symbol.
  EXPECT_EQ(doc["channels"][0]["series"][0]["units_symbol"], "s");
  EXPECT_EQ(doc["channels"][0]["series"][1]["units_symbol"], "V");
  const RunResult info = RunTool({"info", file.path()});
  // The same 62.0 % has to appear in info, which shortens the category to its last part in lower
  // case. The spaces between the two are part of the expected text.
  EXPECT_NE(info.out.find("shortdur_instant_sag    62.0 %"), std::string::npos)
      << info.out;
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
