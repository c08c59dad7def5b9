// Tests of an observation's CSV where columns show the same values.
#include "tool/formats/observation_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tool/number_format.h"

namespace corvalt {
namespace tool {
namespace {

SeriesView Series(int index, const ValueArray& values) {
  SeriesView s;
  s.index = index;
  s.described = true;
  s.holdsValues = true;
  s.decoded = true;
  s.values = values;
  return s;
}

// The CSV body (header left out) written cell by cell, each from its own
// values, as a reference for the columns written once and copied.
std::string RowsOneByOne(const std::vector<std::vector<double>>& columns) {
  size_t rows = 0;
  for (const std::vector<double>& c : columns) rows = std::max(rows, c.size());
  std::string text;
  for (size_t r = 0; r < rows; ++r) {
    for (size_t j = 0; j < columns.size(); ++j) {
      if (j > 0) text += ',';
      if (r < columns[j].size()) text += FormatDouble(columns[j][r]);
    }
    text += '\n';
  }
  return text;
}

TEST(ObservationCsv, ColumnsOfOneArrayGetTheSameCellsAsTheirOwn) {
  const std::vector<double> a = {1.5, -0.0, 1e21, 100000};
  const std::vector<double> b = {0.1, 2};
  const std::vector<double> c = {7, 8, 9, 10, 11, 12};
  const ValueArray arrayA(a), arrayB(b), arrayC(c);
  // Runs of one array, an array coming back after others, an equal but
  // separate array (b again), shorter columns left empty below their end.
  const std::vector<std::pair<const ValueArray*, const std::vector<double>*>>
      layout = {{&arrayA, &a}, {&arrayA, &a}, {&arrayB, &b}, {&arrayA, &a},
                {&arrayC, &c}, {&arrayB, &b}, {&arrayB, &b}, {&arrayB, &b},
                {&arrayA, &a}, {&arrayC, &c}};
  const ValueArray copyOfB(b);
  ChannelData channel;
  channel.label = "V";
  std::vector<std::vector<double>> expected;
  for (size_t j = 0; j < layout.size(); ++j) {
    channel.series.push_back(Series(int(j), *layout[j].first));
    expected.push_back(*layout[j].second);
  }
  channel.series.push_back(Series(int(layout.size()), copyOfB));
  expected.push_back(b);
  channel.channel.seriesCount = int(channel.series.size());

  std::ostringstream out;
  OutputTarget target("", out);
  ObservationView view;
  WriteObservationCsv({channel}, view, Epoch::k18991230, target);
  target.Finish();
  const std::string text = out.str();
  const size_t bodyStart = text.find('\n') + 1;
  EXPECT_EQ(text.substr(bodyStart), RowsOneByOne(expected));
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
