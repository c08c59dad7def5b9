// Times of a PQDIF file as ISO 8601 text with microseconds. A stored
// TIMESTAMPPQDIF counts days from an epoch; writers in the field count
// from 1899-12-30 (the spreadsheet date convention), the format's text
// says 1900-01-01, so the epoch is a choice of the caller.
#ifndef CORVALT_TOOL_TIME_FORMAT_H_
#define CORVALT_TOOL_TIME_FORMAT_H_

#include <cstdint>
#include <string>

namespace corvalt {

struct TIMESTAMPPQDIF;

namespace tool {

enum class Epoch {
  k18991230,  // day 0 is 1899-12-30 (the default)
  k19000101,  // day 0 is 1900-01-01
};

// The epoch named "1899-12-30" or "1900-01-01"; false for any other text.
bool ParseEpoch(const std::string& text, Epoch* epoch);
// The text ParseEpoch accepts for the epoch.
const char* EpochName(Epoch epoch);

// Day `day` after the epoch plus `seconds` (which may be negative or pass
// a day), as "2022-09-21T13:05:00.250000", rounded to the microsecond.
// Seconds that are not finite or that lie beyond 10^12 give
// "invalid time (day D, seconds S)".
std::string FormatDaySeconds(int64_t day, double seconds, Epoch epoch);

// A stored timestamp.
std::string FormatTimestamp(const TIMESTAMPPQDIF& t, Epoch epoch);

// A stored timestamp plus an offset in seconds, added before rounding so
// that a time series keeps the precision of its start time.
std::string FormatTimestampPlus(const TIMESTAMPPQDIF& t, double seconds,
                                Epoch epoch);

// Nanoseconds after day 0 of the epoch, with microseconds, or with
// nanoseconds when the time has a finer part.
std::string FormatNanos(int64_t nanos, Epoch epoch);

// Fractional days since the epoch, as the C interface reports times.
std::string FormatFractionalDays(double days, Epoch epoch);

// Seconds since 1970-01-01 of the stored clock for fractional days since
// the epoch (as the C interface reports times), for plots that show times
// as they were stored.
double UnixSeconds(double days, Epoch epoch);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TIME_FORMAT_H_
