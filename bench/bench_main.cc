// corvalt_bench: measures the library against two references on every
// case, the zlib baseline and the limit reader, both doing the library's
// work; each run in a process of its own pinned to one core, the three
// readers paired in every repetition, ratios the medians of paired ones.
//
//   corvalt_bench [--data DIR] [--reps N] [--cpu N] [--case NAME]...
//                 [--verify]
//
// The generated inputs are written into DIR (/tmp/corvalt-bench) when not
// there yet. --verify prints, instead of timings, a hash of every value each
// reader returns per case, so that a change of the read path can be shown
// to leave every result as it was, and the references to do equal work.
// The driver runs itself as `--child MODE PATH CPU` for each measured run.
#include <sched.h>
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
#include "bench/limit_reader.h"
#include "bench/many_files.h"
#include "bench/read_figures.h"

namespace corvalt {
namespace bench {
namespace {

struct Options {
  std::string dataDir = "/tmp/corvalt-bench";
  int reps = 7;
  int cpu = -1;  // the last one the process may run on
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

// Every measured run sits on one core, the same for all three readers, so
// that paired runs differ only in the reader.
void PinTo(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

int LastAllowedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  int last = 0;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &set)) last = c;
  }
  return last;
}

int ChildMain(const std::string& mode, const std::string& path, int cpu) {
  if (cpu >= 0) PinTo(cpu);
  const int out = DivertStdout();
  const bool verify =
      mode.size() > 7 && mode.compare(mode.size() - 7, 7, "-verify") == 0;
  const std::string reader = verify ? mode.substr(0, mode.size() - 7) : mode;
  std::function<ReadFigures(const std::string&)> read;
  if (reader == "library" || reader == "open") {
    const LibraryRun run = reader == "open" ? LibraryRun::kOpenOnly
                           : verify         ? LibraryRun::kVerify
                                            : LibraryRun::kTimed;
    read = [run](const std::string& p) { return ReadWithLibrary(p, run); };
  }
  if (reader == "baseline") {
    read = [verify](const std::string& p) {
      return ReadWithBaseline(p, verify);
    };
  }
  if (reader == "limit") {
    read = [verify](const std::string& p) { return ReadWithLimit(p, verify); };
  }
  if (reader == "tight") {
    read = [verify](const std::string& p) {
      return ReadWithTightLimit(FilesOf(p), verify);
    };
  }
  ReadFigures f;
  // A directory is a case of many files, every one read in this process.
  const std::vector<std::string> files = FilesOf(path);
  if (!read) {
  } else if (reader == "tight" || (files.size() == 1 && files[0] == path)) {
    f = read(path);
  } else {
    f = ReadEveryFile(path, read);
  }
  const std::string line = FormatFigures(f);
  return write(out, line.data(), line.size()) == ssize_t(line.size()) ? 0 : 1;
}

bool Measure(const Options& o, const std::string& mode, const std::string& path,
             ReadFigures* f) {
  std::string output;
  int64_t peak = 0;
  int rc = RunChild(SelfPath(), {"--child", mode, path, std::to_string(o.cpu)},
                    &output, &peak);
  if (rc != 0 || !ParseFigures(output, f)) return false;
  f->peakKilobytes = peak;
  return f->ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Total(const ReadFigures& f) { return f.openSeconds + f.readSeconds; }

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

// The readers of one case, run back to back in each repetition.
enum Reader { kLibrary, kBaseline, kLimit, kTight, kReaders };
const char* const kReaderNames[kReaders] = {"library", "baseline", "limit",
                                            "tight"};

struct CaseResult {
  BenchCase c;
  ReadFigures median[kReaders];
  // Medians over the repetitions of the ratio of one repetition's library
  // total to the baseline's and to the limit reader's.
  double overBaseline = 0.0;
  double overLimit = 0.0;
  double overTight = 0.0;
};

// The peak resident memory a full read may reach: the largest array
// returned, twice the largest decoded body, and 16 MB.
double MemoryBound(const CaseResult& r) {
  return double(r.median[kLibrary].largestArrayBytes) +
         2.0 * double(r.median[kBaseline].largestBodyBytes) + 16.0 * 1048576.0;
}

// What a full read adds to the program's own resident memory.
double ReadMemory(const ReadFigures& f) {
  return double(f.peakKilobytes - f.startKilobytes) * 1024.0;
}

void PrintRow(const char* side, const ReadFigures& f) {
  std::printf("  %-9s %10.2f %11.2f %11.2f %10.1f %9.1f %9.1f\n", side,
              Ms(f.openSeconds), Ms(f.readSeconds), Ms(Total(f)),
              f.values / f.readSeconds / 1e6, Mb(f.peakKilobytes * 1024.0),
              Ms(f.closeSeconds));
}

void PrintCase(const CaseResult& r, int64_t fileBytes) {
  const ReadFigures& l = r.median[kLibrary];
  const ReadFigures& b = r.median[kBaseline];
  std::printf(
      "\n%s: %s\n  file %.1f MB, %lld records, %lld observations; "
      "library returns %lld values, baseline %lld, limit %lld\n",
      r.c.name.c_str(), r.c.description.c_str(), Mb(double(fileBytes)),
      (long long)l.records, (long long)l.observations, (long long)l.values,
      (long long)b.values, (long long)r.median[kLimit].values);
  std::printf("  %-9s %10s %11s %11s %10s %9s %9s\n", "", "open ms", "read ms",
              "total ms", "Mvalues/s", "peak MB", "close ms");
  for (int k = 0; k < kReaders; ++k) PrintRow(kReaderNames[k], r.median[k]);
  std::printf(
      "  paired ratios (median over repetitions): library / baseline %.2f, "
      "library / limit %.2f, library / tight limit %.2f\n",
      r.overBaseline, r.overLimit, r.overTight);
  std::printf(
      "  memory: library peak %.1f MB, %.1f MB above the %.1f MB of the "
      "program; bound (largest array %.2f MB + 2 x largest body %.2f MB + "
      "16 MB) %.1f MB: %s\n",
      Mb(l.peakKilobytes * 1024.0), Mb(ReadMemory(l)),
      Mb(l.startKilobytes * 1024.0), Mb(double(l.largestArrayBytes)),
      Mb(double(b.largestBodyBytes)), Mb(MemoryBound(r)),
      ReadMemory(l) <= MemoryBound(r) ? "within" : "above");
  std::printf(
      "  open reads: library %lld bytes in %lld calls for %lld records\n",
      (long long)l.openBytesRead, (long long)l.openReadCalls,
      (long long)l.records);
}

void PrintScaling(const std::vector<CaseResult>& results) {
  const CaseResult* small = nullptr;
  const CaseResult* large = nullptr;
  for (const CaseResult& r : results) {
    if (r.c.name == "trend-10k") small = &r;
    if (r.c.name == "trend-100k") large = &r;
  }
  if (small == nullptr || large == nullptr) return;
  const ReadFigures& s = small->median[kLibrary];
  const ReadFigures& l = large->median[kLibrary];
  std::printf(
      "\nscaling trend-10k -> trend-100k (%.0fx the observations): "
      "library open %.2fx, read %.2fx; per record open %.2f us, read "
      "%.2f us (100k)\n",
      Ratio(double(l.observations), double(s.observations)),
      Ratio(l.openSeconds, s.openSeconds), Ratio(l.readSeconds, s.readSeconds),
      1e6 * l.openSeconds / l.records, 1e6 * l.readSeconds / l.records);
}

// One line per case, as a Markdown table: the figures the targets are
// stated in.
void PrintSummary(const std::vector<CaseResult>& results) {
  std::printf(
      "\n| case | library ms | baseline ms | limit ms | library / baseline | "
      "library / limit | library / tight | library Mvalues/s | read MB | "
      "memory bound MB |\n"
      "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n");
  for (const CaseResult& r : results) {
    const ReadFigures& l = r.median[kLibrary];
    std::printf(
        "| %s | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f | %.1f | %.1f | "
        "%.1f |\n",
        r.c.name.c_str(), Ms(Total(l)), Ms(Total(r.median[kBaseline])),
        Ms(Total(r.median[kLimit])), r.overBaseline, r.overLimit, r.overTight,
        l.values / l.readSeconds / 1e6, Mb(ReadMemory(l)), Mb(MemoryBound(r)));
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

// The hash of every value each reader returns: the references do the
// library's work when theirs equal the library's.
int Verify(const Options& o) {
  for (const BenchCase& c : AllCases()) {
    const std::string path = CasePath(c, o.dataDir);
    if (!Selected(o, c) || FileSize(path) < 0) continue;
    ReadFigures f[kReaders];
    const char* modes[kReaders] = {"library-verify", "baseline-verify",
                                   "limit-verify", "tight-verify"};
    bool ok = true;
    for (int k = 0; k < kReaders; ++k)
      ok = Measure(o, modes[k], path, &f[k]) && ok;
    if (!ok) {
      std::printf("%-15s failed\n", c.name.c_str());
      continue;
    }
    const bool equal = f[kBaseline].hash == f[kLibrary].hash &&
                       f[kLimit].hash == f[kLibrary].hash &&
                       f[kTight].hash == f[kLibrary].hash;
    std::printf(
        "%-15s values %lld hash %016llx; baseline %016llx, limit "
        "%016llx, tight %016llx: %s\n",
        c.name.c_str(), (long long)f[kLibrary].values,
        (unsigned long long)f[kLibrary].hash,
        (unsigned long long)f[kBaseline].hash,
        (unsigned long long)f[kLimit].hash, (unsigned long long)f[kTight].hash,
        equal ? "equal work" : "DIFFERENT");
  }
  return 0;
}

// Runs the readers of one case o.reps times, each repetition in an order
// turned around from the one before, so that a drift of the machine's
// speed weighs on every reader alike.
bool RunCase(const Options& o, const BenchCase& c, const std::string& path,
             CaseResult* result) {
  std::vector<ReadFigures> runs[kReaders];
  std::vector<double> overBaseline, overLimit, overTight;
  const char* modes[kReaders] = {"library", "baseline", "limit", "tight"};
  for (int rep = 0; rep < o.reps; ++rep) {
    ReadFigures f[kReaders];
    for (int step = 0; step < kReaders; ++step) {
      const int k = rep % 2 == 0 ? step : kReaders - 1 - step;
      if (!Measure(o, modes[k], path, &f[k])) return false;
    }
    for (int k = 0; k < kReaders; ++k) runs[k].push_back(f[k]);
    overBaseline.push_back(Ratio(Total(f[kLibrary]), Total(f[kBaseline])));
    overLimit.push_back(Ratio(Total(f[kLibrary]), Total(f[kLimit])));
    overTight.push_back(Ratio(Total(f[kLibrary]), Total(f[kTight])));
  }
  result->c = c;
  for (int k = 0; k < kReaders; ++k) result->median[k] = Medians(runs[k]);
  result->overBaseline = Median(overBaseline);
  result->overLimit = Median(overLimit);
  result->overTight = Median(overTight);
  return true;
}

int Run(Options o) {
  if (!MakeInputs(o)) {
    std::fprintf(stderr, "cannot write the inputs into %s\n",
                 o.dataDir.c_str());
    return 1;
  }
  if (o.cpu < 0) o.cpu = LastAllowedCpu();
  if (o.verify) return Verify(o);
  std::printf(
      "corvalt benchmarks: %d paired repetitions per case, medians; each "
      "run in a fresh process pinned to cpu %d, files warm in the page "
      "cache\n",
      o.reps, o.cpu);
  std::printf(
      "library: open = pqdif_open; read = record_info, request, "
      "info, series_data and free for every series, release\n");
  std::printf(
      "baseline: the same values with stdio and zlib, one inflate call "
      "per body; limit: the file mapped, libdeflate, the same values; "
      "tight: the limit with its decompressor and buffers kept from one "
      "file to the next\n");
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
    CaseResult r;
    if (!RunCase(o, c, path, &r)) {
      std::printf("\n%s: a run failed\n", c.name.c_str());
      continue;
    }
    results.push_back(r);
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
    if (a == "--child" && i + 3 < argc) {
      return corvalt::bench::ChildMain(argv[i + 1], argv[i + 2],
                                       std::atoi(argv[i + 3]));
    } else if (a == "--data" && more) {
      o.dataDir = argv[++i];
    } else if (a == "--reps" && more) {
      o.reps = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cpu" && more) {
      o.cpu = std::atoi(argv[++i]);
    } else if (a == "--case" && more) {
      o.cases.push_back(argv[++i]);
    } else if (a == "--verify") {
      o.verify = true;
    } else {
      std::fprintf(
          stderr,
          "usage: %s [--data DIR] [--reps N] [--cpu N] [--case NAME]... "
          "[--verify]\n",
          argv[0]);
      return 2;
    }
  }
  return corvalt::bench::Run(o);
}
