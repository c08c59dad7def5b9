// The catalogue of well-formed sample files.
#include "testing/sample_files.h"

#include <utility>

#include "testing/file_damage.h"

namespace corvalt {
namespace testfile {

namespace {

// Builds a catalogue of file layouts in memory, with a few helpers for small custom files. The
// builder functions fill data source, settings and observation structures, turn them into records
// and let LayoutOf join these in chain order. SampleFiles gathers the layouts, adds a zlib variant
// of each and appends some special containers. Channel instances refer to definitions by position,
// so the order in which definitions are pushed must agree with the indexes given to the instances.
constexpr GUID kUnknownTag = MakeGuid(0x01234567, 0x89AB, 0xCDEF, 0x01, 0x23,
                                      0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF);

// Sets the records alone; the container stays as FileLayout creates it, and callers that need
// another one replace it afterwards.
FileLayout LayoutOf(std::vector<Record> records) {
  FileLayout layout;
  layout.records = std::move(records);
  return layout;
}

SeriesInstance ValuesSeries(Value values) {
  SeriesInstance s;
  s.values = std::move(values);
  return s;
}

// A data source with one channel per entry of `methods`, each with one
// series definition of that storage method.
Record OneSeriesPerChannel(const std::vector<uint32_t>& methods) {
  // The definition at position i gets methods[i], so an instance naming definition i is stored
  // under that method. Passing {1, 1} gives two definitions alike but for their position, since
  // the name is built from the method.
  DataSource source;
  for (uint32_t method : methods) {
    ChannelDefn defn;
    defn.name = "method " + std::to_string(method);
    SeriesDefn series;
    series.storageMethod = method;
    defn.series.push_back(series);
    source.channels.push_back(defn);
  }
  return DataSourceRecord(source);
}

// Channel instance c naming definition c, with the given series.
ChannelInstance ChannelOf(uint32_t defn, std::vector<SeriesInstance> series) {
  ChannelInstance channel;
  channel.defnIdx = defn;
  channel.series = std::move(series);
  return channel;
}

}  // namespace

Record StandardDataSource() {
  ChannelDefn va;
  va.name = "Va";
  // Va needs two series definitions because StandardObservation gives its first channel two
  // series; Ib has one of each.
  va.series.push_back(SeriesDefn{});
  SeriesDefn scaled;
  scaled.storageMethod = 3;
  scaled.characteristic = tagName;
  va.series.push_back(scaled);
  ChannelDefn ib;
  ib.name = "Ib";
  ib.phaseId = uint32_t(ID_PHASE_BN);
  // These resets leave the two elements out of the definition, which gives the tests a channel
  // that lacks them.
  ib.quantityType.reset();
  ib.quantityMeasured.reset();
  ib.series.push_back(SeriesDefn{});
  DataSource source;
  source.channels = {va, ib};
  return DataSourceRecord(source);
}

Record CalibratedSettings() {
  MonitorSettings settings;
  settings.useCalibration = true;
  ChannelSetting setting;
  // The two sides stand at 14400 to 120, which is 120 to 1.
  setting.systemSideRatio = 14400.0;
  setting.monitorSideRatio = 120.0;
  settings.channels.push_back(setting);
  return MonitorSettingsRecord(settings);
}

Observation StandardObservation() {
  Observation o;
  o.name = "Sag on Va";
  // A quarter of 86400 is 21600 seconds, so the start is 06:00 on day 2. The trigger below is noon
  // on day 3; the two differ in both day and seconds, so reading one for the other shows.
  o.startTime = TIMESTAMPPQDIF{2, 86400.0 / 4};
  o.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  o.triggerTime = TIMESTAMPPQDIF{3, 43200.0};
  ChannelInstance va;
  va.frequency = 60.0;
  va.groupId = Int2(-1);
  SeriesInstance plain =
      ValuesSeries(Array(ID_PHYS_TYPE_INTEGER2, {100, -200}));
  // Copied before the scale is set, so both series store 100 and -200 and differ just in the scale
  // and offset elements.
  SeriesInstance scaled = plain;
  scaled.scale = Real8(2.0);
  scaled.offset = Real8(1.0);
  va.series = {plain, scaled};
  // The second instance names definition 1, which is Ib in StandardDataSource, and holds a single
  // series.
  o.channels = {va,
                ChannelOf(1, {ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {1.5}))})};
  return o;
}

