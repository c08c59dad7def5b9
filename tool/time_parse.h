// Times the tool reads: ISO 8601 text ("2024-03-14T09:26:53.120000", a
// date alone, or a space for the T) and COMTRADE dates
// ("14/03/2024,09:26:53.120000"), as stored timestamps counted from the
// epoch. Fractions of up to nine digits are read exactly to the
// microsecond's last bit that a double of seconds within a day holds.
#ifndef CORVALT_TOOL_TIME_PARSE_H_
#define CORVALT_TOOL_TIME_PARSE_H_

#include <string>

#include "base/timestamp.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

// False for any other text, a date before the epoch or an impossible one.
bool ParseIsoTime(const std::string& text, Epoch epoch, TIMESTAMPPQDIF* out);
// "dd/mm/yyyy,hh:mm:ss[.ffffff]" as the 1999 revision writes dates.
bool ParseComtradeTime(const std::string& text, Epoch epoch,
                       TIMESTAMPPQDIF* out);

// Seconds from day 0 of the epoch, for ordering and comparing times.
double TimestampKey(const TIMESTAMPPQDIF& t);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TIME_PARSE_H_
