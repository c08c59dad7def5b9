// Urms(1/2) as IEC 61000-4-30 defines it for dips, swells and
// interruptions: the RMS voltage over one cycle of the fundamental,
// refreshed every half cycle, from sampled waveform values.
#ifndef CORVALT_ANALYSIS_HALF_CYCLE_RMS_H_
#define CORVALT_ANALYSIS_HALF_CYCLE_RMS_H_

#include <cstddef>
#include <vector>

namespace corvalt {
namespace analysis {

struct RmsPoint {
  double time = 0.0;  // seconds of the window's last sample
  double rms = 0.0;
};

// Fewer samples per cycle than this give no RMS: a trend of ten-minute
// values is no waveform.
constexpr double kMinSamplesPerCycle = 8.0;

// The uniform sampling rate of a time series in samples per second; 0 when
// it has fewer than two times or does not increase.
double SamplingRate(const double* times, size_t count);

// The fundamental frequency of the samples, from the number of rising
// zero crossings (about the mean), rounded to 50 or 60 Hz when it lies
// within 10 % of either; 0 when fewer than two crossings are found.
double EstimateFrequency(const double* values, size_t count,
                         double samplesPerSecond);

// Urms(1/2) over values sampled at `times`: windows of one cycle (the
// nearest whole number of samples), starting at the first sample and every
// half cycle after it, in each run of equal sampling steps. Empty when a
// cycle holds fewer than kMinSamplesPerCycle samples or there is not one
// whole cycle.
// REQUIRES: times and values hold count entries.
std::vector<RmsPoint> HalfCycleRms(const double* times, const double* values,
                                   size_t count, double frequency);

// The RMS of the whole cycles that end before `before` seconds (the
// latest ones); false when not one whole cycle precedes it.
bool RmsBefore(const double* times, const double* values, size_t count,
               double frequency, double before, double* rms);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_HALF_CYCLE_RMS_H_
