// The generated inputs of the benchmarks: waveform captures (with and
// without record-level zlib) and files of many small trend observations,
// all built deterministically through the test file builder.
#ifndef CORVALT_BENCH_BENCH_INPUTS_H_
#define CORVALT_BENCH_BENCH_INPUTS_H_

#include <string>

#include "testing/file_builder.h"

namespace corvalt {
namespace bench {

// 12 channels of 65,536 INTEGER2 samples with scale and offset per
// observation; channel 0 carries an increment-coded time series that the
// other eleven share.
constexpr int kWaveformObservations = 200;
constexpr int kWaveformChannels = 12;
constexpr int kWaveformSamples = 65536;

// One channel of four REAL8 series (time, min, avg, max) of 16 values.
constexpr int kTrendSeries = 4;
constexpr int kTrendValues = 16;
constexpr int kHarmonicObservations = 1000;
constexpr int kHarmonicChannels = 63;
constexpr int kHarmonicValues = 288;

// A day of a meter's trend log in the real recording's shape: 28
// observations of one channel (an INTEGER4 time series scaled to seconds
// and minimum, average and maximum as REAL8, 144 ten-minute values each),
// 3 of one channel storing nothing, and 9 harmonic observations of 63
// channels whose time series hold 2,880 values, only the first channel
// storing minimum, average and maximum; record-level zlib. About 420 KB.
constexpr int kDayFiles = 13;
constexpr int kDayTrendValues = 144;
constexpr int kDayHarmonicValues = 2880;
constexpr int kDayHarmonicChannels = 63;

testfile::FileLayout WaveformFile(int observations, bool compressed);
testfile::FileLayout DayTrendFile(int day);
testfile::FileLayout TrendFile(int observations);
testfile::FileLayout HarmonicTrendFile(int observations);

// Writes every generated input into dir (which must exist) unless a file
// of that name is there already; false when one cannot be written. The
// many-files cases are directories: days-13 holds kDayFiles days, real-13
// as many links to the real recording when it is there.
bool WriteInputs(const std::string& dir);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_BENCH_INPUTS_H_
