// The listings' columns: widths in characters, alignment, cut cells, and
// rows spooled past what is held in memory coming out exactly as held ones
// would.
#include "tool/views/text_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace corvalt {
namespace tool {
namespace {

TEST(TextTable, AlignsColumnsAndCutsLongCells) {
  TextTable table({">n", "name"});
  table.AddRow({"7", "short"});
  table.AddRow({"12", std::string(300, 'x')});
  std::ostringstream out;
  table.Write(out, 2);
  EXPECT_EQ(out.str(), "   n  name\n   7  short\n  12  " +
                           std::string(256, 'x') + "... (300 bytes)\n");
}

TEST(TextTable, AlignsColumnsByCharactersNotBytes) {
  TextTable table({"criterion", ">share"});
  table.AddRow(
      {"within \xc2\xb1"
       "10 %",
       "95.0"});
  table.AddRow({"<= 8 %", "100.0"});
  std::ostringstream out;
  table.Write(out, 2);
  EXPECT_EQ(out.str(),
            "  criterion     share\n"
            "  within \xc2\xb1"
            "10 %   95.0\n"
            "  <= 8 %        100.0\n");
}

TEST(TextTable, SpooledRowsComeOutInOrderAndAligned) {
  TextTable table({">index", "text"});
  std::string expected;
  const int rows = 40000;  // well past what is held in memory
  for (int i = 0; i < rows; ++i) {
    table.AddRow({std::to_string(i), std::string(size_t(i % 50), 'a')});
  }
  std::ostringstream out;
  table.Write(out, 0);
  std::istringstream lines(out.str());
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "index  text");
  for (int i = 0; i < rows; ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << i;
    std::string index = std::to_string(i);
    std::string want = std::string(5 - index.size(), ' ') + index;
    if (i % 50 > 0) want += "  " + std::string(size_t(i % 50), 'a');
    ASSERT_EQ(line, want) << i;
  }
  EXPECT_FALSE(std::getline(lines, line));
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
