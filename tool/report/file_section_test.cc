// Tests of a file's section of the report page.
#include "tool/report/file_section.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalt {
namespace tool {
namespace report {
namespace {

std::string Html(const FileSection& file) {
  std::ostringstream out;
  WriteFileSection(file, out);
  return out.str();
}

TEST(WriteFileSection, NamesMeterPeriodAndACompleteRead) {
  FileSection file;
  file.path = "day <1>.pqd";
  file.meter = "Feeder 7";
  file.vendor = "ID_VENDOR_PML";
  file.from = "2022-09-21T00:00:00.000000";
  file.to = "2022-09-21T23:50:00.000000";
  file.observations = 38;
  const std::string html = Html(file);
  EXPECT_NE(html.find("data-damaged=\"false\""), std::string::npos);
  EXPECT_NE(html.find("day &lt;1&gt;.pqd"), std::string::npos);
  EXPECT_NE(html.find("<dd>Feeder 7</dd>"), std::string::npos);
  EXPECT_NE(html.find("<dd>ID_VENDOR_PML</dd>"), std::string::npos);
  EXPECT_NE(html.find("<dd>2022-09-21T23:50:00.000000</dd>"),
            std::string::npos);
  EXPECT_NE(html.find("<dd>38</dd>"), std::string::npos);
  EXPECT_NE(html.find("integrity complete"), std::string::npos);
  EXPECT_EQ(html.find("class=\"loss\""), std::string::npos);
}

TEST(WriteFileSection, ListsEveryLossAsTheWarningNamesIt) {
  FileSection file;
  file.path = "cut.pqd";
  file.losses = {"record 4: the body runs past the end of the file",
                 "1 series refused"};
  const std::string html = Html(file);
  EXPECT_NE(html.find("data-damaged=\"true\""), std::string::npos);
  EXPECT_NE(html.find("<li class=\"loss\">record 4: the body runs past the "
                      "end of the file</li>"),
            std::string::npos);
  EXPECT_NE(html.find("<li class=\"loss\">1 series refused</li>"),
            std::string::npos);
}

TEST(WriteFileSection, AFileThatCannotBeReadSaysWhy) {
  FileSection file;
  file.path = "x.pqd";
  file.failure = "not a PQDIF file";
  const std::string html = Html(file);
  EXPECT_NE(html.find("<li class=\"loss\">not a PQDIF file</li>"),
            std::string::npos);
  EXPECT_EQ(html.find("<dl"), std::string::npos);
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
