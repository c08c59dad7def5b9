// The work every reader of these files does for a host that asks for every
// value, in the plainest code: the data source's storage methods, the
// monitor settings' transducer ratios, then per observation each channel's
// series resolved through shares, converted, expanded when increment-coded,
// scaled and offset, and returned as a fresh array that the host frees.
// Both references of the benchmark (the zlib baseline and the limit reader)
// decode their bodies with it; they differ only in how bytes arrive.
#ifndef CORVALT_BENCH_EQUAL_WORK_H_
#define CORVALT_BENCH_EQUAL_WORK_H_

#include <cstdint>
#include <vector>

#include "bench/read_figures.h"
#include "tags/guid.h"

namespace corvalt {
namespace bench {

// One decoded body: its bytes and length.
struct BodyBytes {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};

// Whether a container body asks for record-level zlib (embedded
// UNS_INTEGER4 scalars among its root entries).
bool AsksForZlib(BodyBytes container);

// The scale and offset a series instance states.
struct SeriesPartsView {
  double scale = 1.0;
  double offset = 0.0;
};

class EqualWork {
 public:
  explicit EqualWork(bool verify) : verify_(verify) {}

  // x -> factor * x + addend, when it applies.
  struct Linear {
    double factor;
    double addend;
    bool applies;
  };

  // Takes a record's decoded body by its tag: the context records are
  // remembered, each observation is read whole into the figures.
  void Record(const GUID& tag, BodyBytes body, ReadFigures& f);

 private:
  struct Transducer {
    int defnIdx = 0;
    double systemSide = 0.0;
    double monitorSide = 0.0;
  };

  void ReadDataSource(BodyBytes body);
  void ReadMonitorSettings(BodyBytes body);
  void ReadObservation(BodyBytes body, ReadFigures& f);
  // Scale, offset and transducer ratio of a series.
  Linear MapFor(int defn, int method, const SeriesPartsView& p) const;

  bool verify_;
  // Storage method of every series definition, by channel definition.
  std::vector<std::vector<int>> methods_;
  bool useCalibration_ = false;
  std::vector<Transducer> transducers_;
  // An increment-coded series of the current observation, expanded.
  struct Expanded {
    uint64_t key = 0;  // channel << 32 | series
    std::vector<double> values;
  };
  std::vector<Expanded> expanded_;
  size_t expandedUsed_ = 0;
  std::vector<double> array_;
};

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_EQUAL_WORK_H_
