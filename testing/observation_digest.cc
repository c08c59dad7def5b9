/*
 * Turns each observation of a file into text that can be compared for equality. DigestFile opens
 * the file, requests a reader for each observation record and passes it to ObservationText, which
 * writes the general fields and the channels and calls SeriesText for each series. Failed lookups
 * are mostly written as marks, so a missing item shows up as a difference. InTimeOrder needs the
 * start times that Texts drops, so sorting comes first.
 */
#include "testing/observation_digest.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "elements/vector.h"
#include "reader/file_reader.h"
#include "tags/guid.h"

namespace corvalt {
namespace testfile {
namespace {

// Sixteen hex digits of the raw bits, so no rounding hides a difference: 1.0 gives
// 3ff0000000000000, and 0.0 and -0.0 give different texts.
std::string Bits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, bits);
  return text;
}

std::string Time(const TIMESTAMPPQDIF& t) {
  return std::to_string(t.day) + "/" + Bits(t.sec);
}

void SeriesText(reader::ObservationReader& obs, int c, int s, bool encodings,
                std::string* out) {
  reader::SeriesInfo info;
  const bool described = obs.Series(c, s, info);
  reader::SeriesDefinition definition;
  obs.Definition(c, s, definition);
  *out += "  series " + std::to_string(s) + " " + (described ? "d" : "-") +
          " units " + std::to_string(info.quantityUnits) + " vt " +
          FormatGuid(info.valueType) + " '" + definition.valueTypeName +
          "' qc " + FormatGuid(info.characteristic);
  // The storage method is left out along with the physical type, scale and offset.
  if (encodings) {
    const reader::SeriesEncoding e = obs.Encoding(c, s);
    *out += " pt " + std::to_string(e.physicalType) + " scale " +
            Bits(e.scale) + " offset " + Bits(e.offset) + " method " +
            std::to_string(definition.storageMethod);
  }
  // The outcome is written beside the values, so two empty lists with different outcomes do not
  // compare equal.
  reader::SeriesValues values = obs.Values(c, s);
  *out += " outcome " + std::to_string(int(values.outcome)) + " [";
  for (int k = 0; k < values.count; ++k) *out += Bits(values.values[k]) + " ";
  *out += "]\n";
}

std::string ObservationText(reader::ObservationReader& obs, bool encodings) {
  std::string out;
  reader::ObservationInfo info;
  out += obs.Info(info) ? "info " : "no info ";
  out += "'" + info.name + "' start " + Time(info.start) + " created " +
         Time(info.created) + "\n";
  reader::TriggerInfo trigger;
  if (obs.Trigger(trigger)) {
    out += "trigger " + std::to_string(trigger.method) + " " +
           Time(trigger.triggered);
    if (trigger.channelTriggers != nullptr) {
      for (int i = 0; i < trigger.channelTriggers->Count(); ++i) {
        // Starts at 0, so a read that leaves it untouched prints 0.
        double v = 0;
        trigger.channelTriggers->GetValueAsReal8(i, v);
        out += " " + std::to_string(int64_t(v));
      }
    }
    out += "\n";
  }
  for (int c = 0; c < obs.ChannelCount(); ++c) {
    reader::ChannelInfo channel;
    const bool described = obs.Channel(c, channel);
    double frequency = 0.0;
    int group = 0;
    const bool hasFrequency = obs.ChannelFrequency(c, frequency);
    const bool hasGroup = obs.ChannelGroupId(c, group);
    // A missing frequency or group prints "-", which keeps it apart from a stored zero.
    out += "channel " + std::to_string(c) + " " + (described ? "d" : "-") +
           " '" + channel.name + "' phase " + std::to_string(channel.phaseId) +
           " qt " + FormatGuid(channel.quantityType) + " qm " +
           std::to_string(channel.quantityMeasured) + " f " +
           (hasFrequency ? Bits(frequency) : "-") + " g " +
           (hasGroup ? std::to_string(group) : "-") + "\n";
    for (int s = 0; s < obs.SeriesCount(c); ++s) {
      SeriesText(obs, c, s, encodings, &out);
    }
  }
  return out;
}

}  // namespace

std::vector<ObservationDigest> DigestFile(const std::string& path,
                                          bool encodings) {
  std::vector<ObservationDigest> digests;
  std::unique_ptr<reader::FileReader> file = reader::FileReader::Open(path);
  if (file == nullptr || file->RecordCount() == 0) return digests;
  for (int record : file->ObservationRecords()) {
    std::unique_ptr<reader::ObservationReader> obs =
        file->RequestObservation(record);
    if (obs == nullptr) {
      // The observation keeps its place with a default start time, so the number of digests still
      // matches the number of observation records.
      digests.push_back({TIMESTAMPPQDIF{}, "unreadable"});
      continue;
    }
    reader::ObservationInfo info;
    obs->Info(info);
    digests.push_back({info.start, ObservationText(*obs, encodings)});
  }
  return digests;
}

std::vector<ObservationDigest> InTimeOrder(std::vector<ObservationDigest> d) {
  std::stable_sort(d.begin(), d.end(),
                   [](const ObservationDigest& a, const ObservationDigest& b) {
                     // Compares whole seconds counts, not day first, so seconds beyond a day carry
                     // over: day 1 with 90000 s equals day 2 with 3600 s, both 176400. The stable
                     // sort keeps such ties in their order.
                     return double(a.start.day) * 86400.0 + a.start.sec <
                            double(b.start.day) * 86400.0 + b.start.sec;
                   });
  return d;
}

std::vector<std::string> Texts(const std::vector<ObservationDigest>& d) {
  std::vector<std::string> texts;
  for (const ObservationDigest& x : d) texts.push_back(x.text);
  return texts;
}

}  // namespace testfile
}  // namespace corvalt
