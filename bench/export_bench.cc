// corvalt_export_bench: what the tool's exports and check cost on the
// hostile classes where the output is largest beside the file: processor
// time, output written per second of it, and peak memory, each run in a
// process of its own.
//
//   corvalt_export_bench [--values N] [--series N] [--records N]
//
// Many series sharing one series of N values (CSV and JSON export), and a
// file of N records (check, check --json, info --json). The outputs go to
// a temporary file, which is removed after each run.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testing/bounded_run.h"
#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"

namespace {

namespace tf = corvalt::testfile;

struct Options {
  int series = 2000;
  int64_t values = int64_t(1) << 17;
  int records = 1000000;
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--series") == 0) {
      options.series = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--values") == 0) {
      options.values = std::atoll(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--records") == 0) {
      options.records = std::atoi(argv[i + 1]);
    }
  }
  return options;
}

void Measure(const std::string& what, const std::string& file, size_t fileSize,
             std::vector<std::string> args) {
  tf::TempFile output("export-bench-output");
  for (std::string& a : args) {
    if (a == "FILE") a = file;
  }
  const int64_t bound = (int64_t(256) << 20) + 64 * int64_t(fileSize);
  const tf::BoundedRun run =
      tf::RunBounded(CORVALT_TOOL_PATH, args, output.path(), bound, 600);
  const double mb = double(run.outputBytes) / 1e6;
  std::printf("%-34s %10zu %10.1f %8.2f %8.2f %9.0f %8lld %8lld  %s\n",
              what.c_str(), fileSize, mb, run.cpuSeconds, 10.0 + mb / 100.0,
              run.cpuSeconds > 0 ? mb / run.cpuSeconds : 0,
              (long long)(run.peakBytes >> 20), (long long)(bound >> 20),
              run.exited && run.status <= 1 ? "" : "FAILED");
}

// Writes the class at path from a child of its own and returns the file's
// size (0 when it failed): a run's peak counts the memory of the process it
// was forked from, which building would grow.
size_t BuildInChild(tf::HostileKind kind, int count, int64_t bytes,
                    const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    _exit(tf::WriteBytes(path, tf::BuildHostile(kind, count, bytes)) ? 0 : 1);
  }
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return 0;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? size_t(st.st_size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  std::printf("%-34s %10s %10s %8s %8s %9s %8s %8s\n", "run", "file B",
              "out MB", "cpu s", "bound s", "MB/cpu s", "peak MiB",
              "bound MiB");
  tf::TempFile file("export-bench.pqd");
  const size_t shared =
      BuildInChild(tf::HostileKind::kSharedSeries, options.series,
                   options.values, file.path());
  if (shared == 0) return 1;
  const std::string sharedName =
      std::to_string(options.series) + " series sharing one: ";
  Measure(sharedName + "CSV", file.path(), shared, {"export", "FILE", "0"});
  Measure(sharedName + "JSON", file.path(), shared,
          {"export", "--format", "json", "FILE", "0"});
  const size_t records = BuildInChild(tf::HostileKind::kManyRecords,
                                      options.records, 0, file.path());
  if (records == 0) return 1;
  const std::string recordsName =
      std::to_string(options.records) + " records: ";
  Measure(recordsName + "check", file.path(), records, {"check", "FILE"});
  Measure(recordsName + "check --json", file.path(), records,
          {"check", "--json", "FILE"});
  Measure(recordsName + "info", file.path(), records, {"info", "FILE"});
  Measure(recordsName + "info --json", file.path(), records,
          {"info", "--json", "FILE"});
  return 0;
}
