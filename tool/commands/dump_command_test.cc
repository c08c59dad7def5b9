// corvalt dump: the element trees, indented, with names, types and values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// The record line is compared as a prefix, since rfind from position 0 can match only at the
// start. This leaves the body size open.
TEST(DumpCommand, ShowsTheContainerTree) {
  const RunResult run = RunTool({"dump", kSample, "--record", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("record 0: tagContainer "
                           "(89738606-f1c3-11cf-9d89-0080c72e70a3), position "
                           "0, header 64, body ",
                           0),
            0u)
      << lines[0];
  // Two leading spaces mark direct children of the record's root. The file name vector counts 11
  // characters while the quoted text has 10, so the count is that of the stored values and not of
  // the text shown.
  for (const char* line : {
           "  tagFileName: vector ID_PHYS_TYPE_CHAR1 [11] = \"sample.pqd\"",
           "  tagCreation: scalar ID_PHYS_TYPE_TIMESTAMPPQDIF = "
           "2024-03-14T10:00:00.000000",
           "  tagCompressionStyleID: scalar ID_PHYS_TYPE_UNS_INTEGER4 = 2 "
           "(ID_COMP_STYLE_RECORDLEVEL)",
           "  tagCompressionAlgorithmID: scalar ID_PHYS_TYPE_UNS_INTEGER4 = 1 "
           "(ID_COMP_ALG_ZLIB)",
       }) {
    EXPECT_TRUE(HasLine(run.out, line)) << line << "\n" << run.out;
  }
  // Guards the upper end of the range: asking for record 0 must stop before record 1.
  EXPECT_EQ(run.out.find("record 1"), std::string::npos);
}

// The sample has a vector of 384 values, well past the preview of 8, and one of 3 values that has
// to appear whole even without --all.
TEST(DumpCommand, AbbreviatesVectorsUnlessAskedForAll) {
  const RunResult shortened = RunTool({"dump", kSample, "--record", "3"});
  ASSERT_EQ(shortened.status, 0) << shortened.err;
  EXPECT_NE(shortened.out.find("          tagSeriesValues: vector "
                               "ID_PHYS_TYPE_INTEGER2 [384] = "),
            std::string::npos)
      << shortened.out;
  // 384 values less the 8 shown leave 376.
  EXPECT_NE(shortened.out.find(", ... (376 more)\n"), std::string::npos);
  EXPECT_TRUE(HasLine(shortened.out,
                      "          tagSeriesValues: vector ID_PHYS_TYPE_REAL8 "
                      "[3] = 1, 384, 0.00015625"))
      << shortened.out;
  EXPECT_TRUE(HasLine(shortened.out,
                      "      tagChannelDefnIdx: scalar "
                      "ID_PHYS_TYPE_UNS_INTEGER4 = 5"));
  const RunResult all = RunTool({"dump", kSample, "--record", "3", "--all"});
  ASSERT_EQ(all.status, 0);
  // With --all no vector may keep its abbreviated tail, and the output must grow accordingly.
  EXPECT_EQ(all.out.find("more)"), std::string::npos);
  EXPECT_GT(all.out.size(), shortened.out.size());
}

// The sample holds records 0 to 4, so 5 is the first index out of range.
TEST(DumpCommand, DumpsEveryRecordByDefaultAndRefusesAnIndexPastTheEnd) {
  const RunResult run = RunTool({"dump", kSample});
  ASSERT_EQ(run.status, 0) << run.err;
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(run.out.find("record " + std::to_string(i) + ": "),
              std::string::npos);
  }
  EXPECT_TRUE(HasLine(run.out,
                      "      tagXDSystemSideRatio: scalar ID_PHYS_TYPE_REAL8 "
                      "= 400"));
  // The whole line has to match, so this also checks that a boolean without an identifier name
  // gets nothing in brackets after it.
  EXPECT_TRUE(HasLine(run.out,
                      "  tagUseCalibration: scalar ID_PHYS_TYPE_BOOLEAN4 = "
                      "true"));
  const RunResult past = RunTool({"dump", kSample, "--record", "5"});
  EXPECT_EQ(past.status, 1);
  // Comparing all of standard error shows that the refusal is the only message and that it names
  // the file, which the text thrown by RunDump does not contain.
  EXPECT_EQ(past.err, "corvalt: " + kSample +
                          ": record index 5 out of range (the file has 5 "
                          "records)\n");
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
