// The reasons of failed requests and queries.
#include "api/query_failure.h"

#include "api/handle.h"
#include "reader/integrity_text.h"
#include "reader/series_outcome_text.h"
#include "tags/tag_dictionary.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

using reader::ObservationReader;

// Finds the reason of a failed call by repeating its checks and putting the first one that fails
// into words. ChannelIndexFailure and DefinitionFailure return an empty string when their check
// passes, and the exported functions then go on to the next possible cause. When no repeated check
// fails, the function names the one cause it has left. That last answer is a conclusion and not a
// finding, so these functions must be asked only after the call really failed.
std::string Counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Only words the message; whether the index is out of range is for the caller to know. With index
// 3 and a count of 1 it gives "channel 3 out of range (the observation has 1 channel)".
std::string OutOfRange(const std::string& what, int index,
                       const std::string& holder, int count, const char* one,
                       const char* many) {
  return what + " " + std::to_string(index) + " out of range (" + holder +
         " has " + Counted(count, one, many) + ")";
}

// "channel 2 out of range (...)" when the index names no channel
// instance; empty when it does.
std::string ChannelIndexFailure(ObservationReader& observation, int channel) {
  const int count = observation.ChannelCount();
  if (channel >= 0 && channel < count) return "";
  return OutOfRange("channel", channel, "the observation", count, "channel",
                    "channels");
}

// Why the channel instance leads to no channel definition; empty when it
// leads to one, whose index is then in `definition`.
std::string DefinitionFailure(ObservationReader& observation, int channel,
                              int& definition) {
  // The checks build on each other: the index must name an instance before its definition index
  // can be asked for, and that index means something only with a data source.
  std::string failure = ChannelIndexFailure(observation, channel);
  if (!failure.empty()) return failure;
  if (!observation.HasDataSource()) {
    return "the observation has no data source record before it";
  }
  if (!observation.ChannelDefinitionIndex(channel, definition)) {
    return "channel " + std::to_string(channel) +
           " names no channel definition (no tagChannelDefnIdx)";
  }
  // The definition index comes from the file and may point anywhere. If channel 0 names definition
  // 5 and the data source has 2, the text is "channel 0 names channel definition 5, which the data
  // source lacks (it has 2 channel definitions)".
  const int count = observation.ChannelDefinitionCount();
  if (definition < 0 || definition >= count) {
    return "channel " + std::to_string(channel) + " names channel definition " +
           std::to_string(definition) + ", which the data source lacks (it " +
           "has " +
           Counted(count, "channel definition", "channel definitions") + ")";
  }
  return "";
}

}  // namespace

// Does not test the index, so it is right only for one already known to be outside the file.
std::string RecordIndexFailure(const reader::FileReader& file, int index) {
  return OutOfRange("record index", index, "the file", file.RecordCount(),
                    "record", "records");
}

std::string RequestFailure(const reader::FileReader& file, int index,
                           bool* unreadBody) {
  *unreadBody = false;
  reader::RecordInfo record;
  // Fills record for the tag check below; when it fails, the index is taken to be the cause.
  if (!file.Record(index, record)) return RecordIndexFailure(file, index);
  const std::string at = "record " + std::to_string(index);
  if (!(record.tag == tagRecObservation)) {
    return at + " is a " + TagDictionary::Instance().LookupTagName(record.tag) +
           " record, not an observation record";
  }
  *unreadBody = true;
  // The index and the kind of record are both right, which leaves the body. The details are not
  // looked up here, because that means checking the whole file.
  return at + ": the body cannot be read";
}

std::string UnreadBodyFailure(const reader::FileReader& file, int index) {
  const reader::Integrity integrity = file.CheckIntegrity();
  const std::string at = "record " + std::to_string(index);
  std::string text = at + ": the body cannot be read";
  for (const reader::RecordLoss& loss : RecordLosses(file, integrity)) {
    // Replaces the general text set above, which stays when the check reports no loss for this
    // record. If several losses name the record, the last one is kept.
    if (loss.record == index) text = at + ": " + loss.text;
  }
  // Appended after the record's own reason, each behind a semicolon, since a loss of the whole
  // file can also explain the missing body.
  for (const std::string& loss : reader::FileLosses(integrity)) {
    text += "; " + loss;
  }
  return text;
}

std::string ObservationFailure(pqdif_handle h, pqdif_observation obs) {
  if (obs == nullptr) return "the observation is null";
  // Asks whether the handle knows the pointer before anything is said about the record behind it.
  if (LiveObservation(h, obs) == nullptr) {
    return "the observation is not live on this handle (released, from "
           "another handle, or never handed out)";
  }
  return "the observation's record is not an observation record";
}

std::string ChannelFailure(ObservationReader& observation, int channel) {
  int definition = 0;
  // definition holds a usable index only when the returned text is empty, so the test below must
  // come before its use.
  const std::string failure =
      DefinitionFailure(observation, channel, definition);
  if (!failure.empty()) return failure;
  return "channel definition " + std::to_string(definition) +
         " stores its phase, quantity type or quantity measured with an "
         "unexpected type";
}

std::string ChannelValueFailure(ObservationReader& observation, int channel,
                                const char* what) {
  // Only the index is checked, not the data source or the definition, because the value belongs to
  // the channel instance itself.
  const std::string failure = ChannelIndexFailure(observation, channel);
  if (!failure.empty()) return failure;
  return "channel " + std::to_string(channel) + " has no " + what;
}

std::string SeriesFailure(ObservationReader& observation, int channel,
                          int series) {
  int definition = 0;
  const std::string failure =
      DefinitionFailure(observation, channel, definition);
  // From here the channel definition is known to exist. A series index outside it and a series
  // definition that cannot be read get the same words.
  if (!failure.empty()) return failure;
  return "channel definition " + std::to_string(definition) +
         " has no series definition " + std::to_string(series) +
         " that can be read";
}

std::string SeriesDataFailure(ObservationReader& observation, int channel,
                              int series, SeriesOutcome outcome) {
  std::string failure = ChannelIndexFailure(observation, channel);
  if (!failure.empty()) return failure;
  // Counts the series of the channel instance, not those of its definition, because the values are
  // stored with the instance.
  const int count = observation.SeriesCount(channel);
  if (series < 0 || series >= count) {
    return OutOfRange("series", series, "channel " + std::to_string(channel),
                      count, "series", "series");
  }
  // Both indices are good, so the cause lies in the decoding. Its outcome is passed in by the
  // failed call and not worked out again.
  return "channel " + std::to_string(channel) + " series " +
         std::to_string(series) + ": " + reader::SeriesOutcomeText(outcome);
}

}  // namespace corvalt
