// What events and summary cost over a month of daily files, beside
// exporting the same values: the tool's own commands, each over the same
// thirty files, written to a stream that discards them.
//   corvalt_archive_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/waveforms.h"
#include "tool/commands/commands.h"

namespace corvalt {
namespace {

constexpr int kDays = 30;

class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A day's waveform event: a 0.6 s recording of three phases at 6400 S/s
// with a dip on two of them.
testfile::FileLayout DailyEventFile(int day) {
  testfile::WaveformEvent event;
  event.start =
      TIMESTAMPPQDIF{tool::fixtures::kFirstDay + uint32_t(day), 3600.0 + day};
  event.baseQuantity = 230.0;
  testfile::Wave wave;
  wave.seconds = 0.6;
  event.channels =
      testfile::ThreePhases(wave, {{{0.2, 0.35, 50.0}}, {{0.2, 0.35, 60.0}}});
  return testfile::WaveformEventFile(event);
}

// The month's files, written once into a directory of their own.
struct Month {
  std::vector<std::string> trends;
  std::vector<std::string> events;
  std::string dir;

  Month() {
    char pattern[] = "/tmp/corvalt-month-XXXXXX";
    dir = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    for (int day = 0; day < kDays; ++day) {
      const std::string n = std::to_string(day + 1);
      trends.push_back(dir + "/trend-" + n + ".pqd");
      events.push_back(dir + "/event-" + n + ".pqd");
      testfile::WriteFile(tool::fixtures::DailyTrendFile(day), trends.back());
      testfile::WriteFile(DailyEventFile(day), events.back());
    }
  }
  ~Month() {
    for (const std::string& path : trends) std::remove(path.c_str());
    for (const std::string& path : events) std::remove(path.c_str());
    rmdir(dir.c_str());
  }
};

const Month& TheMonth() {
  static const Month month;
  return month;
}

void Export(benchmark::State& state, const std::vector<std::string>& files) {
  NullBuffer buffer;
  std::ostream out(&buffer);
  tool::ExportOptions options;
  options.inputs = files;
  options.timeline = true;
  for (auto _ : state) benchmark::DoNotOptimize(tool::RunExport(options, out));
}

void BM_ExportTrends(benchmark::State& state) {
  Export(state, TheMonth().trends);
}

void BM_Summary(benchmark::State& state) {
  NullBuffer buffer;
  std::ostream out(&buffer);
  tool::SummaryOptions options;
  options.files = TheMonth().trends;
  options.nominal = 230.0;
  for (auto _ : state) benchmark::DoNotOptimize(tool::RunSummary(options, out));
}

void BM_ExportWaveforms(benchmark::State& state) {
  Export(state, TheMonth().events);
}

void BM_Events(benchmark::State& state) {
  NullBuffer buffer;
  std::ostream out(&buffer);
  tool::EventsOptions options;
  options.files = TheMonth().events;
  for (auto _ : state) benchmark::DoNotOptimize(tool::RunEvents(options, out));
}

BENCHMARK(BM_ExportTrends)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWaveforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Events)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvalt

BENCHMARK_MAIN();
