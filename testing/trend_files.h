// Test support: trend files of interval values with planted outcomes,
// for the compliance checks: one observation whose channels each hold a
// seconds series and an average series of the quantity asked for.
#ifndef CORVALT_TESTING_TREND_FILES_H_
#define CORVALT_TESTING_TREND_FILES_H_

#include <optional>
#include <string>
#include <vector>

#include "testing/file_builder.h"

namespace corvalt {
namespace testfile {

struct TrendChannel {
  std::string name = "Va RMS";
  uint32_t phase = ID_PHASE_AN;
  uint32_t quantityMeasured = ID_QM_VOLTAGE;
  GUID characteristic = ID_QC_RMS;
  uint32_t units = ID_QU_VOLTS;
  std::optional<uint16_t> group;  // a harmonic's order
  std::vector<double> averages;   // one per interval
  std::optional<double> nominal;  // stored with the average series
};

struct TrendFile {
  TIMESTAMPPQDIF start{44825, 0.0};
  double stepSeconds = 600.0;
  std::vector<TrendChannel> channels;
};

// A week of EN 50160's boundaries: 1000 ten-minute values from Monday
// 2022-09-19 of "Va" (exactly 95.0 % within ±10 % of 230 V, the rest at
// -13 %) and "Vb" (one interval over +10 %).
TrendFile BoundaryWeek();

// A file of one valuelog observation: each channel a seconds series
// (0, step, 2 step, ...) and its averages with minima and maxima 1 apart.
FileLayout TrendLayout(const TrendFile& file);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_TREND_FILES_H_
