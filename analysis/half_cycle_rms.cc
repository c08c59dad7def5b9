// The windows are not synchronised to zero crossings: a recording starts
// where its trigger put it, and one cycle of whole samples is within a
// sample of the fundamental's period.
#include "analysis/half_cycle_rms.h"

#include <cmath>

namespace corvalt {
namespace analysis {
namespace {

// Samples in one cycle, or 0 when the rate gives too few.
size_t SamplesPerCycle(const double* times, size_t count, double frequency) {
  const double rate = SamplingRate(times, count);
  if (!(rate > 0.0) || !(frequency > 0.0)) return 0;
  const double perCycle = rate / frequency;
  if (!(perCycle >= kMinSamplesPerCycle) || perCycle > 1e9) return 0;
  return size_t(std::lround(perCycle));
}

double WindowRms(const double* values, size_t first, size_t length) {
  double sum = 0.0;
  for (size_t k = first; k < first + length; ++k) sum += values[k] * values[k];
  return std::sqrt(sum / double(length));
}

}  // namespace

double SamplingRate(const double* times, size_t count) {
  if (count < 2) return 0.0;
  const double span = times[count - 1] - times[0];
  if (!(span > 0.0) || !std::isfinite(span)) return 0.0;
  return double(count - 1) / span;
}

double EstimateFrequency(const double* values, size_t count,
                         double samplesPerSecond) {
  if (count < 3 || !(samplesPerSecond > 0.0)) return 0.0;
  double mean = 0.0;
  for (size_t k = 0; k < count; ++k) mean += values[k];
  mean /= double(count);
  size_t first = 0;
  size_t last = 0;
  size_t crossings = 0;
  for (size_t k = 1; k < count; ++k) {
    if (values[k - 1] < mean && values[k] >= mean) {
      if (crossings == 0) first = k;
      last = k;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  const double frequency =
      double(crossings - 1) * samplesPerSecond / double(last - first);
  for (double nominal : {50.0, 60.0}) {
    if (std::fabs(frequency - nominal) <= 0.1 * nominal) return nominal;
  }
  return frequency;
}

// The end of the run of equal sampling steps that starts at `first`: a
// recorder may slow down after its trigger.
static size_t RunEnd(const double* times, size_t count, size_t first) {
  if (first + 1 >= count) return count;
  const double step = times[first + 1] - times[first];
  size_t end = first + 2;
  while (end < count &&
         std::fabs((times[end] - times[end - 1]) - step) <= 1e-6 * step) {
    ++end;
  }
  return end;
}

std::vector<RmsPoint> HalfCycleRms(const double* times, const double* values,
                                   size_t count, double frequency) {
  std::vector<RmsPoint> points;
  for (size_t run = 0; run < count;) {
    const size_t end = RunEnd(times, count, run);
    const size_t length = end - run;
    const size_t cycle = SamplesPerCycle(times + run, length, frequency);
    if (cycle != 0 && cycle <= length) {
      const size_t half = cycle / 2;
      for (size_t first = run; first + cycle <= end; first += half) {
        points.push_back(
            {times[first + cycle - 1], WindowRms(values, first, cycle)});
      }
    }
    run = end;
  }
  return points;
}

bool RmsBefore(const double* times, const double* values, size_t count,
               double frequency, double before, double* rms) {
  // The cycles of the first run of equal steps, where a recording's
  // pre-trigger part lies.
  const size_t run = RunEnd(times, count, 0);
  const size_t cycle = SamplesPerCycle(times, run, frequency);
  if (cycle == 0) return false;
  size_t end = 0;
  while (end < run && times[end] < before) ++end;
  const size_t cycles = end / cycle;
  if (cycles == 0) return false;
  *rms = WindowRms(values, end - cycles * cycle, cycles * cycle);
  return true;
}

}  // namespace analysis
}  // namespace corvalt
