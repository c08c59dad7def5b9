// corvalt_bench: measures the library against the baseline on every case,
// each run in a process of its own, and prints medians and ratios.
//
//   corvalt_bench [--data DIR] [--reps N] [--case NAME]... [--verify]
//
// The generated inputs are written into DIR (/tmp/corvalt-bench) when not
// there yet. --verify prints, instead of timings, a hash of every value the
// library returns per case, so that a change of the read path can be shown
// to leave every result as it was. The driver runs itself as
// `--child MODE PATH` for each measured run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/baseline_reader.h"
#include "bench/bench_cases.h"
#include "bench/child_process.h"
#include "bench/library_reader.h"
#include "bench/read_figures.h"

namespace corvalt {
namespace bench {
namespace {

struct Options {
  std::string dataDir = "/tmp/corvalt-bench";
  int reps = 5;
  std::vector<std::string> cases;
  bool verify = false;
};

std::string SelfPath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = 0;
  return path;
}

int ChildMain(const std::string& mode, const std::string& path) {
  const int out = DivertStdout();
  ReadFigures f;
  if (mode == "library") f = ReadWithLibrary(path, LibraryRun::kTimed);
  if (mode == "verify") f = ReadWithLibrary(path, LibraryRun::kVerify);
  if (mode == "open") f = ReadWithLibrary(path, LibraryRun::kOpenOnly);
  if (mode == "baseline") f = ReadWithBaseline(path);
  const std::string line = FormatFigures(f);
  return write(out, line.data(), line.size()) == ssize_t(line.size()) ? 0 : 1;
}

bool Measure(const std::string& mode, const std::string& path, ReadFigures* f) {
  std::string output;
  int64_t peak = 0;
  int rc = RunChild(SelfPath(), {"--child", mode, path}, &output, &peak);
  if (rc != 0 || !ParseFigures(output, f)) return false;
  f->peakKilobytes = peak;
  return f->ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of each figure over the runs; counts are the same in every
// run and come from the first.
ReadFigures Medians(const std::vector<ReadFigures>& runs) {
  ReadFigures m = runs.front();
  auto med = [&](std::function<double(const ReadFigures&)> get) {
    std::vector<double> v;
    for (const ReadFigures& r : runs) v.push_back(get(r));
    return Median(v);
  };
  m.openSeconds = med([](const ReadFigures& r) { return r.openSeconds; });
  m.readSeconds = med([](const ReadFigures& r) { return r.readSeconds; });
  m.closeSeconds = med([](const ReadFigures& r) { return r.closeSeconds; });
  m.peakKilobytes = int64_t(
      med([](const ReadFigures& r) { return double(r.peakKilobytes); }));
  return m;
}

double Ms(double s) { return s * 1e3; }
double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }
double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

int64_t FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

void PrintRow(const char* side, const ReadFigures& f) {
  const double total = f.openSeconds + f.readSeconds;
  std::printf("  %-9s %10.2f %11.2f %11.2f %10.1f %9.1f %9.1f\n", side,
              Ms(f.openSeconds), Ms(f.readSeconds), Ms(total),
              f.values / f.readSeconds / 1e6, Mb(f.peakKilobytes * 1024.0),
              Ms(f.closeSeconds));
}

struct CaseResult {
  BenchCase c;
  ReadFigures library;
  ReadFigures baseline;
};

void PrintCase(const CaseResult& r, int64_t fileBytes) {
  const ReadFigures& l = r.library;
  const ReadFigures& b = r.baseline;
  std::printf(
      "\n%s: %s\n  file %.1f MB, %lld records, %lld observations; "
      "library returns %lld values, baseline converts %lld\n",
      r.c.name.c_str(), r.c.description.c_str(), Mb(double(fileBytes)),
      (long long)l.records, (long long)l.observations, (long long)l.values,
      (long long)b.values);
  std::printf("  %-9s %10s %11s %11s %10s %9s %9s\n", "", "open ms", "read ms",
              "total ms", "Mvalues/s", "peak MB", "close ms");
  PrintRow("library", l);
  PrintRow("baseline", b);
  std::printf(
      "  %-9s %10.2f %11.2f %11.2f\n", "ratio",
      Ratio(l.openSeconds, b.openSeconds), Ratio(l.readSeconds, b.readSeconds),
      Ratio(l.openSeconds + l.readSeconds, b.openSeconds + b.readSeconds));
  const double reference = double(b.decodedBodyBytes + l.largestArrayBytes);
  const double grown = (l.peakKilobytes - l.startKilobytes) * 1024.0;
  std::printf(
      "  memory: library peak %.1f MB, %.1f MB above the %.1f MB "
      "of the program; decoded bodies %.1f MB + largest array "
      "%.2f MB = %.1f MB; ratio %.2f\n",
      Mb(l.peakKilobytes * 1024.0), Mb(grown), Mb(l.startKilobytes * 1024.0),
      Mb(double(b.decodedBodyBytes)), Mb(double(l.largestArrayBytes)),
      Mb(reference), Ratio(grown, reference));
  std::printf(
      "  open reads: library %lld bytes in %lld calls, baseline "
      "%lld bytes in %lld calls\n",
      (long long)l.openBytesRead, (long long)l.openReadCalls,
      (long long)b.openBytesRead, (long long)b.openReadCalls);
}

void PrintScaling(const std::vector<CaseResult>& results) {
  const CaseResult* small = nullptr;
  const CaseResult* large = nullptr;
  for (const CaseResult& r : results) {
    if (r.c.name == "trend-10k") small = &r;
    if (r.c.name == "trend-100k") large = &r;
  }
  if (small == nullptr || large == nullptr) return;
  const double n = Ratio(double(large->library.observations),
                         double(small->library.observations));
  std::printf(
      "\nscaling trend-10k -> trend-100k (%.0fx the observations): "
      "library open %.2fx, read %.2fx; baseline open %.2fx, read "
      "%.2fx\n",
      n, Ratio(large->library.openSeconds, small->library.openSeconds),
      Ratio(large->library.readSeconds, small->library.readSeconds),
      Ratio(large->baseline.openSeconds, small->baseline.openSeconds),
      Ratio(large->baseline.readSeconds, small->baseline.readSeconds));
  std::printf(
      "  per record: library open %.2f us, read %.2f us; baseline "
      "open %.2f us, read %.2f us (100k)\n",
      1e6 * large->library.openSeconds / large->library.records,
      1e6 * large->library.readSeconds / large->library.records,
      1e6 * large->baseline.openSeconds / large->baseline.records,
      1e6 * large->baseline.readSeconds / large->baseline.records);
}

// One line per case, as a Markdown table: the figures the targets are
// stated in.
void PrintSummary(const std::vector<CaseResult>& results) {
  std::printf(
      "\n| case | library open ms | library read ms | baseline ms | "
      "ratio | library Mvalues/s | baseline Mvalues/s | peak MB | "
      "memory ratio |\n|---|--:|--:|--:|--:|--:|--:|--:|--:|\n");
  for (const CaseResult& r : results) {
    const ReadFigures& l = r.library;
    const ReadFigures& b = r.baseline;
    const double lt = l.openSeconds + l.readSeconds;
    const double bt = b.openSeconds + b.readSeconds;
    const double grown = (l.peakKilobytes - l.startKilobytes) * 1024.0;
    const double reference = double(b.decodedBodyBytes + l.largestArrayBytes);
    std::printf(
        "| %s | %.2f | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f | "
        "%.2f |\n",
        r.c.name.c_str(), Ms(l.openSeconds), Ms(l.readSeconds), Ms(bt),
        Ratio(lt, bt), l.values / l.readSeconds / 1e6,
        b.values / b.readSeconds / 1e6, Mb(l.peakKilobytes * 1024.0),
        Ratio(grown, reference));
  }
}

bool Selected(const Options& o, const BenchCase& c) {
  return o.cases.empty() ||
         std::find(o.cases.begin(), o.cases.end(), c.name) != o.cases.end();
}

bool MakeInputs(const Options& o) {
  mkdir(o.dataDir.c_str(), 0755);
  std::string output;
  int64_t peak = 0;
  return RunChild(CORVALT_BENCH_INPUTS_PROGRAM, {o.dataDir}, &output, &peak) ==
         0;
}

int Verify(const Options& o) {
  for (const BenchCase& c : AllCases()) {
    const std::string path = CasePath(c, o.dataDir);
    if (!Selected(o, c) || FileSize(path) < 0) continue;
    ReadFigures f;
    if (!Measure("verify", path, &f)) {
      std::printf("%-15s failed\n", c.name.c_str());
      continue;
    }
    std::printf("%-15s values %lld hash %016llx\n", c.name.c_str(),
                (long long)f.values, (unsigned long long)f.hash);
  }
  return 0;
}

int Run(const Options& o) {
  if (!MakeInputs(o)) {
    std::fprintf(stderr, "cannot write the inputs into %s\n",
                 o.dataDir.c_str());
    return 1;
  }
  if (o.verify) return Verify(o);
  std::printf(
      "corvalt benchmarks: %d repetitions per case, medians; each "
      "run in a fresh process, files warm in the page cache\n",
      o.reps);
  std::printf(
      "library: open = pqdif_open; read = record_info, request, "
      "info, series_data and free for every series, release\n");
  std::printf(
      "baseline: open = one header read per record; read = body "
      "read, one zlib call, entry walk, conversion loop\n");
  std::vector<CaseResult> results;
  for (const BenchCase& c : AllCases()) {
    if (!Selected(o, c)) continue;
    const std::string path = CasePath(c, o.dataDir);
    const int64_t size = FileSize(path);
    if (size < 0) {
      std::printf("\n%s: %s not found, skipped\n", c.name.c_str(),
                  path.c_str());
      continue;
    }
    std::vector<ReadFigures> library, baseline;
    for (int rep = 0; rep < o.reps; ++rep) {
      ReadFigures l, b;
      if (!Measure("library", path, &l) || !Measure("baseline", path, &b)) {
        std::printf("\n%s: a run failed\n", c.name.c_str());
        break;
      }
      library.push_back(l);
      baseline.push_back(b);
    }
    if (library.empty()) continue;
    results.push_back({c, Medians(library), Medians(baseline)});
    PrintCase(results.back(), size);
    std::fflush(stdout);
  }
  PrintScaling(results);
  PrintSummary(results);
  return 0;
}

}  // namespace
}  // namespace bench
}  // namespace corvalt

int main(int argc, char** argv) {
  using corvalt::bench::Options;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--child" && i + 2 < argc) {
      return corvalt::bench::ChildMain(argv[i + 1], argv[i + 2]);
    } else if (a == "--data" && more) {
      o.dataDir = argv[++i];
    } else if (a == "--reps" && more) {
      o.reps = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--case" && more) {
      o.cases.push_back(argv[++i]);
    } else if (a == "--verify") {
      o.verify = true;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--data DIR] [--reps N] [--case NAME]... "
                   "[--verify]\n",
                   argv[0]);
      return 2;
    }
  }
  return corvalt::bench::Run(o);
}
