// The documented checked C host (examples/checked_host.c): nothing of the
// library on standard output, every series named, a memory image read as
// the file, the reason of a failed open and the loss of a cut file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

RunResult RunHost(const std::vector<std::string>& args) {
  return RunProgram(CORVALT_CHECKED_HOST_PATH, args);
}

// Every channel line names its phase and quantity type, every series line
// its units and value type; how many series lines there are.
int NamedSeries(const std::string& out) {
  // The name is matched greedily between the first and the last quote, so a channel name with a
  // quote in it still fits. The prefixes ask for a symbolic name: a bare number in place of
  // ID_PHASE_AN fails.
  const std::regex channel(R"(  channel \d+ ".*": ID_PHASE_\w+ ID_QT_\w+)");
  // A series ends in a count, such as "384 values", or in "no values" with its channel, its series
  // and a reason in brackets. Both forms pass.
  const std::regex series(
      R"(    series \d+: ID_QU_\w+ ID_SERIES_VALUE_TYPE_\w+, )"
      R"((\d+ values|no values \(channel \d+ series \d+: .*\)))");
  int count = 0;
  for (const std::string& line : Lines(out)) {
    // rfind with position 0 is a starts-with test. A series line has four leading spaces, so its
    // third character is a space and it cannot pass for a channel line.
    if (line.rfind("  channel ", 0) == 0) {
      EXPECT_TRUE(std::regex_match(line, channel)) << line;
    } else if (line.rfind("    series ", 0) == 0) {
      EXPECT_TRUE(std::regex_match(line, series)) << line;
      // Counted even when the pattern failed, so that one malformed line does not also show up as
      // a wrong count in the caller.
      ++count;
    }
  }
  return count;
}

TEST(CheckedHost, PrintsOnlyItsOwnDataAndNamesEverySeries) {
  const RunResult run = RunHost({kSample});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find("ReadHeaders"), std::string::npos) << run.out;
  // The version line has to be the very first output; anything printed ahead of it fails here.
  EXPECT_EQ(run.out.rfind("corvalt 1.1.0\n", 0), 0u) << run.out;
  EXPECT_TRUE(
      HasLine(run.out, "  channel 0 \"Va\": ID_PHASE_AN ID_QT_WAVEFORM"))
      << run.out;
  EXPECT_TRUE(HasLine(run.out,
                      "    series 1: ID_QU_AMPS ID_SERIES_VALUE_TYPE_VAL, 384 "
                      "values"))
      << run.out;
  // The total over the whole sample, so a changed sample file needs a new number here.
  EXPECT_EQ(NamedSeries(run.out), 24);
}

TEST(CheckedHost, ReadsAMemoryImageAsTheFile) {
  const RunResult file = RunHost({kSample});
  const RunResult image = RunHost({"-m", kSample});
  EXPECT_EQ(image.status, 0) << image.err;
  // The two runs are compared with each other and not with a fixed text, so this holds for
  // whatever the sample contains.
  EXPECT_EQ(image.out, file.out);
}

