// The bundled sample: its generator writes exactly the committed file, and
// the C host example runs on it as the docs show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Runs the sample generator and the C host example as separate programs and checks their exit
// status, their output and the files they write. The sample must match the generator's output, and
// the documentation must match the example's source and what it prints. These tests therefore tie
// several files together: changing the generator, the sample, the example or its quoted output
// means updating the others.
TEST(Sample, GeneratorWritesTheCommittedFileByteForByte) {
  testfile::TempFile regenerated("sample.pqd");
  const RunResult run =
      RunProgram(CORVALT_MAKE_SAMPLE_PATH, {regenerated.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string committed = ReadWholeFile(kSample);
  // Without this check two empty files would compare equal and the test would pass.
  ASSERT_FALSE(committed.empty()) << kSample << " is missing";
  // Compared inside EXPECT_TRUE so that a mismatch does not print both binary files, as EXPECT_EQ
  // would.
  EXPECT_TRUE(ReadWholeFile(regenerated.path()) == committed)
      << "examples/sample.pqd differs from what make_sample writes";
}

TEST(Sample, GeneratorReportsAnUnwritablePath) {
  const RunResult run =
      RunProgram(CORVALT_MAKE_SAMPLE_PATH, {"/nonexistent-dir/sample.pqd"});
  // The failure must show in the exit status and name the path on standard error.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write /nonexistent-dir/sample.pqd"),
            std::string::npos);
}

TEST(HostExample, WalksTheSampleAndReadsItsSeries) {
  const RunResult run = RunProgram(CORVALT_HOST_EXAMPLE_PATH, {kSample});
  // Stops here on a failed run and shows its error text, since the output checks below would say
  // little then.
  ASSERT_EQ(run.status, 0) << run.err;
  // pqdif_open prints the walk's trace on standard output.
  EXPECT_TRUE(HasLine(run.out, "ReadHeaders 399 ")) << run.out;
  EXPECT_TRUE(HasLine(run.out, "5 records")) << run.out;
  EXPECT_TRUE(HasLine(run.out,
                      "record 3: tagRecObservation "
                      "(8973861a-f1c3-11cf-9d89-0080c72e70a3)"))
      << run.out;
  EXPECT_NE(run.out.find("observation \"Voltage sag on phase A\": start "
                         "45365.393670 days, 6 channels"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("channel 0 \"Va\": 2 series"), std::string::npos);
  EXPECT_NE(run.out.find("384 values: 0 0.00015625 0.0003125 0.00046875 ..."),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("observation \"RMS voltage, 1 minute\""),
            std::string::npos);
}

// The C interface's page shows the whole host as it is in examples/, and
// the README's tour shows lines it prints.
TEST(HostExample, TheDocsShowItAsItIs) {
  const std::string source = std::string(CORVALT_SOURCE_DIR);
  const std::string host = ReadWholeFile(source + "/examples/host_example.c");
  const std::string page = ReadWholeFile(source + "/docs/c-interface.md");
  const size_t begin = page.find("```c\n") + 5;
  // If the fence is not found, npos + 5 wraps round to 4, so the comparison is with that same sum.
  // A real match gives at least 5.
  ASSERT_NE(begin, std::string::npos + 5);
  const std::string shown = page.substr(begin, page.find("```", begin) - begin);
  ASSERT_NE(shown.find("int main("), std::string::npos);
  EXPECT_EQ(host.substr(host.find("*/\n") + 3), shown);

  const std::string readme = ReadWholeFile(source + "/README.md");
  const std::string command = "./host_example examples/sample.pqd | grep ";
  const size_t ran = readme.find(command);
  ASSERT_NE(ran, std::string::npos);
  // The inner search finds the fence that closes the command's block, the outer one the fence that
  // opens the output. That fence must be bare: with a language name after it, it would not match.
  const size_t output = readme.find("```\n", readme.find("```\n", ran) + 4);
  ASSERT_NE(output, std::string::npos);
  const std::vector<std::string> lines = Lines(
      readme.substr(output + 4, readme.find("```", output + 4) - output - 4));
  // Keeps the loop below from passing on an empty or nearly empty block.
  ASSERT_GE(lines.size(), 3u);
  const RunResult run = RunProgram(CORVALT_HOST_EXAMPLE_PATH, {kSample});
  // The grep of the quoted command is not run; the quoted lines are looked up in the example's
  // full output.
  for (const std::string& line : lines) {
    EXPECT_TRUE(HasLine(run.out, line)) << line;
  }
}

TEST(HostExample, FailsOnAMissingFile) {
  const RunResult run =
      RunProgram(CORVALT_HOST_EXAMPLE_PATH, {"/nonexistent/file.pqd"});
  EXPECT_EQ(run.status, 1);
  // A file that cannot be opened is reported with the same words as one not read to its end.
  EXPECT_NE(run.err.find("not read to the end"), std::string::npos);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
