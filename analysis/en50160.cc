// The limits of EN 50160 for low and medium voltage supplies under normal
// operating conditions, each over one week of ten-minute values.
#include "analysis/en50160.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "tags/identifier_name.h"

namespace corvalt {
namespace analysis {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A share of a nominal value, multiplied first so that round nominal
// values give exact limits (230 V: 207 V and 253 V).
double Percent(double nominal, double percent) {
  return nominal * percent / 100.0;
}

}  // namespace

const char* QuantityName(PqQuantity quantity) {
  switch (quantity) {
    case PqQuantity::kVoltage:
      return "voltage";
    case PqQuantity::kThd:
      return "thd";
    case PqQuantity::kFrequency:
      return "frequency";
    case PqQuantity::kUnbalance:
      return "unbalance";
    case PqQuantity::kFlicker:
      return "flicker";
    case PqQuantity::kHarmonic:
      break;
  }
  return "harmonic";
}

double HarmonicLimitPercent(int order) {
  // By order from 0: odd orders not multiples of 3 from 6 % (5th) down to
  // 1.5 %, odd multiples of 3 from 5 % (3rd) down to 0.5 %, even orders
  // 2 % (2nd), 1 % (4th) and 0.5 % from the 6th.
  constexpr double kLimits[] = {0,   0,   2.0, 5.0, 1.0, 6.0, 0.5, 5.0, 0.5,
                                1.5, 0.5, 3.5, 0.5, 3.0, 0.5, 0.5, 0.5, 2.0,
                                0.5, 1.5, 0.5, 0.5, 0.5, 1.5, 0.5, 1.5};
  return order >= 0 && order < int(std::size(kLimits)) ? kLimits[order] : 0.0;
}

std::vector<Check> ChecksOf(PqQuantity quantity, int order,
                            double nominalVoltage, double nominalFrequency) {
  const std::string volts = Number(nominalVoltage) + " V";
  const std::string hertz = Number(nominalFrequency) + " Hz";
  switch (quantity) {
    case PqQuantity::kVoltage:
      return {
          {quantity,
           "within \xc2\xb1"
           "10 % of " +
               volts,
           950, Percent(nominalVoltage, 90.0), Percent(nominalVoltage, 110.0)},
          {quantity, "within +10 %/-15 % of " + volts, 1000,
           Percent(nominalVoltage, 85.0), Percent(nominalVoltage, 110.0)}};
    case PqQuantity::kThd:
      return {{quantity, "<= 8 %", 950, -kNone, 8.0}};
    case PqQuantity::kFrequency:
      return {
          {quantity,
           "within \xc2\xb1"
           "1 % of " +
               hertz,
           995, Percent(nominalFrequency, 99.0),
           Percent(nominalFrequency, 101.0)},
          {quantity, "within +4 %/-6 % of " + hertz, 1000,
           Percent(nominalFrequency, 94.0), Percent(nominalFrequency, 104.0)}};
    case PqQuantity::kUnbalance:
      return {{quantity, "<= 2 %", 950, -kNone, 2.0}};
    case PqQuantity::kFlicker:
      return {{quantity, "Plt <= 1", 950, -kNone, 1.0}};
    case PqQuantity::kHarmonic:
      break;
  }
  const double limit = HarmonicLimitPercent(order);
  if (limit == 0.0) return {};
  return {{quantity,
           "h" + std::to_string(order) + " <= " + Number(limit) + " %", 950,
           -kNone, limit}};
}

CheckResult Evaluate(const Check& check,
                     const std::vector<TimedValue>& values) {
  CheckResult result;
  for (const TimedValue& v : values) {
    ++result.intervals;
    if (v.value >= check.low && v.value <= check.high) ++result.within;
  }
  return result;
}

int64_t WeekStart(double days, int epochShift) {
  // 1899-12-30 was a Saturday: day 2 of that count is a Monday.
  const int64_t day = int64_t(std::floor(days)) + epochShift;
  const int64_t sinceMonday = ((day - 2) % 7 + 7) % 7;
  return day - sinceMonday - epochShift;
}

}  // namespace analysis
}  // namespace corvalt