TEST(CheckedHost, SaysWhyAFileDidNotOpen) {
  const RunResult run = RunHost({"/nonexistent/file.pqd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "cannot read /nonexistent/file.pqd: cannot open: No such file or "
            "directory\n");
}

TEST(CheckedHost, WarnsThatACutFileReadIncomplete) {
  std::string bytes = ReadWholeFile(kSample);
  // size() is unsigned: with fewer than 8 bytes the subtraction below would wrap round and ask
  // resize for a huge length.
  ASSERT_GT(bytes.size(), 8u);
  bytes.resize(bytes.size() - 8);
  testfile::TempFile cut("cut.pqd");
  ASSERT_TRUE(testfile::WriteBytes(
      cut.path(), std::vector<uint8_t>(bytes.begin(), bytes.end())));
  for (const char* mode : {"", "-m"}) {
    std::vector<std::string> args = {cut.path()};
    // An empty mode means no option at all. Passing it on would hand the host an empty argument in
    // front of the file name.
    if (*mode != '\0') args.insert(args.begin(), mode);
    const RunResult run = RunHost(args);
    EXPECT_EQ(run.status, 1) << mode;
    EXPECT_EQ(run.out.find("ReadHeaders"), std::string::npos);
    // The comparison stops at the opening bracket, which leaves the byte counts free to change
    // with the sample.
    EXPECT_EQ(
        run.err.rfind(cut.path() + ": incomplete: record 4: the body runs past "
                                   "the end of the file (",
                      0),
        0u)
        << run.err;
  }
}

// The C interface's page shows parts of the host as they are in examples/,
// and what it prints for a cut copy of the sample.
TEST(CheckedHost, TheDocsShowItAsItIs) {
  const std::string page =
      ReadWholeFile(std::string(CORVALT_SOURCE_DIR) + "/docs/c-interface.md");
  const std::string host = ReadWholeFile(std::string(CORVALT_SOURCE_DIR) +
                                         "/examples/checked_host.c");
  // The newline in front ties the match to a heading at the start of a line, not to a mention of
  // it in running text.
  const size_t start = page.find("\n## A host that checks what it read\n");
  ASSERT_NE(start, std::string::npos);
  // The section ends at the next heading of the same level. If it is the last one, find gives
  // npos, the length stays larger than what is left, and substr stops at the end of the page.
  const std::string section =
      page.substr(start, page.find("\n## ", start + 1) - start);
  int blocks = 0;
  for (size_t at = section.find("```c\n"); at != std::string::npos;
       at = section.find("```c\n", at + 1)) {
    // 5 is the length of the opening fence with its "c" and newline. The block then runs up to the
    // closing fence and keeps its last newline, so its final line must be a whole line of the host
    // too.
    const size_t begin = at + 5;
    const std::string block =
        section.substr(begin, section.find("```", begin) - begin);
    EXPECT_NE(host.find(block), std::string::npos) << block;
    ++blocks;
  }
  EXPECT_EQ(blocks, 2);
  // The sample's output as shown, up to its "...".
  const size_t shown = section.find("```\ncorvalt 1.1.0\n");
  ASSERT_NE(shown, std::string::npos);
  const std::string sample = RunHost({kSample}).out;
  // Both 4s stand for the bare fence and its newline. With the fence at 100 and the dots at 160,
  // the text starts at 104 and is 56 characters long.
  for (const std::string& line : Lines(
           section.substr(shown + 4, section.find("...", shown) - shown - 4))) {
    EXPECT_TRUE(HasLine(sample, line)) << line;
  }

  std::string bytes = ReadWholeFile(kSample);
  bytes.resize(bytes.size() - 8);
  testfile::TempFile dir("checked-host");
  // Only the path of the TempFile is used: mkdir needs a name at which nothing exists yet.
  ASSERT_EQ(::mkdir(dir.path().c_str(), 0700), 0);
  const std::string cut = dir.path() + "/cut.pqd";
  ASSERT_TRUE(testfile::WriteBytes(
      cut, std::vector<uint8_t>(bytes.begin(), bytes.end())));
  // The cd lets the host be given the bare name cut.pqd, so its message holds no temporary path
  // and can equal the page's text. The order of the redirections matters: standard error goes to
  // the captured output first, then standard output is dropped. The semicolon runs the second
  // command although the first one fails.
  const RunResult run =
      RunProgram("/bin/sh", {"-c", "cd " + ShellQuote(dir.path()) + " && " +
                                       ShellQuote(CORVALT_CHECKED_HOST_PATH) +
                                       " cut.pqd 2>&1 >/dev/null; " +
                                       ShellQuote(CORVALT_CHECKED_HOST_PATH) +
                                       " missing.pqd 2>&1"});
  // The file goes first, since rmdir takes only an empty directory. Both go before the assertions,
  // so a failed one leaves nothing behind.
  std::remove(cut.c_str());
  ::rmdir(dir.path().c_str());
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  // The fences on both sides require the warning to be the whole block, not a part of a longer
  // one.
  EXPECT_NE(section.find("```\n" + lines[0] + "\n```"), std::string::npos)
      << lines[0];
  // The page wraps this sentence after "cannot", so the pattern carries the line break; rewrapping
  // that paragraph breaks the test.
  EXPECT_NE(section.find("\"cannot read missing.pqd: cannot\nopen: No such "
                         "file or directory\""),
            std::string::npos);
  EXPECT_EQ(lines[1],
            "cannot read missing.pqd: cannot open: No such file or directory");
}

TEST(CheckedHost, NamesEverySeriesOfTheRealRecording) {
  if (!std::ifstream(kRecording).good()) {
    GTEST_SKIP() << kRecording << " is not present";
  }
  const RunResult run = RunHost({kRecording});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "41 records"));
  EXPECT_GT(NamedSeries(run.out), 100);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
