// What one measured run of a reader reports, and its one-line form on the
// pipe between a measuring child process and the bench driver.
#ifndef CORVALT_BENCH_READ_FIGURES_H_
#define CORVALT_BENCH_READ_FIGURES_H_

#include <cstdint>
#include <string>

namespace corvalt {
namespace bench {

constexpr uint64_t kHashSeed = 1469598103934665603ull;

struct ReadFigures {
  bool ok = false;
  double openSeconds = 0.0;
  // Every value of every series of every observation, after the open.
  double readSeconds = 0.0;
  // Closing the file and freeing what the reader kept (not in the total).
  double closeSeconds = 0.0;
  int64_t records = 0;
  int64_t observations = 0;
  int64_t values = 0;
  // Bytes and read calls that reached the kernel during the open and
  // during the read (/proc/self/io).
  int64_t openBytesRead = 0;
  int64_t openReadCalls = 0;
  int64_t readBytesRead = 0;
  // Sum of every decoded body (inflated when compressed): what a reader
  // that keeps every body it loaded holds.
  int64_t decodedBodyBytes = 0;
  int64_t largestBodyBytes = 0;
  int64_t largestArrayBytes = 0;
  // Peak resident memory of the process, filled in by the driver, and the
  // peak before the reader started (the program itself).
  int64_t peakKilobytes = 0;
  int64_t startKilobytes = 0;
  // Touches the values so that no work can be left out; with verification
  // on, an order-sensitive hash of every value's bits.
  double sink = 0.0;
  uint64_t hash = 0;
};

// The figures of a run about to start: the hash seeded, the memory the
// program holds so far noted.
ReadFigures StartFigures();

std::string FormatFigures(const ReadFigures& f);
// False when the line is not a figures line.
bool ParseFigures(const std::string& line, ReadFigures* f);

// Bytes and calls of reads the process made so far (rchar, syscr).
void ReadCounters(int64_t* bytes, int64_t* calls);

// Peak resident memory of the process so far.
int64_t PeakKilobytes();

double Seconds();

// Marks the phases of one run (open, read, close) with the time and the
// reads that reached the kernel, and fills them into the figures.
class PhaseClock {
 public:
  PhaseClock();     // the start: counters, then time
  void Opened();    // time, then counters
  void ReadDone();  // time, then counters
  // The close has ended: sets every phase figure of f.
  void Closed(ReadFigures* f) const;

 private:
  struct Mark {
    double seconds = 0.0;
    int64_t bytes = 0;
    int64_t calls = 0;
  };
  Mark start_, opened_, read_;
};

// FNV-1a over the bits of a double, for the verification hash.
uint64_t HashValue(uint64_t hash, double value);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_READ_FIGURES_H_
