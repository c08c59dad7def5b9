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

// Characteristics of the quantities EN 50160 limits.
constexpr GUID kRmsCharacteristic =
    GuidLiteral("a6b31ae5-b451-11d1-ae17-0060083a2628");
constexpr GUID kThdCharacteristic =
    GuidLiteral("a6b31aec-b451-11d1-ae17-0060083a2628");
constexpr GUID kFrequencyCharacteristic =
    GuidLiteral("07ef68af-9ff5-11d2-b30b-006008b37183");
constexpr GUID kUnbalanceCharacteristic =
    GuidLiteral("a6b31ae8-b451-11d1-ae17-0060083a2628");
constexpr GUID kPltCharacteristic =
    GuidLiteral("515bf321-71ca-11d4-a4b3-444553540000");
constexpr GUID kHarmonicGroupCharacteristic =
    GuidLiteral("53be6ba8-0789-455b-9a95-da128683dda7");

struct TrendChannel {
  std::string name = "Va RMS";
  uint32_t phase = ID_PHASE_AN;
  uint32_t quantityMeasured = ID_QM_VOLTAGE;
  GUID characteristic = kRmsCharacteristic;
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

// A file of one valuelog observation: each channel a seconds series
// (0, step, 2 step, ...) and its averages with minima and maxima 1 apart.
FileLayout TrendLayout(const TrendFile& file);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_TREND_FILES_H_
