// Tests of the CSV cells' quoting.
#include "tool/formats/csv_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalt {
namespace tool {
namespace {

TEST(CsvWriter, QuotesOnlyCellsThatNeedIt) {
  std::ostringstream out;
  CsvWriter csv(out);
  csv.Cell("plain");
  csv.Cell("a,b");
  csv.Cell("say \"hi\"");
  csv.Cell("");
  csv.EndRow();
  csv.Cell("two\nlines");
  csv.EndRow();
  EXPECT_EQ(out.str(), "plain,\"a,b\",\"say \"\"hi\"\"\",\n\"two\nlines\"\n");
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
