// Series grouped by what decoding them takes, so that equal values are
// decoded once.
#include "python/native/shared_values.h"

#include <cstring>

namespace corvalt {
namespace python {
namespace {

// Keys compare scale and offset by bit pattern: a NaN would break the map's ordering, and 0.0 and
// -0.0, equal as doubles, stay apart.
uint64_t Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

DecodedSeries Owned(reader::SeriesValues values) {
  DecodedSeries decoded;
  decoded.outcome = values.outcome;
  // A count without an array becomes 0, so it never promises values that data() lacks. The null
  // test must precede the move below.
  decoded.count = values.values != nullptr ? values.count : 0;
  decoded.own = std::move(values.values);
  return decoded;
}

}  // namespace

void SharedValues::GroupSeries(reader::ObservationReader& reader) {
  // Set even if no group results, so Read does not scan the channels again.
  grouped_ = true;
  std::map<Key, std::vector<std::pair<int, int>>> members;
  const int channels = reader.ChannelCount();
  for (int channel = 0; channel < channels; ++channel) {
    const int count = reader.SeriesCount(channel);
    for (int series = 0; series < count; ++series) {
      SeriesDecoding decoding;
      if (!reader.DecodingOf(channel, series, decoding)) continue;
      members[Key(decoding.values, decoding.defnIdx, decoding.storageMethod,
                  Bits(decoding.scale), Bits(decoding.offset))]
          .emplace_back(channel, series);
    }
  }
  for (const auto& [key, series] : members) {
    // A series alone in its key gets no group; Read decodes it on every call and gives the caller
    // the array.
    if (series.size() < 2) continue;
    for (const std::pair<int, int>& one : series) {
      // The index of the group appended after this loop: 0 for the first, 1 for the next.
      groupOf_.emplace(one, groups_.size());
    }
    groups_.emplace_back();
  }
}

DecodedSeries SharedValues::Read(reader::ObservationReader& reader, int channel,
                                 int series) {
  if (!grouped_) GroupSeries(reader);
  const auto found = groupOf_.find({channel, series});
  if (found == groupOf_.end()) return Owned(reader.Values(channel, series));
  Group& group = groups_[found->second];
  if (group.values == nullptr) {
    DecodedSeries decoded = Owned(reader.Values(channel, series));
    // What fails to decode is not kept: each series says why itself.
    if (decoded.outcome != SeriesOutcome::kValues) return decoded;
    // Ownership passes to the shared pointer, which needs the array's own deleter.
    group.values = std::shared_ptr<const double>(decoded.own.release(),
                                                 reader::DoubleArrayFree());
    group.count = decoded.count;
  }
  DecodedSeries decoded;
  decoded.outcome = SeriesOutcome::kValues;
  decoded.shared = group.values;
  decoded.count = group.count;
  return decoded;
}

// Arrays already handed out survive, since each DecodedSeries holds its own reference. The next
// Read groups anew.
void SharedValues::Clear() {
  grouped_ = false;
  groupOf_.clear();
  groups_.clear();
}

}  // namespace python
}  // namespace corvalt
