// The hostile input classes. Bodies that the body writer cannot produce
// (links shared by every entry, tags in descending order) are laid out
// here entry by entry; everything else comes from the file builder.
#include "testing/hostile_inputs.h"

#include <algorithm>
#include <string>

#include "base/coding.h"
#include "elements/element_entry.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace testfile {

namespace {

// The container is record 0, the data source 1 and the monitor settings 2, so the first
// observation is 3. InflatingBodies relies on this too, as it keeps the two records before its
// observations. Files built here without monitor settings have their first observation at 2
// instead.
constexpr int kObservationIndex = 3;  // in the standard sample's records

// One 28-byte entry at `at`: tag, element type, physical type, embedded,
// then the 8 bytes of a value or a link.
void PutEntry(std::vector<uint8_t>& body, size_t at, const GUID& tag,
              uint8_t elementType, uint8_t physicalType, bool embedded,
              uint32_t word) {
  // The caller's body must already reach past the entry, as nothing is grown here. Only the first
  // four of the 8 value or link bytes are written; the other four stay as the zero-filled body
  // left them.
  std::copy(tag.bytes, tag.bytes + 16, body.begin() + long(at));
  body[at + kEntryElementTypeOffset] = elementType;
  body[at + kEntryPhysicalTypeOffset] = physicalType;
  body[at + kEntryEmbeddedOffset] = embedded ? 1 : 0;
  EncodeFixed32(&body[at + kEntryLinkOffsetOffset], word);
}

// The 8 bytes taken off leave room for the two counts of CollectionEntries, the root's and the
// empty block's. For 4 MiB, (4194304 - 8) / 28 gives 149796 entries. A size too small for one
// entry still gives one.
int32_t EntriesIn(int64_t bytes) {
  return int32_t(std::max<int64_t>(1, (bytes - 8) / kEntrySize));
}

// A root block of collection entries that all link to one empty block
// after them: every entry makes a collection, none holds anything.
std::vector<uint8_t> CollectionEntries(int64_t bytes) {
  const int32_t n = EntriesIn(bytes);
  // Offset of the empty block, counted from the start of the body, just past the last entry. With
  // two entries it is 4 + 2 * 28 = 60.
  const size_t empty = kCollectionCountSize + size_t(n) * kEntrySize;
  // The zero fill also writes the empty block: its count is already 0, so only the root count and
  // the entries need encoding.
  std::vector<uint8_t> body(empty + kCollectionCountSize, 0);
  EncodeSigned32(body.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    PutEntry(body, kCollectionCountSize + size_t(i) * kEntrySize,
             tagCharactDuration, kElementCollection, 0, false, uint32_t(empty));
  }
  return body;
}

// A root block of embedded UNS_INTEGER4 scalars, all under one tag, or
// under tags that descend from entry to entry.
std::vector<uint8_t> ScalarEntries(int32_t n, bool descending) {
  // Embedded scalars keep their value inside the entry, so the body is the count and the entries
  // with nothing after them.
  std::vector<uint8_t> body(kCollectionCountSize + size_t(n) * kEntrySize, 0);
  EncodeSigned32(body.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    GUID tag = tagCharactDuration;
    if (descending) {
      // The first stored bytes weigh most in tag order.
      const uint32_t rank = uint32_t(n - i);
      // Only the first four bytes are replaced, high byte first, so a smaller rank sorts earlier.
      // With n = 10000 the first entry gets 00 00 27 10 and the last 00 00 00 01, which makes each
      // tag lower than the one before it.
      for (int b = 0; b < 4; ++b) tag.bytes[b] = uint8_t(rank >> (24 - 8 * b));
    }
    PutEntry(body, kCollectionCountSize + size_t(i) * kEntrySize, tag,
             kElementScalar, ID_PHYS_TYPE_UNS_INTEGER4, true, 7);
  }
  return body;
}

// The standard sample with its observation body replaced, deflated under
// a zlib container or stored as it is.
BuiltFile StandardWithObservationBody(std::vector<uint8_t> body,
                                      bool deflated) {
  FileLayout layout = StandardSampleLayout();
  if (deflated) layout.container = ZlibContainer();
  BuiltFile file = Build(layout);
  // The new body has to be in the form that the container declares, so it is deflated exactly when
  // the zlib container was chosen.
  if (deflated) body = Deflate(body);
  return WithBody(file, kObservationIndex, body);
}

// The first observation owns the body, and the count - 1 headers added after it repeat its start
// and length. Each extra observation thus costs the file one header, while reading it can mean
// inflating the whole body again.
std::vector<uint8_t> SharedBody(int count, int64_t bytes) {
  BuiltFile file = StandardWithObservationBody(CollectionEntries(bytes), true);
  const int64_t body = int64_t(BodyStart(file, kObservationIndex));
  const int32_t size = BodyLength(file, kObservationIndex);
  for (int i = 1; i < count; ++i) {
    AppendHeader(file, tagRecObservation, body, size);
  }
  return file.bytes;
}

std::vector<uint8_t> InflatingBodies(int count, int64_t bytes) {
  FileLayout layout = StandardSampleLayout();
  layout.container = ZlibContainer();
  // Keeps the data source and the monitor settings and drops the sample's own observation. The
  // ones pushed below are placeholders, whose bodies are replaced once the file is built.
  layout.records.resize(2);
  for (int i = 0; i < count; ++i) {
    layout.records.push_back(ObservationRecord(StandardObservation()));
  }
  BuiltFile file = Build(layout);
  // Deflated once and then stored count times, so unlike SharedBody each observation has its own
  // copy in the file.
  const std::vector<uint8_t> body =
      Deflate(ScalarEntries(EntriesIn(bytes), false));
  for (int i = 0; i < count; ++i) {
    // Each replacement works on the image that the one before returned, so the bodies already put
    // in are kept.
    file = WithBody(file, kObservationIndex + i, body);
  }
  return file.bytes;
}

// Settings for definition 1, then one for definition 0 with a ratio.
MonitorSettings SettingsEndingWithTheMatch(int count) {
  // The match comes last, so a search from the front passes count - 1 settings before it finds the
  // one for definition 0. count must be at least 1, because count - 1 is converted to an unsigned
  // size.
  MonitorSettings settings;
  settings.useCalibration = true;
  ChannelSetting other;
  other.defnIdx = 1u;
  settings.channels.assign(size_t(count - 1), other);
  ChannelSetting match;
  match.systemSideRatio = 2.0;
  settings.channels.push_back(match);
  return settings;
}

// `observations` observations of one channel with `series` series each,
// against settings of `settings` channel settings.
std::vector<uint8_t> SettingsBySeries(int settings, int observations,
                                      int series) {
  // The cost aimed at is the product of the three arguments, reached when the settings are
  // searched anew for each series. 500 settings and 500 series in one observation make 250000
  // steps; 300 settings and 300 observations of one series make 90000.
  ChannelDefn defn;
  defn.series.assign(size_t(series), SeriesDefn{});
  DataSource source;
  source.channels.push_back(defn);
  ChannelInstance channel;
  SeriesInstance one;
  one.values = Array(ID_PHYS_TYPE_REAL8, {1.0});
  // As many series instances as the definition has series, so each instance finds its definition
  // at its own index.
  channel.series.assign(size_t(series), one);
  Observation o;
  o.channels.push_back(channel);
  FileLayout layout;
  layout.container = ZlibContainer();
  layout.records = {
      DataSourceRecord(source),
      MonitorSettingsRecord(SettingsEndingWithTheMatch(settings))};
  for (int i = 0; i < observations; ++i) {
    layout.records.push_back(ObservationRecord(o));
  }
  return Build(layout).bytes;
}

std::vector<uint8_t> FailedLoads(int count) {
  BuiltFile base = Build(StandardSampleLayout());
  // Records whose bodies are the whole file spend the body budget (twice
  // the file and 1 MiB) in a few loads; the file's size depends on how
  // many there are.
  int64_t drainers = 0;
  // The first round sets size from the base file before anything is divided by it, so the 0 is
  // never a divisor.
  int64_t size = 0;
  for (int round = 0; round < 8; ++round) {
    // Counts the headers appended below: the drainers, then count settings and count observations.
    // These must agree, since size is used as the length of a body that starts at 0 and covers the
    // whole file.
    size = int64_t(base.bytes.size()) +
           kRecordHeaderSize * (drainers + 2 * int64_t(count));
    // The quotient is rounded down, so adding 2 takes the drainers past the budget. For a file of
    // 100000 bytes the budget is 1248576, the quotient 12 and the result 14, whose bodies come to
    // 1400000 bytes.
    drainers = (2 * size + (int64_t(1) << 20)) / size + 2;
  }
  BuiltFile file = base;
  for (int64_t i = 0; i < drainers; ++i) {
    // The drainers go in ahead of the settings, so that loads made in file order have used up the
    // budget when the settings are reached.
    AppendHeader(file, tagBlank, 0, int32_t(size));
  }
  for (int i = 0; i < count; ++i) {
    AppendHeader(file, tagRecMonitorSettings, 0, int32_t(size));
  }
  // Observations without a body need no budget, so each request walks
  // back over every settings record before it.
  for (int i = 0; i < count; ++i) {
    AppendHeader(file, tagRecObservation, 0, 0);
  }
  return file.bytes;
}

// The name is stored once, in the only definition, and all the channels refer to it. Copying it
// for each channel would take 100 * 99998 bytes, nearly 10 MB, at the front end scale, while the
// run of one letter deflates to very little.
std::vector<uint8_t> LongNames(int count, int64_t bytes) {
  ChannelDefn defn;
  defn.name = std::string(size_t(bytes), 'n');
  defn.series.push_back(SeriesDefn{});
  DataSource source;
  source.channels.push_back(defn);
  ChannelInstance channel;
  SeriesInstance series;
  series.values = Array(ID_PHYS_TYPE_REAL8, {1.0});
  channel.series.push_back(series);
  Observation o;
  o.channels.assign(size_t(count), channel);
  FileLayout layout;
  layout.container = ZlibContainer();
  layout.records = {DataSourceRecord(source), ObservationRecord(o)};
  return Build(layout).bytes;
}

std::vector<uint8_t> HugeIncrements(int count, int64_t points) {
  ChannelDefn defn;
  SeriesDefn increment;
  increment.storageMethod = uint32_t(ID_SERIES_METHOD_INCREMENT);
  defn.series.assign(size_t(count), increment);
  DataSource source;
  source.channels.push_back(defn);
  ChannelInstance channel;
  SeriesInstance series;
  // Increment coding: one run, its number of points, then the step between points. Three doubles
  // therefore claim `points` values; four series of 262144 points expand to 1048576 doubles, or 8
  // MiB. The growth comes from this coding, so no zlib container is set.
  series.values = Array(ID_PHYS_TYPE_REAL8, {1.0, double(points), 1.0});
  channel.series.assign(size_t(count), series);
  Observation o;
  o.channels.push_back(channel);
  FileLayout layout;
  layout.records = {DataSourceRecord(source), ObservationRecord(o)};
  return Build(layout).bytes;
}

// One channel of `series` series of one value each, the first holding
// `first` instead, and its observation.
struct OneChannel {
  DataSource source;
  Observation observation;
};

// The definition and the observation get the same number of series, so their indexes agree. series
// must be at least 1, because series 0 is overwritten with `first`.
OneChannel OneChannelOf(int series, Value first) {
  OneChannel made;
  ChannelDefn defn;
  defn.series.assign(size_t(series), SeriesDefn{});
  made.source.channels.push_back(defn);
  ChannelInstance channel;
  SeriesInstance one;
  one.values = Array(ID_PHYS_TYPE_REAL8, {1.0});
  channel.series.assign(size_t(series), one);
  channel.series[0].values = std::move(first);
  made.observation.channels.push_back(channel);
  return made;
}

Value OneByteValues(int64_t count) {
  // One byte for each value, so count is also the size of the vector in bytes. The repeated byte
  // deflates well.
  return Raw(ID_PHYS_TYPE_UNS_INTEGER1, std::vector<uint8_t>(size_t(count), 7));
}

BuiltFile ManyRecords(int count) {
  OneChannel one = OneChannelOf(1, Array(ID_PHYS_TYPE_REAL8, {1.0}));
  FileLayout layout;
  layout.container = ZlibContainer();
  layout.records.push_back(DataSourceRecord(one.source));
  // The data source is already in slot 0, so growing to count + 1 fills the other slots with count
  // copies of the observation.
  layout.records.resize(size_t(count) + 1, ObservationRecord(one.observation));
  return Build(layout);
}

std::vector<uint8_t> LoopingChain(int count) {
  BuiltFile file = ManyRecords(count);
  // Offsets 0 and 1 belong to the container and the data source, so 2 is the first observation.
  // The last header then points back to it, and a walk that follows links without noticing the
  // repeat would not end. With a count of 1 the record links to itself.
  PutWord(file, size_t(file.recordOffsets.back()) + kHeaderNextPositionOffset,
          uint32_t(file.recordOffsets[2]));
  return file.bytes;
}

std::vector<uint8_t> SharedSeries(int count, int64_t values) {
  OneChannel one = OneChannelOf(count, OneByteValues(values));
  for (size_t s = 1; s < size_t(count); ++s) {
    SeriesInstance& share = one.observation.channels[0].series[s];
    // A sharing series names channel 0, series 0 as its source and holds no values of its own. The
    // loop starts at 1 so that the source keeps its vector; with a count of 1 nothing is shared,
    // which is how kVectorAtAllowance uses this.
    share.values.reset();
    share.shareChannelIdx = Uns4(0);
    share.shareSeriesIdx = Uns4(0);
  }
  FileLayout layout;
  layout.container = ZlibContainer();
  layout.records = {DataSourceRecord(one.source),
                    ObservationRecord(one.observation)};
  return Build(layout).bytes;
}

std::vector<uint8_t> SharedVector(int count, int64_t values) {
  OneChannel one = OneChannelOf(count, OneByteValues(values));
  FileLayout layout;
  layout.container = ZlibContainer();
  // The bodies stay plain while the links are read and patched in place; Deflated compresses them
  // at the end. Compressing earlier would leave no entries to find at these positions.
  layout.compressBodies = false;
  layout.records = {DataSourceRecord(one.source),
                    ObservationRecord(one.observation)};
  BuiltFile file = Build(layout);
  const auto valuesOf = [&](int s) {
    return EntryAt(file, 2,
                   {{tagChannelInstances, 0},
                    {tagOneChannelInst, 0},
                    {tagSeriesInstances, 0},
                    {tagOneSeriesInstance, s},
                    {tagSeriesValues, 0}});
  };
  const uint32_t shared = WordAt(file, valuesOf(0) + kEntryLinkWord);
  // The file keeps the small vectors built for the later series, but their values entries no
  // longer link to them. Unlike SharedSeries, the sharing is in the raw links and not in share
  // tags.
  for (int s = 1; s < count; ++s) {
    PutWord(file, valuesOf(s) + kEntryLinkWord, shared);
  }
  return Deflated(file).bytes;
}

std::vector<uint8_t> ManyDefinitions(int count, bool equalNames) {
  DataSource source;
  Observation o;
  ChannelDefn defn;
  defn.series.push_back(SeriesDefn{});
  SeriesInstance one;
  one.values = Array(ID_PHYS_TYPE_REAL8, {1.0});
  ChannelInstance channel;
  channel.series.push_back(one);
  for (int i = 0; i < count; ++i) {
    // With equal names, only V0 is defined and every channel uses definition 0. Otherwise a count
    // of 3 gives V0, V1 and V2, with channel i on definition i, so a lookup that scans the
    // definitions gets longer with each channel.
    if (!equalNames || i == 0) {
      defn.name = "V" + std::to_string(i);
      source.channels.push_back(defn);
    }
    channel.defnIdx = equalNames ? 0u : uint32_t(i);
    o.channels.push_back(channel);
  }
  FileLayout layout;
  layout.container = ZlibContainer();
  layout.records = {DataSourceRecord(source), ObservationRecord(o)};
  return Build(layout).bytes;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. A
// new kind needs a row here, a row in FrontEndScales and a case in BuildHostile.
const std::vector<HostileClass>& HostileClasses() {
  static const std::vector<HostileClass> kClasses = {
      {HostileKind::kSharedBody, "shared-body"},
      {HostileKind::kInflatingBodies, "inflating-bodies"},
      {HostileKind::kDescendingTags, "descending-tags"},
      {HostileKind::kDescendingTagsDeflated, "descending-tags-zlib"},
      {HostileKind::kManySettings, "many-settings"},
      {HostileKind::kManySettingsManyObservations,
       "many-settings-observations"},
      {HostileKind::kFailedLoads, "failed-loads"},
      {HostileKind::kLongNames, "long-names"},
      {HostileKind::kHugeIncrements, "huge-increments"},
      {HostileKind::kManyRecords, "many-records"},
      {HostileKind::kLoopingChain, "looping-chain"},
      {HostileKind::kSharedSeries, "shared-series"},
      {HostileKind::kVectorAtAllowance, "vector-at-allowance"},
      {HostileKind::kSharedVector, "shared-vector"},
      {HostileKind::kManyDefinitions, "many-definitions"},
      {HostileKind::kManyEqualNames, "many-equal-names"},
  };
  return kClasses;
}

// bytes is 0 for the kinds whose builder ignores it. For kHugeIncrements it is a number of points,
// and for kLongNames the length of the name.
const std::vector<HostileScale>& FrontEndScales() {
  static const std::vector<HostileScale> kScales = {
      {HostileKind::kSharedBody, 4, int64_t(4) << 20},
      {HostileKind::kInflatingBodies, 2, int64_t(2) << 20},
      {HostileKind::kDescendingTags, 10000, 0},
      {HostileKind::kDescendingTagsDeflated, 10000, 0},
      {HostileKind::kManySettings, 500, 0},
      {HostileKind::kManySettingsManyObservations, 300, 0},
      {HostileKind::kFailedLoads, 500, 0},
      {HostileKind::kLongNames, 100, 99998},
      {HostileKind::kHugeIncrements, 4, int64_t(1) << 18},
      {HostileKind::kManyRecords, 2000, 0},
      {HostileKind::kLoopingChain, 2000, 0},
      {HostileKind::kSharedSeries, 100, int64_t(1) << 16},
      {HostileKind::kVectorAtAllowance, 1, int64_t(7) << 19},
      {HostileKind::kSharedVector, 8, int64_t(1) << 19},
      {HostileKind::kManyDefinitions, 2000, 0},
      {HostileKind::kManyEqualNames, 2000, 0},
  };
  return kScales;
}

std::vector<uint8_t> BuildHostile(HostileKind kind, int count, int64_t bytes) {
  switch (kind) {
    case HostileKind::kSharedBody:
      return SharedBody(count, bytes);
    case HostileKind::kInflatingBodies:
      return InflatingBodies(count, bytes);
    case HostileKind::kDescendingTags:
      return StandardWithObservationBody(ScalarEntries(count, true), false)
          .bytes;
    case HostileKind::kDescendingTagsDeflated:
      return StandardWithObservationBody(ScalarEntries(count, true), true)
          .bytes;
    case HostileKind::kManySettings:
      // Settings times series within one observation; the next case keeps one series and
      // multiplies the observations instead.
      return SettingsBySeries(count, 1, count);
    case HostileKind::kManySettingsManyObservations:
      return SettingsBySeries(count, count, 1);
    case HostileKind::kFailedLoads:
      return FailedLoads(count);
    case HostileKind::kLongNames:
      return LongNames(count, bytes);
    case HostileKind::kHugeIncrements:
      return HugeIncrements(count, bytes);
    case HostileKind::kManyRecords:
      return ManyRecords(count).bytes;
    case HostileKind::kLoopingChain:
      return LoopingChain(count);
    case HostileKind::kSharedSeries:
      return SharedSeries(count, bytes);
    case HostileKind::kVectorAtAllowance:
      // count is not used here, so a larger count gives the same file; only bytes changes the
      // scale.
      return SharedSeries(1, bytes);
    case HostileKind::kSharedVector:
      return SharedVector(count, bytes);
    case HostileKind::kManyDefinitions:
      return ManyDefinitions(count, false);
    case HostileKind::kManyEqualNames:
      return ManyDefinitions(count, true);
  }
  // Reached only by a value outside the enumeration, which gives an empty image.
  return {};
}

}  // namespace testfile
}  // namespace corvalt
