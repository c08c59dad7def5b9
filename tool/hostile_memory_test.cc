// The tool and the Python package reading bombs at the file's allowance:
// one body of tiny collections, one of scalars, two of half as many, each
// from a file of some 160 KB. What each process's peak of resident memory
// rises above the same program reading the small sample stays within 256
// MiB plus 64 times the file's size, as through the C interface.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "storage/read_budget.h"
#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"
#include "testing/resource_meter.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

namespace tf = testfile;

// The peak resident memory of program run with args, in bytes; -1 when it
// did not run to an exit. Its output goes nowhere.
int64_t PeakOf(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {}) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // What this process buffered must not be written again by the child.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    for (const std::string& e : environment)
      putenv(const_cast<char*>(e.c_str()));
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr) {
      _exit(127);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) == 127) {
    return -1;
  }
  return int64_t(usage.ru_maxrss) * 1024;
}

int64_t MemoryBound(size_t fileSize) {
  return (int64_t(256) << 20) + 64 * int64_t(fileSize);
}

struct Bomb {
  tf::HostileKind kind;
  const char* what;
  int count;
  int64_t bytes;
};

const Bomb kBombs[] = {
    {tf::HostileKind::kSharedBody, "one body of 64 MiB of tiny collections", 1,
     kMinInflatedBytes - 64},
    {tf::HostileKind::kInflatingBodies, "one body of 64 MiB of scalars", 1,
     kMinInflatedBytes - 64},
    {tf::HostileKind::kInflatingBodies, "two bodies of 32 MiB of scalars", 2,
     kMinInflatedBytes / 2 - 64},
};

// Every program that reads a whole file, with the arguments for a path.
struct Reader {
  const char* name;
  std::string program;
  std::vector<std::string> before;  // arguments before the path
  std::vector<std::string> environment;
};

std::vector<Reader> Readers(const std::string& outputDir) {
  std::vector<Reader> readers = {
      {"export", CORVALT_TOOL_PATH, {"export", "-o", outputDir}, {}},
      {"check", CORVALT_TOOL_PATH, {"check"}, {}},
  };
#ifdef CORVALT_PYTHON_DIR
  readers.push_back({"python",
                     "/usr/bin/python3",
                     {"-c",
                      "import sys, corvalt\n"
                      "with corvalt.open(sys.argv[1]) as f:\n"
                      "    for o in f.observations:\n"
                      "        for c in o.channels:\n"
                      "            for s in c.series:\n"
                      "                try:\n"
                      "                    s.values()\n"
                      "                except corvalt.CorvaltError:\n"
                      "                    pass\n"},
                     {"PYTHONPATH=" + std::string(CORVALT_PYTHON_DIR),
                      "PYTHONDONTWRITEBYTECODE=1"}});
#endif
  return readers;
}

TEST(HostileMemory, ToolAndPythonStayWithinTheBoundOnBombsAtTheAllowance) {
  tf::TempFile dir("bomb-exports");
  ASSERT_EQ(system(("mkdir -p " + ShellQuote(dir.path())).c_str()), 0);
  for (const Reader& reader : Readers(dir.path())) {
    std::vector<std::string> sampleArgs = reader.before;
    sampleArgs.push_back(kSample);
    const int64_t base = PeakOf(reader.program, sampleArgs, reader.environment);
    ASSERT_GT(base, 0) << reader.name;
    for (const Bomb& bomb : kBombs) {
      tf::TempFile file("bomb.pqd");
      const std::vector<uint8_t> bytes =
          tf::BuildHostile(bomb.kind, bomb.count, bomb.bytes);
      ASSERT_TRUE(tf::WriteBytes(file.path(), bytes));
      std::vector<std::string> args = reader.before;
      args.push_back(file.path());
      const int64_t peak = PeakOf(reader.program, args, reader.environment);
      ASSERT_GT(peak, 0) << reader.name << ": " << bomb.what;
      std::printf("%s, %s: file %zu bytes, rise %lld KB\n", reader.name,
                  bomb.what, bytes.size(), (long long)((peak - base) >> 10));
      // A sanitizer's allocator holds freed memory back: its peaks say
      // nothing of the reader's.
      if (tf::kPlainAllocator) {
        EXPECT_LE(peak - base, MemoryBound(bytes.size()))
            << reader.name << ": " << bomb.what;
      }
    }
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
