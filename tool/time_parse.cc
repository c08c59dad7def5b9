// Dates go to a day count through the era-based conversion (400-year eras
// of 146097 days, years starting in March), the inverse of the one that
// time_format.cc formats with.
#include "tool/time_parse.h"

#include <cctype>
#include <cstdint>

namespace corvalt {
namespace tool {
namespace {

// Turns the text of a date and time into a stored day and seconds. The two public parsers move one
// position through the text with Digits and Expect, hand the rest to TimeOfDay, and let Make check
// the date and fill the result. Make alone writes the result, after its last check, so a refused
// text leaves the caller's timestamp as it was. DaysFromCivil counts from 1970-01-01: 2024-03-14
// has era 5, year 24 and day 13 within them, so 5 * 146097 + 8779 - 719468 = 19796.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February belong to the year before, which puts the leap day at the year's end.
  y -= m <= 2 ? 1 : 0;
  // Division truncates towards zero, so a negative year is shifted first to round down: -1 falls
  // in era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The month must be 1 to 12, as it indexes the table; Make tests that first.
int DaysInMonth(int64_t y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads exactly `digits` digits at text[*at].
bool Digits(const std::string& text, size_t* at, int digits, int64_t* out) {
  int64_t v = 0;
  for (int i = 0; i < digits; ++i, ++*at) {
    // The length is tested before the character is read, so a text that ends early is refused.
    if (*at >= text.size() ||
        !std::isdigit(static_cast<unsigned char>(text[*at]))) {
      return false;
    }
    v = v * 10 + (text[*at] - '0');
  }
  *out = v;
  return true;
}

bool Expect(const std::string& text, size_t* at, char c) {
  if (*at >= text.size() || text[*at] != c) return false;
  ++*at;
  return true;
}

// "hh:mm[:ss[.fffffffff]]" to the end of the text, as microseconds within
// the day plus the nanoseconds beyond them.
bool TimeOfDay(const std::string& text, size_t at, int64_t* nanos) {
  int64_t h = 0, m = 0, s = 0;
  if (!Digits(text, &at, 2, &h) || !Expect(text, &at, ':') ||
      !Digits(text, &at, 2, &m)) {
    return false;
  }
  int64_t fraction = 0;
  if (at < text.size()) {
    if (!Expect(text, &at, ':') || !Digits(text, &at, 2, &s)) return false;
    if (at < text.size()) {
      if (!Expect(text, &at, '.')) return false;
      int digits = 0;
      while (at < text.size() && digits < 9 &&
             std::isdigit(static_cast<unsigned char>(text[at]))) {
        fraction = fraction * 10 + (text[at++] - '0');
        ++digits;
      }
      // A dot without digits fails here, and so does a tenth digit, which the loop leaves unread.
      if (digits == 0 || at != text.size()) return false;
      // Scales the fraction to nanoseconds: ".12" is read as 12 and grows to 120000000.
      for (; digits < 9; ++digits) fraction *= 10;
    }
  }
  // Second 60 passes, as a leap second is written.
  if (h > 23 || m > 59 || s > 60) return false;
  *nanos = ((h * 60 + m) * 60 + s) * 1000000000 + fraction;
  return true;
}

bool Make(int64_t y, int64_t mo, int64_t d, int64_t nanos, Epoch epoch,
          TIMESTAMPPQDIF* out) {
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, int(mo))) return false;
  // Shifts the count from 1970 to the epoch: 19796 becomes 45365 from 1899-12-30 and 45363 from
  // 1900-01-01.
  const int64_t day = DaysFromCivil(y, int(mo), int(d)) +
                      (epoch == Epoch::k19000101 ? 25567 : 25569);
  // 1899-12-29 gives -1 here, which the unsigned day would turn into a huge count.
  if (day < 0 || day > int64_t(UINT32_MAX)) return false;
  out->day = uint32_t(day);
  // One correctly rounded division: the nearest double to the decimal.
  out->sec = double(nanos) / 1e9;
  return true;
}

}  // namespace

bool ParseIsoTime(const std::string& text, Epoch epoch, TIMESTAMPPQDIF* out) {
  size_t at = 0;
  int64_t y = 0, mo = 0, d = 0, nanos = 0;
  if (!Digits(text, &at, 4, &y) || !Expect(text, &at, '-') ||
      !Digits(text, &at, 2, &mo) || !Expect(text, &at, '-') ||
      !Digits(text, &at, 2, &d)) {
    return false;
  }
  if (at < text.size()) {
    if (text[at] != 'T' && text[at] != ' ') return false;
    if (!TimeOfDay(text, at + 1, &nanos)) return false;
  }
  return Make(y, mo, d, nanos, epoch, out);
}

bool ParseComtradeTime(const std::string& text, Epoch epoch,
                       TIMESTAMPPQDIF* out) {
  size_t at = 0;
  int64_t y = 0, mo = 0, d = 0, nanos = 0;
  size_t slash = text.find('/');
  // Day and month of one or two digits.
  const int dayDigits = slash == 1 ? 1 : 2;
  if (!Digits(text, &at, dayDigits, &d) || !Expect(text, &at, '/')) {
    return false;
  }
  // For "5/1/2023" the position is now 2 and the next slash is at 3, so the month has one digit.
  slash = text.find('/', at);
  const int monthDigits = slash == at + 1 ? 1 : 2;
  if (!Digits(text, &at, monthDigits, &mo) || !Expect(text, &at, '/') ||
      !Digits(text, &at, 4, &y) || !Expect(text, &at, ',')) {
    return false;
  }
  std::string rest = text.substr(at);
  // TimeOfDay wants two digits for the hour, so "1:02:03" becomes "01:02:03".
  if (rest.size() > 1 && rest[1] == ':') rest = "0" + rest;
  if (!TimeOfDay(rest, 0, &nanos)) return false;
  return Make(y, mo, d, nanos, epoch, out);
}

// Keys compare only between timestamps of one epoch. Near day 45365 neighbouring doubles lie about
// half a microsecond apart, so closer times can share a key.
double TimestampKey(const TIMESTAMPPQDIF& t) {
  return double(t.day) * 86400.0 + t.sec;
}

}  // namespace tool
}  // namespace corvalt