namespace {

// One channel per physical type, each series holding three values of it,
// and a collection of scalars of every type (embedded and linked).
FileLayout EveryPhysicalType() {
  DataSource source;
  Observation o;
  std::vector<Node> scalars;
  // Counts in step with the definitions pushed in the loop, so instance c refers to the definition
  // of the same type.
  uint32_t c = 0;
  for (int type : kPhysicalTypeCodes) {
    ChannelDefn defn;
    defn.name = "type " + std::to_string(type);
    defn.series.push_back(SeriesDefn{});
    source.channels.push_back(defn);
    o.channels.push_back(
        ChannelOf(c++, {ValuesSeries(Array(type, {1.0, -2.0, 3.25}))}));
    // A one-value array serves as the scalar's content. The scalars share one tag, so position in
    // the collection is what tells the types apart.
    scalars.push_back(Scalar(tagSeriesNominalQuantity, Array(type, {7.5})));
  }
  o.extra.push_back(Collection(tagCharactDisturbDirection, scalars));
  return LayoutOf({DataSourceRecord(source), ObservationRecord(o)});
}

// Channels 0..5 use storage methods 1 to 6 over the same stored values.
FileLayout StorageMethods() {
  // Position and method differ by one: channel 3 is stored under method 4.
  const std::vector<uint32_t> methods = {1, 2, 3, 4, 5, 6};
  Observation o;
  for (uint32_t c = 0; c < methods.size(); ++c) {
    // Read as increment data, this is a pair count of 2, then 3 steps of 0.5 and 2 steps of 1.0.
    // The other methods get the same five numbers.
    SeriesInstance s =
        ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {2, 3, 0.5, 2, 1.0}));
    // Scale and offset are present for each method, so a test can see which methods make use of
    // them.
    s.scale = Real8(2.0);
    s.offset = Real8(10.0);
    o.channels.push_back(ChannelOf(c, {s}));
  }
  return LayoutOf({OneSeriesPerChannel(methods), ObservationRecord(o)});
}

// Increment data of odd shapes: a missing pair, a fractional count, a
// single value, a count vector of integers.
FileLayout IncrementShapes() {
  // One entry is needed for each channel below, since the channels name definitions 0 to 3.
  const std::vector<uint32_t> methods = {4, 4, 4, 4};
  Observation o;
  // Channel 0 announces 2 pairs but holds one (3, 0.5). Channel 1 has a step count of 2.9. Channel
  // 2 ends after its pair count. Channel 3 is complete, 4 steps of 1 and 3 steps of -2, but stored
  // as integers.
  o.channels = {
      ChannelOf(0, {ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {2, 3, 0.5}))}),
      ChannelOf(1, {ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {1, 2.9, 1.0}))}),
      ChannelOf(2, {ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {1}))}),
      ChannelOf(3,
                {ValuesSeries(Array(ID_PHYS_TYPE_INTEGER4, {2, 4, 1, 3, -2}))}),
  };
  return LayoutOf({OneSeriesPerChannel(methods), ObservationRecord(o)});
}

