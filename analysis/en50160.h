// The EN 50160 limits on the ten-minute values of a supply: the share of
// each calendar week's intervals that must lie within a range, quantity
// by quantity (supply voltage, voltage THD, frequency, unbalance, long-term
// flicker, individual voltage harmonics).
#ifndef CORVALT_ANALYSIS_EN50160_H_
#define CORVALT_ANALYSIS_EN50160_H_

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/ten_minute_values.h"

namespace corvalt {
namespace analysis {

enum class PqQuantity {
  kVoltage,
  kThd,
  kFrequency,
  kUnbalance,
  kFlicker,
  kHarmonic
};

// "voltage", "thd", "frequency", "unbalance", "flicker", "harmonic".
const char* QuantityName(PqQuantity quantity);

struct Check {
  PqQuantity quantity = PqQuantity::kVoltage;
  std::string criterion;   // "within ±10 % of 230 V"
  int requiredTenths = 0;  // the share required, in tenths of a percent
  double low = 0.0;        // the range, both ends included
  double high = 0.0;

  double RequiredPercent() const { return requiredTenths / 10.0; }
};

// The checks of a quantity: voltage against `nominalVoltage` (volts),
// frequency against `nominalFrequency` (hertz), harmonic `order` against
// its limit in percent of the fundamental. None for a harmonic order
// without a limit.
std::vector<Check> ChecksOf(PqQuantity quantity, int order,
                            double nominalVoltage, double nominalFrequency);

// The limit of an individual voltage harmonic in percent of the
// fundamental, orders 2 to 25; 0 for other orders.
double HarmonicLimitPercent(int order);

struct CheckResult {
  int intervals = 0;
  int within = 0;

  double WithinPercent() const {
    return intervals > 0 ? 100.0 * within / intervals : 0.0;
  }
  // Exactly at the required share passes; no intervals pass nothing.
  bool Passes(const Check& check) const {
    return intervals > 0 &&
           int64_t(within) * 1000 >= int64_t(check.requiredTenths) * intervals;
  }
};

CheckResult Evaluate(const Check& check, const std::vector<TimedValue>& values);

// The calendar week (from Monday) of fractional days counted from
// 1899-12-30 plus `epochShift` days: the day number of its Monday.
int64_t WeekStart(double days, int epochShift);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_EN50160_H_
