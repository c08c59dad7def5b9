// Calendar arithmetic for the ISO 8601 times of the tool: days are counted
// on the proleptic Gregorian calendar from the chosen epoch.
#include "tool/time_format.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "base/timestamp.h"
#include "tool/number_format.h"

namespace corvalt {
namespace tool {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;
// Far beyond any recording, and small enough that the microseconds of
// seconds plus a 32-bit day count fit in 64 bits.
constexpr double kMaxSeconds = 1e12;

// Days from 1970-01-01 to day 0 of the epoch.
int64_t EpochOffsetDays(Epoch epoch) {
  return epoch == Epoch::k19000101 ? -25567 : -25569;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

struct CivilDate {
  int64_t year;
  int month;
  int day;
};

// Date of a day count from 1970-01-01 (the well-known era-based
// conversion: 400-year eras of 146097 days, years starting in March).
CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

bool ParseEpoch(const std::string& text, Epoch* epoch) {
  if (text == "1899-12-30") {
    *epoch = Epoch::k18991230;
    return true;
  }
  if (text == "1900-01-01") {
    *epoch = Epoch::k19000101;
    return true;
  }
  return false;
}

const char* EpochName(Epoch epoch) {
  return epoch == Epoch::k19000101 ? "1900-01-01" : "1899-12-30";
}

std::string FormatDaySeconds(int64_t day, double seconds, Epoch epoch) {
  if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxSeconds) {
    return "invalid time (day " + std::to_string(day) + ", seconds " +
           FormatDouble(seconds) + ")";
  }
  const int64_t micros = std::llround(seconds * double(kMicrosPerSecond));
  const int64_t days =
      day + FloorDiv(micros, kMicrosPerDay) + EpochOffsetDays(epoch);
  int64_t within = micros - FloorDiv(micros, kMicrosPerDay) * kMicrosPerDay;
  const CivilDate date = CivilFromDays(days);
  const int64_t hour = within / (3600 * kMicrosPerSecond);
  within -= hour * 3600 * kMicrosPerSecond;
  const int64_t minute = within / (60 * kMicrosPerSecond);
  within -= minute * 60 * kMicrosPerSecond;
  const int64_t second = within / kMicrosPerSecond;
  const int64_t micro = within - second * kMicrosPerSecond;
  // Wide enough for every int64 field, so nothing is ever cut.
  char text[128];
  std::snprintf(text, sizeof text,
                "%04" PRId64 "-%02d-%02dT%02" PRId64 ":%02" PRId64 ":%02" PRId64
                ".%06" PRId64,
                date.year, date.month, date.day, hour, minute, second, micro);
  return text;
}

std::string FormatTimestamp(const TIMESTAMPPQDIF& t, Epoch epoch) {
  return FormatDaySeconds(int64_t(t.day), t.sec, epoch);
}

std::string FormatTimestampPlus(const TIMESTAMPPQDIF& t, double seconds,
                                Epoch epoch) {
  return FormatDaySeconds(int64_t(t.day), t.sec + seconds, epoch);
}

std::string FormatNanos(int64_t nanos, Epoch epoch) {
  constexpr int64_t kNanosPerDay = kMicrosPerDay * 1000;
  const int64_t day = FloorDiv(nanos, kNanosPerDay);
  const int64_t within = nanos - day * kNanosPerDay;
  const int64_t micros = within / 1000;
  std::string text = FormatDaySeconds(day, double(micros) / 1e6, epoch);
  if (within % 1000 != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", int(within % 1000));
    text += digits;
  }
  return text;
}

std::string FormatFractionalDays(double days, Epoch epoch) {
  if (!std::isfinite(days) || std::fabs(days) > kMaxSeconds / 86400.0) {
    return "invalid time (" + FormatDouble(days) + " days)";
  }
  const double whole = std::floor(days);
  return FormatDaySeconds(int64_t(whole), (days - whole) * 86400.0, epoch);
}

double UnixSeconds(double days, Epoch epoch) {
  return (days + double(EpochOffsetDays(epoch))) * 86400.0;
}

}  // namespace tool
}  // namespace corvalt
