// The COMTRADE and CSV timeline readers on every prefix of a record and
// of a timeline: each reads or throws a ToolError, never anything else.
#include "tool/formats/comtrade_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "tool/formats/timeline_reader.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

const char kCfg[] =
    "Station,Device,1999\r\n3,2A,1D\r\n"
    "1,VA,A,,V,0.5,1,0,-32767,32767,1,1,P\r\n"
    "2,IB,B,,A,0.25,0,0,-32767,32767,1,1,P\r\n"
    "1,TRIP,,,0\r\n50\r\n1\r\n1000,3\r\n"
    "05/01/2023,13:45:10.250000\r\n05/01/2023,13:45:10.251000\r\n"
    "ASCII\r\n1\r\n";
const char kDat[] = "1,0,1,2,0\r\n2,1000,3,4,1\r\n3,2000,5,6,0\r\n";

void Write(const std::string& path, const std::string& text) {
  testfile::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Reads the record; true when it read, false when it threw a ToolError.
bool Reads(const std::string& cfg, const std::string& dat,
           const testfile::TempFile& cfgFile,
           const testfile::TempFile& datFile) {
  Write(cfgFile.path(), cfg);
  Write(datFile.path(), dat);
  try {
    const ComtradeInput in =
        ReadComtrade(cfgFile.path(), datFile.path(), Epoch::k18991230);
    EXPECT_EQ(in.seconds.size(), in.analogs.at(0).samples.size());
    return true;
  } catch (const ToolError& e) {
    EXPECT_NE(std::string(e.what()), "");
    return false;
  }
}

TEST(ComtradeReader, EveryPrefixOfTheRecordReadsOrFailsInWords) {
  testfile::TempFile cfg("prefix.cfg");
  testfile::TempFile dat("prefix.dat");
  const std::string fullCfg = kCfg;
  const std::string fullDat = kDat;
  ASSERT_TRUE(Reads(fullCfg, fullDat, cfg, dat));
  int read = 0;
  for (size_t n = 0; n < fullCfg.size(); ++n) {
    read += Reads(fullCfg.substr(0, n), fullDat, cfg, dat) ? 1 : 0;
  }
  // Only the prefixes that lack no more than the optional time multiplier
  // (and line ends) read.
  EXPECT_LE(read, 6);
  EXPECT_GE(read, 1);
  for (size_t n = 0; n < fullDat.size(); ++n) {
    // The last sample reads once its fields are all there (a digital
    // channel's value is not read).
    const bool whole = n > fullDat.rfind(',');
    EXPECT_EQ(Reads(fullCfg, fullDat.substr(0, n), cfg, dat), whole) << n;
  }
}

TEST(TimelineReader, EveryPrefixOfATimelineReadsOrFailsInWords) {
  const std::string csv =
      "time [iso 8601],Va AVG [V],\"I,b MAX [A]\",Pst VAL,Wb AVG [Wb],"
      "X VAL [units 99]\n"
      "2024-03-14T09:00:00.000000,1.5,,,,\n"
      "2024-03-14T09:00:00.500000,,-2,0.25,,\n"
      "2024-03-14T09:00:01.000000,2.5,nan,,3,4\n";
  {
    std::istringstream in(csv);
    const TimelineObservation obs = ReadTimeline(in, "t.csv", Epoch::k18991230);
    ASSERT_EQ(obs.channels.size(), 5u);
    EXPECT_EQ(obs.start.sec, 32400.0);
    EXPECT_EQ(obs.channels[0].seconds, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(obs.channels[1].name, "I,b");
    EXPECT_EQ(obs.channels[1].seconds, (std::vector<double>{0.5, 1.0}));
    ASSERT_EQ(obs.channels[1].series.size(), 1u);
    EXPECT_EQ(obs.channels[1].series[0].valueType, "MAX");
    EXPECT_EQ(obs.channels[1].series[0].units, ID_QU_AMPS);
    ASSERT_EQ(obs.channels[2].series.size(), 1u);
    EXPECT_EQ(obs.channels[2].series[0].units, ID_QU_NONE);
    ASSERT_EQ(obs.channels[3].series.size(), 1u);
    EXPECT_EQ(obs.channels[3].series[0].units, ID_QU_WEBERS);
    ASSERT_EQ(obs.channels[4].series.size(), 1u);
    EXPECT_EQ(obs.channels[4].series[0].units, 99);
  }
  for (size_t n = 0; n < csv.size(); ++n) {
    std::istringstream in(csv.substr(0, n));
    try {
      ReadTimeline(in, "t.csv", Epoch::k18991230);
    } catch (const ToolError& e) {
      EXPECT_NE(std::string(e.what()), "") << n;
    }
  }
}

// A cell is read as its row is: the failure names the row it is in, not
// the last one.
TEST(TimelineReader, NamesTheLineOfAValueThatIsNoNumber) {
  std::istringstream in(
      "time [iso 8601],Va AVG [V]\n"
      "2024-03-14T09:00:00.000000,1.5\n"
      "2024-03-14T09:00:01.000000,x\n"
      "2024-03-14T09:00:02.000000,2.5\n");
  try {
    ReadTimeline(in, "t.csv", Epoch::k18991230);
    FAIL() << "read";
  } catch (const ToolError& e) {
    EXPECT_EQ(std::string(e.what()),
              "not a corvalt CSV timeline: line 3: value \"x\" is no number");
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
