// Every command of the tool that reads a file (info, show, export in each
// format, check, events, summary, report) on every hostile input class, at a
// scale the CI affords, under an address-space limit at the bound of a full
// read:
// 256 MiB plus 64 times the file's size. Each run ends by itself (status 0,
// or 1 for what the file lost), stays within the bound in peak memory and
// within 10 s of processor time plus 1 s per 100 MB written, and twice the
// input costs at most 2.5 times the instructions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testing/bounded_run.h"
#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"
#include "testing/resource_meter.h"
#include "testing/tool_fixtures.h"

namespace corvalt {
namespace tool {
namespace {

namespace tf = testfile;
using tf::HostileKind;

const char* ClassName(HostileKind kind) {
  for (const tf::HostileClass& c : tf::HostileClasses()) {
    if (c.kind == kind) return c.name;
  }
  return "?";
}

int64_t MemoryBound(size_t fileSize) {
  return (int64_t(256) << 20) + 64 * int64_t(fileSize);
}

// Every command with FILE standing for the file and CT for a COMTRADE
// output name.
const std::vector<std::vector<std::string>> kCommands = {
    {"info", "FILE"},
    {"info", "--json", "FILE"},
    {"show", "FILE", "0"},
    {"export", "FILE", "0"},
    {"export", "--format", "json", "FILE", "0"},
    {"export", "--format", "comtrade", "-o", "CT", "FILE", "0"},
    {"export", "--timeline", "FILE"},
    {"check", "FILE"},
    {"check", "--json", "FILE"},
    {"events", "FILE"},
    {"summary", "--nominal", "230", "FILE"},
    {"report", "--nominal", "230", "FILE"},
};

std::vector<std::string> Filled(const std::vector<std::string>& command,
                                const std::string& file,
                                const std::string& comtrade) {
  std::vector<std::string> args;
  for (const std::string& a : command) {
    args.push_back(a == "FILE" ? file : a == "CT" ? comtrade : a);
  }
  return args;
}

std::string Joined(const std::vector<std::string>& command) {
  std::string text;
  for (const std::string& a : command) text += (text.empty() ? "" : " ") + a;
  return text;
}

TEST(BoundedFrontEnds, EveryCommandStaysWithinTheBoundOnEveryClass) {
  if (!tf::kPlainAllocator) {
    GTEST_SKIP() << "the sanitizers reserve more address space than the bound";
  }
  tf::TempFile file("hostile.pqd");
  tf::TempFile output("output");
  tf::TempFile comtrade("comtrade");
  for (const tf::HostileScale& scale : tf::FrontEndScales()) {
    std::vector<int64_t> instructions[2] = {
        std::vector<int64_t>(kCommands.size()),
        std::vector<int64_t>(kCommands.size())};
    for (int twice = 0; twice < 2; ++twice) {
      const std::vector<uint8_t> bytes =
          tf::BuildHostile(scale.kind, scale.count << twice, scale.bytes);
      ASSERT_TRUE(tf::WriteBytes(file.path(), bytes));
      const int64_t bound = MemoryBound(bytes.size());
      for (size_t k = 0; k < kCommands.size(); ++k) {
        const std::string what = std::string(ClassName(scale.kind)) +
                                 (twice ? " (twice) " : " ") +
                                 Joined(kCommands[k]);
        const tf::BoundedRun run =
            tf::RunBounded(CORVALT_TOOL_PATH,
                           Filled(kCommands[k], file.path(), comtrade.path()),
                           output.path(), bound);
        std::printf("%s: %zu bytes, peak %lld KB, %.2f s, %lld bytes out\n",
                    what.c_str(), bytes.size(),
                    (long long)(run.peakBytes >> 10), run.cpuSeconds,
                    (long long)run.outputBytes);
        EXPECT_TRUE(run.exited && (run.status == 0 || run.status == 1))
            << what << ": status " << run.status << " " << run.err;
        EXPECT_LE(run.peakBytes, bound) << what;
        EXPECT_LE(run.cpuSeconds, 10.0 + double(run.outputBytes) / 100e6)
            << what;
        instructions[twice][k] = run.instructions;
      }
    }
    for (size_t k = 0; k < kCommands.size(); ++k) {
      if (instructions[0][k] <= 0 || instructions[1][k] <= 0) continue;
      // Twice the input does at most a little more than twice the work.
      EXPECT_LE(double(instructions[1][k]), 2.5 * double(instructions[0][k]))
          << ClassName(scale.kind) << " " << Joined(kCommands[k]);
    }
  }
}

// The timeline of many files writes its rows as it makes them: four times
// the files, and four times the output, cost the memory of one file's
// observation read at a time, not of every value.
TEST(BoundedFrontEnds, TimelineMemoryDoesNotGrowWithItsOutput) {
  if (!tf::kPlainAllocator) {
    GTEST_SKIP() << "the sanitizers' allocator keeps what was freed";
  }
  constexpr int kFiles = 6;
  constexpr int kValues = 40000;  // per channel and value type of a file
  std::vector<std::unique_ptr<tf::TempFile>> files;
  for (int f = 0; f < 4 * kFiles; ++f) {
    files.push_back(
        std::make_unique<tf::TempFile>("day" + std::to_string(f) + ".pqd"));
    const std::vector<tf::Record> observation = {fixtures::TrendObservation(
        uint32_t(f), 0, fixtures::TrendTimes(0, kValues, 1), f)};
    tf::FileLayout layout = fixtures::TrendFile(observation);
    layout.container = tf::Container{};  // stored, as deflating is slow
    ASSERT_TRUE(tf::WriteFile(layout, files.back()->path()));
  }
  tf::TempFile output("timeline.csv");
  // glibc's threshold for mapping large blocks slides up as they are
  // freed, after which each observation's blocks come from the heap and
  // its fragments add a few blocks' worth, more or less by chance: fixed,
  // the peak tells what the program holds.
  setenv("MALLOC_MMAP_THRESHOLD_", "131072", 1);
  int64_t peak[2] = {0, 0};
  int64_t written[2] = {0, 0};
  for (int round = 0; round < 2; ++round) {
    std::vector<std::string> args = {"export", "--timeline", "-j", "1"};
    for (int f = 0; f < (round == 0 ? kFiles : 4 * kFiles); ++f) {
      args.push_back(files[size_t(f)]->path());
    }
    const tf::BoundedRun run = tf::RunBounded(CORVALT_TOOL_PATH, args,
                                              output.path(), int64_t(4) << 30);
    ASSERT_TRUE(run.exited && run.status == 0) << run.status << " " << run.err;
    peak[round] = run.peakBytes;
    written[round] = run.outputBytes;
    std::printf("timeline of %zu files: %lld bytes out, peak %lld KB\n",
                args.size() - 4, (long long)run.outputBytes,
                (long long)(run.peakBytes >> 10));
  }
  unsetenv("MALLOC_MMAP_THRESHOLD_");
  EXPECT_GT(written[1], 3 * written[0]);
  // Every value held would cost 24 bytes a cell, 17 MB more here.
  EXPECT_LE(peak[1], peak[0] + (int64_t(2) << 20));
}

// The JSON report of check is spooled as the check goes, not built whole:
// four times the records cost it no more memory than they cost the text
// report, whose lines are one per record too.
TEST(BoundedFrontEnds, CheckJsonMemoryDoesNotGrowWithTheRecords) {
  if (!tf::kPlainAllocator) {
    GTEST_SKIP() << "the sanitizers' allocators keep freed memory";
  }
  // The files are built by a child of its own: a run's peak counts the
  // memory of the test process it was forked from, which stays small.
  const int kRecords = 20000;
  tf::TempFile files[2] = {tf::TempFile("records.pqd"),
                           tf::TempFile("more-records.pqd")};
  const pid_t builder = fork();
  ASSERT_GE(builder, 0);
  if (builder == 0) {
    bool written = true;
    for (int scale = 0; scale < 2; ++scale) {
      written &= tf::WriteBytes(files[scale].path(),
                                tf::BuildHostile(HostileKind::kManyRecords,
                                                 kRecords << (2 * scale), 0));
    }
    _exit(written ? 0 : 1);
  }
  int built = -1;
  ASSERT_EQ(waitpid(builder, &built, 0), builder);
  ASSERT_TRUE(WIFEXITED(built) && WEXITSTATUS(built) == 0);
  int64_t sizes[2] = {0, 0};
  for (int scale = 0; scale < 2; ++scale) {
    struct stat st {};
    ASSERT_EQ(stat(files[scale].path().c_str(), &st), 0);
    sizes[scale] = int64_t(st.st_size);
  }
  tf::TempFile output("output");
  int64_t growth[2] = {0, 0};  // text, JSON
  for (int json = 0; json < 2; ++json) {
    int64_t peak[2] = {0, 0};
    for (int scale = 0; scale < 2; ++scale) {
      std::vector<std::string> args = {"check", files[scale].path()};
      if (json) args.insert(args.begin() + 1, "--json");
      const tf::BoundedRun run =
          tf::RunBounded(CORVALT_TOOL_PATH, args, output.path(),
                         MemoryBound(size_t(sizes[scale])));
      ASSERT_TRUE(run.exited && run.status == 0) << run.err;
      ASSERT_GT(run.outputBytes, int64_t(kRecords) << (2 * scale));
      peak[scale] = run.peakBytes;
    }
    growth[json] = peak[1] - peak[0];
  }
  std::printf("growth for %d more records: text %lld KB, JSON %lld KB\n",
              3 * kRecords, (long long)(growth[0] >> 10),
              (long long)(growth[1] >> 10));
  EXPECT_LE(growth[1], growth[0] + (int64_t(8) << 20));
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
