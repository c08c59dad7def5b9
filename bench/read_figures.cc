// The figures line and the counters behind it.
#include "bench/read_figures.h"

#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace corvalt {
namespace bench {

// Takes time, memory and read counts from the system, and turns a run's figures into one line of
// text and back. PhaseClock notes a mark at each phase boundary and subtracts them only in Closed,
// so Opened, ReadDone and Closed must be called in that order. FormatFigures and ParseFigures
// share one field order and have to change together.
ReadFigures StartFigures() {
  ReadFigures f;
  f.hash = kHashSeed;
  f.startKilobytes = PeakKilobytes();
  return f;
}

std::string FormatFigures(const ReadFigures& f) {
  char line[512];
  // Seventeen significant digits bring the sink back exactly, while times are cut to nanoseconds.
  // peakKilobytes is not part of the line.
  std::snprintf(
      line, sizeof line,
      "figures ok=%d open=%.9f read=%.9f close=%.9f records=%" PRId64
      " observations=%" PRId64 " values=%" PRId64 " open_bytes=%" PRId64
      " open_calls=%" PRId64 " read_bytes=%" PRId64 " bodies=%" PRId64
      " body=%" PRId64 " largest=%" PRId64 " start=%" PRId64
      " sink=%.17g hash=%016" PRIx64 "\n",
      f.ok ? 1 : 0, f.openSeconds, f.readSeconds, f.closeSeconds, f.records,
      f.observations, f.values, f.openBytesRead, f.openReadCalls,
      f.readBytesRead, f.decodedBodyBytes, f.largestBodyBytes,
      f.largestArrayBytes, f.startKilobytes, f.sink, f.hash);
  return line;
}

bool ParseFigures(const std::string& line, ReadFigures* f) {
  int ok = 0;
  int n = std::sscanf(
      line.c_str(),
      "figures ok=%d open=%lf read=%lf close=%lf records=%" SCNd64
      " observations=%" SCNd64 " values=%" SCNd64 " open_bytes=%" SCNd64
      " open_calls=%" SCNd64 " read_bytes=%" SCNd64 " bodies=%" SCNd64
      " body=%" SCNd64 " largest=%" SCNd64 " start=%" SCNd64
      " sink=%lf hash=%" SCNx64,
      &ok, &f->openSeconds, &f->readSeconds, &f->closeSeconds, &f->records,
      &f->observations, &f->values, &f->openBytesRead, &f->openReadCalls,
      &f->readBytesRead, &f->decodedBodyBytes, &f->largestBodyBytes,
      &f->largestArrayBytes, &f->startKilobytes, &f->sink, &f->hash);
  f->ok = ok != 0;
  // All sixteen fields must convert. A line cut short gives false, with the fields before the cut
  // already overwritten in f.
  return n == 16;
}

void ReadCounters(int64_t* bytes, int64_t* calls) {
  *bytes = 0;
  *calls = 0;
  // Linux keeps these counters; where the file cannot be opened both stay zero. They count read
  // calls, so pages touched through a mapping do not show.
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return;
  char key[64];
  long long value = 0;
  while (std::fscanf(io, "%63s %lld", key, &value) == 2) {
    if (std::strcmp(key, "rchar:") == 0) *bytes = value;
    if (std::strcmp(key, "syscr:") == 0) *calls = value;
  }
  std::fclose(io);
}

int64_t PeakKilobytes() {
  struct rusage usage;
  // Linux gives ru_maxrss in kilobytes. It is a high-water mark, so freeing memory does not lower
  // it.
  return getrusage(RUSAGE_SELF, &usage) == 0 ? int64_t(usage.ru_maxrss) : 0;
}

double Seconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

PhaseClock::PhaseClock() {
  // Counters come first here and time first at the later marks, which keeps reading /proc out of
  // the open time at both ends. The cost of the counters in Opened falls into the read phase, and
  // that of ReadDone into the close phase.
  ReadCounters(&start_.bytes, &start_.calls);
  start_.seconds = Seconds();
}

void PhaseClock::Opened() {
  opened_.seconds = Seconds();
  ReadCounters(&opened_.bytes, &opened_.calls);
}

void PhaseClock::ReadDone() {
  read_.seconds = Seconds();
  ReadCounters(&read_.bytes, &read_.calls);
}

void PhaseClock::Closed(ReadFigures* f) const {
  const double closed = Seconds();
  f->openSeconds = opened_.seconds - start_.seconds;
  f->readSeconds = read_.seconds - opened_.seconds;
  f->closeSeconds = closed - read_.seconds;
  f->openBytesRead = opened_.bytes - start_.bytes;
  f->openReadCalls = opened_.calls - start_.calls;
  f->readBytesRead = read_.bytes - opened_.bytes;
}

uint64_t HashValue(uint64_t hash, double value) {
  uint64_t bits = 0;
  // The bits are hashed, not the number, so 0.0 and -0.0 count as different values.
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) {
    hash ^= (bits >> (8 * i)) & 0xff;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace bench
}  // namespace corvalt
