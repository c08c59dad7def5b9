// Text tables: columns as wide as their widest cell, in characters.
#include "tool/views/text_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalt {
namespace tool {
namespace {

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

}  // namespace
}  // namespace tool
}  // namespace corvalt
