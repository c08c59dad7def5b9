// Tests of the files' table of the report page.
#include "tool/report/file_section.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Checks the files' table through its HTML, which this helper returns as a string. The tests take
// a file through its three states: read completely, read with losses, and not readable. They
// search for whole cells or list items where the text matters, and for the absence or repetition
// of a piece where the layout matters.
std::string Html(const std::vector<FileSection>& files) {
  std::ostringstream out;
  WriteFileTable(files, out);
  return out.str();
}

TEST(WriteFileTable, NamesMeterPeriodAndACompleteRead) {
  FileSection file;
  // The angle brackets show that a file name is escaped before it reaches the page.
  file.path = "day <1>.pqd";
  file.meter = "Feeder 7";
  file.vendor = "ID_VENDOR_PML";
  file.from = "2022-09-21T00:00:00.000000";
  file.to = "2022-09-21T23:50:00.000000";
  file.observations = 38;
  const std::string html = Html({file});
  EXPECT_NE(html.find("<tr class=\"file\" data-damaged=\"false\">"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"path\">day &lt;1&gt;.pqd</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"meter\">Feeder 7</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"vendor\">ID_VENDOR_PML</td>"),
            std::string::npos);
  // equipment was not set above, so its cell holds the dash that stands for an empty value.
  EXPECT_NE(html.find("<td data-field=\"equipment\">&ndash;</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"to\">2022-09-21T23:50:00.000000</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"observations\">38</td>"),
            std::string::npos);
  EXPECT_NE(html.find("integrity complete"), std::string::npos);
  // A complete file has no loss items at all, not even an empty list.
  EXPECT_EQ(html.find("class=\"loss\""), std::string::npos);
}

TEST(WriteFileTable, ListsEveryLossAsTheWarningNamesIt) {
  FileSection file;
  file.path = "cut.pqd";
  // Losses without a failure: the file counts as damaged, yet its details would still be written
  // in their own cells.
  file.losses = {"record 4: the body runs past the end of the file",
                 "1 series refused"};
  const std::string html = Html({file});
  EXPECT_NE(html.find("data-damaged=\"true\""), std::string::npos);
  EXPECT_NE(html.find("<li class=\"loss\">record 4: the body runs past the "
                      "end of the file</li>"),
            std::string::npos);
  EXPECT_NE(html.find("<li class=\"loss\">1 series refused</li>"),
            std::string::npos);
}

TEST(WriteFileTable, AFileThatCannotBeReadSaysWhy) {
  FileSection file;
  file.path = "x.pqd";
  file.failure = "not a PQDIF file";
  // A file with nothing set but its path, placed second to show that the unreadable one before it
  // does not end the table.
  FileSection other;
  other.path = "y.pqd";
  const std::string html = Html({file, other});
  EXPECT_NE(html.find("<li class=\"loss\">not a PQDIF file</li>"),
            std::string::npos);
  // The first and the last match are the same, so there is no second meter cell. The one there
  // belongs to y.pqd, whose empty meter still gets a cell, while x.pqd has the wide blank cell.
  EXPECT_EQ(html.find("data-field=\"meter\""),
            html.rfind("data-field=\"meter\""));
  EXPECT_NE(html.find("<td data-field=\"path\">y.pqd</td>"), std::string::npos);
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
