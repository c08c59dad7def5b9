// A channel name far longer than a line: tables and headers show it cut at
// 256 bytes with its full length, the JSON export carries it whole.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "testing/file_builder.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

namespace tf = testfile;

// One definition serves two channel instances, so the long name must come out twice. The file
// needs no more than a data source record and one observation.
tf::FileLayout LongNameFile(const std::string& name) {
  tf::ChannelDefn defn;
  defn.name = name;
  defn.series.push_back(tf::SeriesDefn{});
  tf::DataSource source;
  source.channels.push_back(defn);
  tf::ChannelInstance channel;
  tf::SeriesInstance series;
  series.values = tf::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0});
  channel.series.push_back(series);
  tf::Observation o;
  o.channels = {channel, channel};
  tf::FileLayout layout;
  layout.records = {tf::DataSourceRecord(source), tf::ObservationRecord(o)};
  return layout;
}

TEST(LongNames, AreCutForDisplayAndWholeInJson) {
  // 300 letters and the 4 of "-end" make 304 bytes. Cutting at 256 keeps letters only, so finding
  // "-end" in an output means that the tail was printed.
  const std::string name = std::string(300, 'a') + "-end";
  tf::TempFile file("long-name.pqd");
  ASSERT_TRUE(tf::WriteFile(LongNameFile(name), file.path()));
  const std::string cut = std::string(256, 'a') + "... (304 bytes)";

  const RunResult show = RunTool({"show", file.path(), "0"});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find(cut), std::string::npos) << show.out;
  // The search covers the whole output, so a second, uncut copy of the name elsewhere in the table
  // would fail too.
  EXPECT_EQ(show.out.find("-end"), std::string::npos) << show.out;

  const RunResult csv = RunTool({"export", file.path(), "0"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The first line alone holds the column names.
  const std::string header = csv.out.substr(0, csv.out.find('\n'));
  EXPECT_NE(header.find(cut), std::string::npos) << header;
  EXPECT_EQ(header.find("-end"), std::string::npos) << header;

  const RunResult json =
      RunTool({"export", file.path(), "0", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  ASSERT_EQ(doc["channels"].size(), 2u);
  // Both instances are compared with the full 304 bytes, as JSON readers need the exact name.
  EXPECT_EQ(doc["channels"][0]["name"], name);
  EXPECT_EQ(doc["channels"][1]["name"], name);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
