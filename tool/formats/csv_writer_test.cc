// Tests of the CSV cells' quoting.
#include "tool/formats/csv_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalt {
namespace tool {
namespace {

// Writes rows into a string stream and compares the text, first against a literal with quoted
// cells, then against the same row written cell by cell.
TEST(CsvWriter, QuotesOnlyCellsThatNeedIt) {
  std::ostringstream out;
  CsvWriter csv(out);
  csv.Cell("plain");
  csv.Cell("a,b");
  csv.Cell("say \"hi\"");
  csv.Cell("");
  csv.EndRow();
  csv.Cell("two\nlines");
  // A carriage return alone ends a line for many readers of CSV.
  csv.Cell("carriage\rreturn");
  csv.EndRow();
  EXPECT_EQ(out.str(),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\n\"two\nlines\",\"carriage\rreturn\"\n");
}

TEST(CsvWriter, RepeatsACellOfTheRowAsOftenAsAsked) {
  // RepeatCell doubles what it has written, so the counts include powers of two and others: 13
  // copies grow as 1, 2, 4, 8, 13.
  for (size_t times : {0, 1, 2, 3, 5, 8, 13}) {
    for (const std::string& text :
         {std::string("7"), std::string(""), std::string("a,\"b\"")}) {
      std::ostringstream repeated;
      std::ostringstream written;
      CsvWriter a(repeated);
      CsvWriter b(written);
      a.Cell("first");
      b.Cell("first");
      a.Cell(text);
      b.Cell(text);
      const CsvWriter::CellSpan cell = a.LastCell();
      // A cell in between makes the span point to an earlier cell, not the last one.
      a.Number(2.5);
      b.Number(2.5);
      a.RepeatCell(cell, times);
      for (size_t i = 0; i < times; ++i) b.Cell(text);
      a.EndRow();
      b.EndRow();
      EXPECT_EQ(repeated.str(), written.str()) << times << " of " << text;
    }
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