// Series (1, 0) shares (0, 0); (1, 1) shares itself; (1, 2) shares (1, 0),
// which shares again; (1, 3) has only one of the two share scalars.
FileLayout SharedSeries() {
  ChannelDefn a;
  a.name = "source";
  a.series.push_back(SeriesDefn{});
  ChannelDefn b;
  b.name = "sharing";
  // Four series definitions, one for each of the four instances of the second channel.
  b.series.assign(4, SeriesDefn{});
  DataSource source;
  source.channels = {a, b};
  // The sharing series store 9.0 themselves while the source holds 5, 6 and 7, so the decoded
  // values show which series was read.
  SeriesInstance share = ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {9.0}));
  share.shareChannelIdx = Uns4(0);
  share.shareSeriesIdx = Uns4(0);
  SeriesInstance self = share;
  self.shareChannelIdx = Uns4(1);
  self.shareSeriesIdx = Uns4(1);
  SeriesInstance again = share;
  again.shareChannelIdx = Uns4(1);
  again.shareSeriesIdx = Uns4(0);
  // Made afresh instead of copied from share, because a copy would bring the series index along.
  // Its own value 4.0 sets it apart from the other series.
  SeriesInstance half = ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {4.0}));
  half.shareChannelIdx = Uns4(0);
  Observation o;
  o.channels = {
      ChannelOf(0, {ValuesSeries(Array(ID_PHYS_TYPE_INTEGER2, {5, 6, 7}))}),
      ChannelOf(1, {share, self, again, half})};
  return LayoutOf({DataSourceRecord(source), ObservationRecord(o)});
}

// Scale and offset stored in each of the types decoding looks at.
FileLayout ScaleTypes() {
  // Must have as many entries as scales, because c numbers the channels by scale.
  const std::vector<uint32_t> methods = {3, 3, 3, 3};
  const Value scales[] = {Real4(2.5f), Int4(-3), Uns4(4), Real8(0.5)};
  Observation o;
  uint32_t c = 0;
  for (const Value& scale : scales) {
    SeriesInstance s = ValuesSeries(Array(ID_PHYS_TYPE_INTEGER4, {10, 20}));
    // Scale and offset get the same value and type, so each type is tried in both roles; the
    // stored integers stay at 10 and 20.
    s.scale = scale;
    s.offset = scale;
    o.channels.push_back(ChannelOf(c++, {s}));
  }
  return LayoutOf({OneSeriesPerChannel(methods), ObservationRecord(o)});
}

// Names as CHAR2 text, a channel name cut by an inner zero, a group id
// stored unsigned.
FileLayout Texts() {
  ChannelDefn defn;
  // The default name is removed first; otherwise the definition would carry two elements tagged
  // tagChannelName.
  defn.name.reset();
  defn.extra.push_back(Vector(tagChannelName, Text2("Vb wide")));
  defn.series.push_back(SeriesDefn{});
  ChannelDefn cut;
  cut.name.reset();
  // Four bytes are stored, but text that ends at the first zero is just "a".
  cut.extra.push_back(
      Vector(tagChannelName, Raw(ID_PHYS_TYPE_CHAR1, {'a', 0, 'b', 0})));
  cut.series.push_back(SeriesDefn{});
  DataSource source;
  source.channels = {defn, cut};
  Observation o;
  o.name.reset();
  o.extra.push_back(Vector(tagObservationName, Text2("wide name")));
  ChannelInstance first =
      ChannelOf(0, {ValuesSeries(Array(ID_PHYS_TYPE_UNS_INTEGER1, {1, 2}))});
  // 65535 has the same two bytes as a signed -1, the group id of the standard sample, so the
  // stored type alone tells them apart.
  first.groupId = Uns2(65535);
  o.channels = {
      first, ChannelOf(1, {ValuesSeries(Array(ID_PHYS_TYPE_CHAR1, {65, 66}))})};
  return LayoutOf({DataSourceRecord(source), ObservationRecord(o)});
}

// Two channel settings for definition 0, the first without a frequency
// response, so the second one's ratio applies.
FileLayout Transducers() {
  MonitorSettings settings;
  settings.useCalibration = true;
  settings.useTransducer = true;
  settings.installed = TIMESTAMPPQDIF{40000, 1.0};
  ChannelSetting incomplete;
  // Its definition index is left at the default, so it stands for the same definition as the
  // setting after it.
  incomplete.frequencyResponse.reset();
  ChannelSetting complete;
  complete.transformerType = 1u;
  complete.systemSideRatio = 100.0;
  complete.monitorSideRatio = 1.0;
  ChannelSetting other;
  // The second definition has a setting of its own, so both channels of the observation are
  // covered.
  other.defnIdx = 1u;
  other.systemSideRatio = 0.0;  // a zero ratio is taken as it is
  settings.channels = {incomplete, complete, other};
  Observation o;
  o.channels = {
      ChannelOf(0, {ValuesSeries(Array(ID_PHYS_TYPE_REAL4, {1.0, 2.0}))}),
      ChannelOf(1, {ValuesSeries(Array(ID_PHYS_TYPE_REAL4, {3.0}))})};
  return LayoutOf({OneSeriesPerChannel({1, 1}), MonitorSettingsRecord(settings),
                   ObservationRecord(o)});
}

