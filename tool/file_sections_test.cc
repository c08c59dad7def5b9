// info, show, check and dump of several files: a section per file, one
// JSON array, the others going on past a file that fails, and check's
// status 1 when any file has a problem.
#include "tool/file_sections.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

// Runs the tool's commands on two small files built in SetUp, one of them cut short, and on the
// sample file, then checks headings, exit status and JSON shape. Most tests go through RunTool and
// look at the whole output. The last one calls RunForEachFile directly with lambdas, so that its
// exact bytes can be compared.
class SeveralFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), day_.path()));
    std::vector<uint8_t> bytes =
        testfile::Build(fixtures::DailyTrendFile(1)).bytes;
    bytes.resize(bytes.size() - 40);  // the last body cut short
    ASSERT_TRUE(testfile::WriteBytes(cut_.path(), bytes));
  }
  testfile::TempFile day_{"day.pqd"}, cut_{"cut.pqd"};
};

// The sections of a text output: each "==> FILE <==" heading and what
// follows it up to the next.
std::vector<std::string> Headings(const std::string& out) {
  std::vector<std::string> headings;
  for (const std::string& line : Lines(out)) {
    // rfind with position 0 can match only at the start of the line, so an arrow further along is
    // no heading.
    if (line.rfind("==> ", 0) == 0) headings.push_back(line);
  }
  return headings;
}

TEST_F(SeveralFiles, EachCommandPrintsASectionPerFile) {
  const std::vector<std::vector<std::string>> kCommands = {
      {"info"}, {"dump", "--record", "3"}, {"check"}};
  for (const std::vector<std::string>& command : kCommands) {
    std::vector<std::string> args = command;
    // The files go right after the command name and before its options: dump runs as "dump DAY
    // SAMPLE --record 3".
    args.insert(args.begin() + 1, {day_.path(), kSample});
    const RunResult run = RunTool(args);
    EXPECT_EQ(run.status, 0) << command[0] << ": " << run.err;
    EXPECT_EQ(Headings(run.out),
              (std::vector<std::string>{"==> " + day_.path() + " <==",
                                        "==> " + kSample + " <=="}))
        << command[0];
    // Each section is what the command prints of that file alone.
    const RunResult alone = RunTool({command[0], kSample});
    // The lone run gets the command name without its options, so dump would print more than record
    // 3 there and the two outputs would not match.
    if (command[0] != "dump") {
      EXPECT_NE(run.out.find("==> " + kSample + " <==\n" + alone.out),
                std::string::npos)
          << command[0];
    }
  }
  // show takes the observation number after the files, which the insertion above would put in the
  // wrong place, so it is run by itself.
  const RunResult show = RunTool({"show", day_.path(), kSample, "0"});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(Headings(show.out).size(), 2u);
  EXPECT_NE(show.out.find("\"Basic Trend\""), std::string::npos) << show.out;
}

TEST_F(SeveralFiles, CheckExitsOneWhenAnyFileHasAProblem) {
  // The cut file stands in the middle: the third heading shows that the run went on past it, and
  // status 1 that the good file after it did not reset the status.
  const RunResult run = RunTool({"check", day_.path(), cut_.path(), kSample});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Headings(run.out).size(), 3u);
  EXPECT_NE(run.out.find("no problems found"), std::string::npos);
  EXPECT_NE(run.out.find("problem: record 3"), std::string::npos) << run.out;
}

TEST_F(SeveralFiles, JsonIsOneArrayOfTheFilesDocuments) {
  for (const char* command : {"info", "check"}) {
    // Either says the cut file lost data with status 1.
    const RunResult run =
        RunTool({command, "--json", day_.path(), cut_.path()});
    EXPECT_EQ(run.status, 1) << run.err;
    // parse throws on malformed text, so this also checks the brackets and the comma between the
    // two documents.
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    ASSERT_TRUE(doc.is_array()) << run.out;
    ASSERT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc.at(0).at("file"), day_.path());
    EXPECT_EQ(doc.at(1).at("file"), cut_.path());
  }
  const RunResult show = RunTool({"show", "--json", day_.path(), kSample, "0"});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(nlohmann::json::parse(show.out).size(), 2u);
}

TEST_F(SeveralFiles, AFileThatFailsIsNamedAndTheOthersGoOn) {
  const std::string missing = "/nonexistent-dir/x.pqd";
  const RunResult run = RunTool({"info", missing, day_.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "corvalt: " + missing +
                         ": cannot open: No such file or directory\n");
  // A text heading is written before the file is opened, so the missing file has one even though
  // its section is empty.
  EXPECT_EQ(Headings(run.out),
            (std::vector<std::string>{"==> " + missing + " <==",
                                      "==> " + day_.path() + " <=="}));
  const RunResult json = RunTool({"info", "--json", missing, day_.path()});
  EXPECT_EQ(json.status, 1);
  // In JSON the failed file leaves an empty section, which is skipped with its comma: one element
  // for two files.
  EXPECT_EQ(nlohmann::json::parse(json.out).size(), 1u) << json.out;
  // An observation number that no file has is a usage error of them all.
  const RunResult show = RunTool({"show", day_.path(), kSample, "7"});
  // A usage error is not turned into a per-file failure with status 1; it ends the command with
  // status 2.
  EXPECT_EQ(show.status, 2) << show.err;
  const RunResult bare = RunTool({"show", day_.path()});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.err,
            "corvalt: show needs FILE and OBS (see corvalt show --help)\n");
}

TEST(RunForEachFile, OneFileIsWrittenAsTheCommandWritesIt) {
  std::ostringstream out;
  // JSON is asked for, yet a single file gets no brackets or indentation, and its status 1 comes
  // back unchanged.
  const int status = RunForEachFile(
      {"a"}, true, out, [](const std::string& file, std::ostream& o) {
        o << "{\"file\": \"" << file << "\"}\n";
        return 1;
      });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), "{\"file\": \"a\"}\n");
  std::ostringstream several;
  RunForEachFile({"a", "b"}, true, several,
                 [](const std::string& file, std::ostream& o) {
                   // "b" throws before it writes anything, so the array closes after "a" with no
                   // comma left over.
                   if (file == "b") throw ToolError("broken");
                   o << "{\n  \"file\": \"" << file << "\"\n}\n";
                   return 0;
                 });
  // The document's last newline is dropped and each inner one is followed by two spaces, so the
  // key moves from two spaces of indentation to four.
  EXPECT_EQ(several.str(), "[\n  {\n    \"file\": \"a\"\n  }\n]\n");
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
