// Why a request or a query of the C interface failed, in one line for
// pqdif_last_error. Each is asked only after the call failed, and looks
// again at what the call looked at, so that it never changes a result.
#ifndef CORVALT_API_QUERY_FAILURE_H_
#define CORVALT_API_QUERY_FAILURE_H_

#include <string>

#include "api/corvalt.h"
#include "observation/observation_record.h"
#include "reader/file_reader.h"
#include "reader/observation_reader.h"

namespace corvalt {

// "record index 7 out of range (the file has 5 records)".
std::string RecordIndexFailure(const reader::FileReader& file, int index);

// Why no observation came for record index: out of range, another kind
// of record, or "record 3: the body cannot be read"; *unreadBody is set
// to true in the last case, whose details UnreadBodyFailure gives.
std::string RequestFailure(const reader::FileReader& file, int index,
                           bool* unreadBody);

// "record 3: " and what the file lost there, then the file's own losses
// (the host's cap reached). Looks at every record.
std::string UnreadBodyFailure(const reader::FileReader& file, int index);

// Why the observation functions refuse obs on h (null, not live, or no
// longer an observation record).
std::string ObservationFailure(pqdif_handle h, pqdif_observation obs);

// Channel info: the index, the data source, the definition the instance
// names, or the definition itself.
std::string ChannelFailure(reader::ObservationReader& observation, int channel);

// A channel instance's value (tagChannelFrequency, tagChannelGroupID):
// the index or the missing value.
std::string ChannelValueFailure(reader::ObservationReader& observation,
                                int channel, const char* what);

// Series info: the channel's definition or the series definition.
std::string SeriesFailure(reader::ObservationReader& observation, int channel,
                          int series);

// Series values: the indices, or what the decoding found.
std::string SeriesDataFailure(reader::ObservationReader& observation,
                              int channel, int series, SeriesOutcome outcome);

}  // namespace corvalt

#endif  // CORVALT_API_QUERY_FAILURE_H_