// Several data sources, settings and observations in one chain.
FileLayout ManyObservations() {
  Observation first = StandardObservation();
  // Set on first alone. second is built anew, so it carries no list of trigger channels.
  first.channelTriggerIdx = std::vector<uint32_t>{0, 1};
  Observation second = StandardObservation();
  second.name = "second";
  second.startTime = TIMESTAMPPQDIF{44000, 3600.0};
  second.triggerMethod = uint32_t(ID_TRIGGER_METH_PERIODIC);
  // The first observation is written twice, before and after the one-channel source. Its instances
  // name definitions 0 and 1, and that last source has just definition 0.
  return LayoutOf({StandardDataSource(), CalibratedSettings(),
                   ObservationRecord(first), ObservationRecord(second),
                   OneSeriesPerChannel({1}), ObservationRecord(first)});
}

// Every record's body starts 16 bytes after its header, and records of
// unknown and blank kinds stand in the chain.
FileLayout GapsAndUnknownKinds() {
  FileLayout layout = StandardSampleLayout();
  layout.container->headerSize = 80;
  // Runs before the two odd records are added, so those keep their own header size. The chain thus
  // mixes bodies with and without the extra gap.
  for (Record& r : layout.records) r.headerSize = 80;
  Record unknown{kUnknownTag, {Scalar(tagName, Uns4(1))}};
  Record blank{tagBlank, {}};
  // Lands between the data source and the monitor settings, so a walk has to step over it to reach
  // the observation; the blank record ends the chain.
  layout.records.insert(layout.records.begin() + 1, unknown);
  layout.records.push_back(blank);
  return layout;
}

// Collections nested ten deep under the observation.
FileLayout NestedCollections() {
  Node inner = Scalar(tagName, Real8(1.0));
  // Each pass wraps the previous node in a new collection, so the scalar ends up inside ten of
  // them.
  for (int depth = 0; depth < 10; ++depth) {
    inner = Collection(tagCharactDisturbDirection, {inner});
  }
  Observation o = StandardObservation();
  o.extra.push_back(inner);
  return LayoutOf({StandardDataSource(), ObservationRecord(o)});
}

// A channel instance naming no definition, one without a definition
// index, and a definition without a phase.
FileLayout BrokenReferences() {
  ChannelDefn noPhase;
  noPhase.phaseId.reset();
  noPhase.series.push_back(SeriesDefn{});
  DataSource source;
  source.channels = {noPhase};
  Observation o;
  // The source has a single definition, index 0, so 7 points past its end.
  ChannelInstance missing =
      ChannelOf(7, {ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {1.0}))});
  ChannelInstance unnamed =
      ChannelOf(0, {ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {1.0}))});
  unnamed.defnIdx.reset();
  o.channels = {ChannelOf(0, {ValuesSeries(Array(ID_PHYS_TYPE_REAL8, {1.0}))}),
                missing, unnamed};
  // The proper start time is removed first, so the REAL8 scalar below is the sole element with
  // that tag.
  o.startTime.reset();
  o.extra.push_back(Scalar(tagTimeStart, Real8(1.0)));  // wrong type
  return LayoutOf({DataSourceRecord(source), ObservationRecord(o)});
}

FileLayout WithContainer(FileLayout layout, Container container) {
  layout.container = std::move(container);
  return layout;
}

Container CompressionSettings(uint32_t style, uint32_t algorithm) {
  Container c;
  c.style = style;
  c.algorithm = algorithm;
  return c;
}

}  // namespace

FileLayout StandardSampleLayout() {
  return LayoutOf({StandardDataSource(), CalibratedSettings(),
                   ObservationRecord(StandardObservation())});
}

FileLayout TwoSeriesFile(const ChannelDefn& defn,
                         std::vector<SeriesInstance> series) {
  DataSource source;
  source.channels.push_back(defn);
  // The definition index keeps its default, and the number of series is free: it need not match
  // the number of series definitions.
  ChannelInstance channel;
  channel.series = std::move(series);
  Observation observation;
  observation.channels.push_back(channel);
  FileLayout layout;
  layout.records = {DataSourceRecord(source), ObservationRecord(observation)};
  return layout;
}

ChannelDefn TwoDefinitions(uint32_t storageMethod) {
  ChannelDefn defn;
  SeriesDefn series;
  series.storageMethod = storageMethod;
  defn.series = {series, series};
  return defn;
}

SeriesInstance WithValues(std::vector<double> values) {
  SeriesInstance instance;
  instance.values = Array(ID_PHYS_TYPE_REAL8, values);
  return instance;
}

BuiltFile StandardSampleFile(bool compressed) {
  FileLayout layout = StandardSampleLayout();
  if (!compressed) return Build(layout);
  layout.container = ZlibContainer();
  // Build is told to leave the bodies alone although the container announces zlib; Deflated then
  // works on the finished image.
  layout.compressBodies = false;
  return Deflated(Build(layout));
}

std::vector<SampleFile> SampleFiles() {
  std::vector<SampleFile> plain = {
      {"container-only", LayoutOf({})},
      {"one-series", OneSeriesFile(Array(ID_PHYS_TYPE_INTEGER2, {100, -200}))},
      {"standard", StandardSampleLayout()},
      {"settings-before-source",
       LayoutOf({CalibratedSettings(), StandardDataSource(),
                 ObservationRecord(StandardObservation())})},
      {"two-sources", LayoutOf({OneSeriesPerChannel({1}), StandardDataSource(),
                                ObservationRecord(StandardObservation())})},
      {"no-source", LayoutOf({ObservationRecord(StandardObservation())})},
      {"every-physical-type", EveryPhysicalType()},
      {"storage-methods", StorageMethods()},
      {"increment-shapes", IncrementShapes()},
      {"shared-series", SharedSeries()},
      {"scale-types", ScaleTypes()},
      {"texts", Texts()},
      {"transducers", Transducers()},
      {"many-observations", ManyObservations()},
      {"gaps-and-unknown-kinds", GapsAndUnknownKinds()},
      {"nested-collections", NestedCollections()},
      {"broken-references", BrokenReferences()},
  };
  std::vector<SampleFile> all;
  // Each layout goes in twice, plain and then as a changed copy. The 17 entries make 34 samples,
  // and the four added after the loop bring the total to 38.
  for (const SampleFile& f : plain) {
    all.push_back(f);
    SampleFile zlib = f;
    zlib.name += "-zlib";
    Container c = ZlibContainer();
    // The replacement container would lose a header size set by the sample; the 80 of the gaps
    // sample has to survive in its zlib variant.
    if (f.layout.container) c.headerSize = f.layout.container->headerSize;
    zlib.layout.container = c;
    all.push_back(zlib);
  }
  // Containers that the walk refuses or reads uncompressed.
  const FileLayout standard = StandardSampleLayout();
  // The samples from here on are pushed straight into the result and so get no zlib variant.
  all.push_back({"total-file-compression",
                 WithContainer(standard, CompressionSettings(1, 0))});
  all.push_back({"pkzip-compression",
                 WithContainer(standard, CompressionSettings(2, 64))});
  // Unlike the two containers above, this one has its style set and its algorithm left at the
  // default.
  Container styleOnly;
  styleOnly.style = 2u;
  all.push_back(
      {"style-without-algorithm", WithContainer(standard, styleOnly)});
  FileLayout noContainer = standard;
  noContainer.container.reset();
  all.push_back({"no-container", noContainer});
  return all;
}

}  // namespace testfile
}  // namespace corvalt
