// Writes PQDIF test files: descriptions become element trees, the trees
// become records of a controller, and the records are written with
// WriteBody and WriteHeader through the library's streams and processors.
#include "testing/file_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "observation/factory.h"
#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "storage/record_chain_writer.h"
#include "storage/stream_processor.h"

namespace corvalt {
namespace testfile {

namespace {

// Turns plain descriptions into the bytes of a complete image in three stages. Helpers pack values
// into little-endian bytes under a physical type, the record functions arrange them as Node trees,
// and Build converts each tree to library elements in a local controller, then streams its records
// through a RecordChainWriter into BuiltFile::bytes. A container has to go in before the other
// records, because AddRecord appends and Build treats index 0 as the container. A step that fails
// leaves BuiltFile::ok false, so callers check that before they use the bytes.
Value Fixed(int physicalType, const void* bytes, size_t n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  return Value{physicalType, std::vector<uint8_t>(p, p + n)};
}

template <typename T>
T Saturate(double v) {
  // NaN fails both range tests below, and casting it to an integer type would be undefined, so it
  // becomes 0 here.
  if (std::isnan(v)) return T(0);
  // The limits are tested before the cast because an out-of-range double-to-integer conversion is
  // undefined. As int8_t, 200 returns 127; as int32_t, -7e9 returns -2147483648.
  if (v <= double(std::numeric_limits<T>::min())) {
    return std::numeric_limits<T>::min();
  }
  if (v >= double(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  // Only values strictly between the limits get here; the cast drops the fraction toward zero, so
  // 2.9 gives 2 and -2.9 gives -2.
  return T(v);
}

// Little-endian appends of one value of each width.
void Put(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void Put(std::vector<uint8_t>& out, int8_t v) { out.push_back(uint8_t(v)); }
void Put(std::vector<uint8_t>& out, uint16_t v) {
  uint8_t b[2];
  EncodeFixed16(b, v);
  out.insert(out.end(), b, b + 2);
}
// Signed values go through the unsigned overload of the same width and keep their two's complement
// bits: -200 becomes 0xFF38, stored as 38 FF.
void Put(std::vector<uint8_t>& out, int16_t v) { Put(out, uint16_t(v)); }
void Put(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  EncodeFixed32(b, v);
  out.insert(out.end(), b, b + 4);
}
void Put(std::vector<uint8_t>& out, int32_t v) { Put(out, uint32_t(v)); }
void Put(std::vector<uint8_t>& out, float v) {
  uint8_t b[4];
  EncodeFloat(b, v);
  out.insert(out.end(), b, b + 4);
}
void Put(std::vector<uint8_t>& out, double v) {
  uint8_t b[8];
  EncodeDouble(b, v);
  out.insert(out.end(), b, b + 8);
}

// The C++ type of v alone picks the Put overload and so the number of bytes; nothing compares it
// with physicalType. A caller must pair them correctly, as Uns2 does with uint16_t and a two-byte
// type.
template <typename T>
Value One(int physicalType, T v) {
  Value value{physicalType, {}};
  Put(value.bytes, v);
  return value;
}

// Appends one value of the physical type, converted from a double.
void PutAs(int type, double v, std::vector<uint8_t>& out) {
  // The explicit template argument or cast in each case selects the stored width. Booleans and
  // characters are handled as signed integers, so -1 in a BOOLEAN1 is stored as FF and 300 fits a
  // BOOLEAN2.
  switch (type) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_INTEGER1:
      return Put(out, Saturate<int8_t>(v));
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2:
      return Put(out, Saturate<int16_t>(v));
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4:
      return Put(out, Saturate<int32_t>(v));
    case ID_PHYS_TYPE_UNS_INTEGER1:
      return Put(out, Saturate<uint8_t>(v));
    case ID_PHYS_TYPE_UNS_INTEGER2:
      return Put(out, Saturate<uint16_t>(v));
    case ID_PHYS_TYPE_UNS_INTEGER4:
      return Put(out, Saturate<uint32_t>(v));
    case ID_PHYS_TYPE_REAL4:
      return Put(out, float(v));
    case ID_PHYS_TYPE_REAL8:
      return Put(out, v);
    case ID_PHYS_TYPE_COMPLEX8:
      // Real part first, then the imaginary one. The f suffix below matters: a plain 0.0 would
      // pick the double overload and make the value 12 bytes long instead of 8.
      Put(out, float(v));
      return Put(out, 0.0f);
    case ID_PHYS_TYPE_COMPLEX16:
      Put(out, v);
      return Put(out, 0.0);
    case ID_PHYS_TYPE_TIMESTAMPPQDIF: {
      // Splits v into a four-byte day and eight bytes of seconds: 40000.25 gives day 40000 and
      // 0.25 * 86400 = 21600 seconds.
      double day = std::floor(v);
      Put(out, Saturate<uint32_t>(day));
      return Put(out, (v - day) * 86400.0);
    }
    default:
      // GUIDs end up here: v is ignored and zeros are appended for the full size of the type, so
      // that a vector still gets the right count.
      out.insert(out.end(), size_t(PhysicalTypeSize(type)), 0);
  }
}

// Declared ahead because AddChildren and BuildElement call each other to descend the tree.
std::unique_ptr<CPQDIF_Element> BuildElement(const Node& node);

void AddChildren(CPQDIF_E_Collection* parent, const std::vector<Node>& nodes) {
  for (const Node& node : nodes) {
    std::unique_ptr<CPQDIF_Element> child = BuildElement(node);
    // release() hands the child over to the parent. A node whose element type the factory cannot
    // make is left out silently, together with its children, and the build goes on.
    if (child != nullptr) parent->Add(child.release());
  }
}

// Makes the element for a node and, for a collection, its whole subtree by recursion through
// AddChildren. Returns null when the factory makes nothing; the unique_ptr owns the element until
// the caller releases it.
std::unique_ptr<CPQDIF_Element> BuildElement(const Node& node) {
  std::unique_ptr<CPQDIF_Element> element(
      CPQDIF_Factory::NewElement(node.elementType));
  if (element == nullptr) return nullptr;
  element->SetTag(node.tag);
  const Value& v = node.value;
  if (node.elementType == kElementCollection) {
    AddChildren(static_cast<CPQDIF_E_Collection*>(element.get()),
                node.children);
  } else if (node.elementType == kElementScalar) {
    // SetValue is given no length, so it gets a buffer of full scalar size. A shorter value, such
    // as the four bytes of Uns4, is followed by zeros; a longer one is cut to fit.
    uint8_t bytes[kScalarValueSize] = {};
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!v.bytes.empty()) {
      std::memcpy(bytes, v.bytes.data(),
                  std::min(v.bytes.size(), sizeof bytes));
    }
    static_cast<CPQDIF_E_Scalar*>(element.get())
        ->SetValue(v.physicalType, bytes);
  } else {
    auto* vector = static_cast<CPQDIF_E_Vector*>(element.get());
    vector->SetPhysicalType(v.physicalType);
    // The division rounds down, so a trailing partial value is dropped: 7 bytes of a four-byte
    // type give a count of 1, and the last 3 bytes are not copied. This also keeps the copy below
    // within v.bytes.
    int count = int(v.bytes.size() / size_t(PhysicalTypeSize(v.physicalType)));
    vector->SetCount(count);
    if (count > 0) {
      std::memcpy(vector->GetData(), v.bytes.data(),
                  size_t(vector->ByteSize()));
    }
  }
  return element;
}

// Appends a scalar or vector node when the optional field holds a value.
template <typename T, typename F>
void Field(std::vector<Node>& nodes, const GUID& tag,
           const std::optional<T>& field, F toValue,
           int elementType = kElementScalar) {
  // An empty optional adds no node at all, which differs from a field holding zero or an empty
  // list. The elementType has to suit what toValue returns: text and arrays need kElementVector,
  // since BuildElement would cut them to scalar size otherwise.
  if (!field) return;
  Node node{tag, elementType, toValue(*field), {}};
  nodes.push_back(std::move(node));
}

// Passes through fields that are already a Value, so the caller's physical type is what gets
// stored: a share index given as Int4(1) stays an INTEGER4.
Value Same(const Value& v) { return v; }

// Extra nodes go after the described fields and replace nothing. To supply a field's tag through
// extra without writing it twice, set the optional field to std::nullopt as well.
std::vector<Node> With(std::vector<Node> nodes,
                       const std::vector<Node>& extra) {
  nodes.insert(nodes.end(), extra.begin(), extra.end());
  return nodes;
}

Node SeriesDefnNode(const SeriesDefn& s) {
  std::vector<Node> n;
  Field(n, tagQuantityUnitsID, s.quantityUnits, Uns4);
  Field(n, tagValueTypeID, s.valueType, Guid);
  Field(n, tagQuantityCharacteristicID, s.characteristic, Guid);
  Field(n, tagStorageMethodID, s.storageMethod, Uns4);
  return Collection(tagOneSeriesDefn, With(std::move(n), s.extra));
}

Node ChannelDefnNode(const ChannelDefn& c) {
  std::vector<Node> n;
  Field(n, tagChannelName, c.name, Text, kElementVector);
  Field(n, tagPhaseID, c.phaseId, Uns4);
  Field(n, tagQuantityTypeID, c.quantityType, Guid);
  Field(n, tagQuantityMeasuredID, c.quantityMeasured, Uns4);
  std::vector<Node> series;
  for (const SeriesDefn& s : c.series) series.push_back(SeriesDefnNode(s));
  // The list is added even when there are no series, so a channel definition has its
  // tagSeriesDefns collection in either case.
  n.push_back(Collection(tagSeriesDefns, std::move(series)));
  return Collection(tagOneChannelDefn, With(std::move(n), c.extra));
}

Node ChannelSettingNode(const ChannelSetting& c) {
  std::vector<Node> n;
  Field(n, tagChannelDefnIdx, c.defnIdx, Uns4);
  Field(n, tagXDTransformerTypeID, c.transformerType, Uns4);
  Field(n, tagXDSystemSideRatio, c.systemSideRatio, Real8);
  Field(n, tagXDMonitorSideRatio, c.monitorSideRatio, Real8);
  // Array takes two arguments and Field calls its converter with one, so the lambda fixes the
  // physical type.
  Field(
      n, tagXDFrequencyResponse, c.frequencyResponse,
      [](const std::vector<double>& v) { return Array(ID_PHYS_TYPE_REAL8, v); },
      kElementVector);
  return Collection(tagOneChannelSetting, With(std::move(n), c.extra));
}

Node SeriesInstanceNode(const SeriesInstance& s) {
  std::vector<Node> n;
  Field(n, tagSeriesValues, s.values, Same, kElementVector);
  Field(n, tagSeriesScale, s.scale, Same);
  Field(n, tagSeriesOffset, s.offset, Same);
  Field(n, tagSeriesShareChannelIdx, s.shareChannelIdx, Same);
  Field(n, tagSeriesShareSeriesIdx, s.shareSeriesIdx, Same);
  return Collection(tagOneSeriesInstance, With(std::move(n), s.extra));
}

// Works like ChannelDefnNode: optional fields first, then the list of series, present even if
// empty, then the extra nodes. The group id goes through Same, so Int2(-1) keeps its signed type.
Node ChannelInstanceNode(const ChannelInstance& c) {
  std::vector<Node> n;
  Field(n, tagChannelDefnIdx, c.defnIdx, Uns4);
  Field(n, tagChannelFrequency, c.frequency, Real8);
  Field(n, tagChannelGroupID, c.groupId, Same);
  std::vector<Node> series;
  for (const SeriesInstance& s : c.series) {
    series.push_back(SeriesInstanceNode(s));
  }
  n.push_back(Collection(tagSeriesInstances, std::move(series)));
  return Collection(tagOneChannelInst, With(std::move(n), c.extra));
}

// Time is overloaded, so its bare name could not settle Field's F parameter; this wrapper names a
// single function.
Value TimeOf(const TIMESTAMPPQDIF& t) { return Time(t); }

// Puts the container first in the controller, through PutContainerInfo.
bool AddContainer(CPQDIF_PC_FlatFile& controller, const Container& c) {
  controller.PutContainerInfo(c.fileName.c_str(), &c.creation, 1, 5, 0, 0);
  // Relies on the controller being empty before PutContainerInfo, so that the container is record
  // 0. Build therefore calls this before AddRecord.
  CPQDIF_R_General* record = controller.GetRecord(0);
  if (record == nullptr || record->GetRoot() == nullptr) return false;
  std::vector<Node> n;
  Field(n, tagCompressionStyleID, c.style, Uns4);
  Field(n, tagCompressionAlgorithmID, c.algorithm, Uns4);
  // The compression settings join the root that PutContainerInfo made, where AddRecord would
  // supply a new tree from BuildTree.
  AddChildren(record->GetRoot(), With(std::move(n), c.extra));
  record->SetSizes(c.headerSize, 0);
  return true;
}

// Inserting at GetRecordCount() appends, so records keep the order they have in the layout.
bool AddRecord(CPQDIF_PC_FlatFile& controller, const Record& r) {
  std::unique_ptr<CPQDIF_R_General> record(CPQDIF_Factory::NewRecord(0));
  record->SetTag(r.tag);
  record->SetRoot(BuildTree(r).release());
  record->SetSizes(r.headerSize, 0);
  // The unique_ptr keeps the record until the insertion has succeeded, so a refused record is
  // freed on return. After success it must be released, because the controller holds it from then
  // on.
  if (!controller.InsertRecord(record.get(), controller.GetRecordCount())) {
    return false;
  }
  record.release();
  return true;
}

}  // namespace

Value Uns4(uint32_t v) { return One(ID_PHYS_TYPE_UNS_INTEGER4, v); }
Value Int4(int32_t v) { return One(ID_PHYS_TYPE_INTEGER4, v); }
Value Uns2(uint16_t v) { return One(ID_PHYS_TYPE_UNS_INTEGER2, v); }
Value Int2(int16_t v) { return One(ID_PHYS_TYPE_INTEGER2, v); }
Value Real4(float v) { return One(ID_PHYS_TYPE_REAL4, v); }
Value Real8(double v) { return One(ID_PHYS_TYPE_REAL8, v); }
// Widened to uint32_t so that the value takes the four bytes of a BOOLEAN4, holding 1 or 0.
Value Bool4(bool v) { return One(ID_PHYS_TYPE_BOOLEAN4, uint32_t(v ? 1 : 0)); }
Value Time(const TIMESTAMPPQDIF& t) {
  uint8_t bytes[kTimestampSize];
  EncodeTimestamp(bytes, t);
  return Fixed(ID_PHYS_TYPE_TIMESTAMPPQDIF, bytes, sizeof bytes);
}
Value Time(uint32_t day, double sec) { return Time(TIMESTAMPPQDIF{day, sec}); }
Value Guid(const GUID& g) { return Fixed(ID_PHYS_TYPE_GUID, g.bytes, 16); }

// Appends the values back to back with no count or padding: {100, -200} as INTEGER2 gives 64 00 38
// FF. An empty list gives no bytes, which BuildElement turns into a vector of count 0.
Value Array(int physicalType, const std::vector<double>& values) {
  Value v{physicalType, {}};
  for (double x : values) PutAs(physicalType, x, v.bytes);
  return v;
}

// Takes the integers directly, and its single parameter lets ObservationRecord pass it to Field as
// a converter.
Value Uns4Array(const std::vector<uint32_t>& values) {
  Value v{ID_PHYS_TYPE_UNS_INTEGER4, {}};
  for (uint32_t x : values) Put(v.bytes, x);
  return v;
}

// The terminator is part of the value, so an empty text still makes a vector of count 1.
Value Text(const std::string& text) {
  Value v = Fixed(ID_PHYS_TYPE_CHAR1, text.data(), text.size());
  v.bytes.push_back(0);
  return v;
}

Value Text2(const std::string& text) {
  Value v{ID_PHYS_TYPE_CHAR2, {}};
  // The step through uint8_t prevents sign extension where char is signed: byte E9 becomes 00E9,
  // not FFE9.
  for (char c : text) Put(v.bytes, uint16_t(uint8_t(c)));
  Put(v.bytes, uint16_t(0));
  return v;
}

// Nothing is checked here, which lets tests describe values that the typed helpers would not make.
Value Raw(int physicalType, std::vector<uint8_t> bytes) {
  return Value{physicalType, std::move(bytes)};
}

Node Scalar(const GUID& tag, Value value) {
  return Node{tag, kElementScalar, std::move(value), {}};
}
Node Vector(const GUID& tag, Value value) {
  return Node{tag, kElementVector, std::move(value), {}};
}
// The Value stays empty because BuildElement reads only the children of a collection.
Node Collection(const GUID& tag, std::vector<Node> children) {
  return Node{tag, kElementCollection, Value{}, std::move(children)};
}

// Both fields are needed: Build compresses by default only when style and algorithm match
// together.
Container ZlibContainer() {
  Container c;
  c.style = uint32_t(ID_COMP_STYLE_RECORDLEVEL);
  c.algorithm = uint32_t(ID_COMP_ALG_ZLIB);
  return c;
}

// The caller owns the tree; AddRecord releases it into a record. The cast holds because the
// factory was asked for a collection.
std::unique_ptr<CPQDIF_E_Collection> BuildTree(const Record& record) {
  std::unique_ptr<CPQDIF_E_Collection> root(static_cast<CPQDIF_E_Collection*>(
      CPQDIF_Factory::NewElement(kElementCollection)));
  root->SetTag(record.tag);
  AddChildren(root.get(), record.children);
  return root;
}

Record DataSourceRecord(const DataSource& d) {
  std::vector<Node> defns;
  for (const ChannelDefn& c : d.channels) defns.push_back(ChannelDefnNode(c));
  std::vector<Node> n{Collection(tagChannelDefns, std::move(defns))};
  // headerSize keeps its default here; a test that wants another distance changes it in the
  // returned Record.
  return Record{tagRecDataSource, With(std::move(n), d.extra)};
}

// The two flags default to false, not to empty, so they are written as BOOLEAN4 zeros unless set
// to std::nullopt.
Record MonitorSettingsRecord(const MonitorSettings& m) {
  std::vector<Node> n;
  Field(n, tagEffective, m.effective, TimeOf);
  Field(n, tagTimeInstalled, m.installed, TimeOf);
  Field(n, tagTimeRemoved, m.removed, TimeOf);
  Field(n, tagUseCalibration, m.useCalibration, Bool4);
  Field(n, tagUseTransducer, m.useTransducer, Bool4);
  std::vector<Node> settings;
  for (const ChannelSetting& c : m.channels) {
    settings.push_back(ChannelSettingNode(c));
  }
  n.push_back(Collection(tagChannelSettingsArray, std::move(settings)));
  return Record{tagRecMonitorSettings, With(std::move(n), m.extra)};
}

Record ObservationRecord(const Observation& o) {
  std::vector<Node> n;
  Field(n, tagObservationName, o.name, Text, kElementVector);
  Field(n, tagTimeStart, o.startTime, TimeOf);
  Field(n, tagTimeCreate, o.createTime, TimeOf);
  Field(n, tagTriggerMethodID, o.triggerMethod, Uns4);
  Field(n, tagTimeTriggered, o.triggerTime, TimeOf);
  // A list that is present but empty is written as a vector of count 0; only std::nullopt leaves
  // the element out.
  Field(n, tagChannelTriggerIdx, o.channelTriggerIdx, Uns4Array,
        kElementVector);
  std::vector<Node> channels;
  for (const ChannelInstance& c : o.channels) {
    channels.push_back(ChannelInstanceNode(c));
  }
  n.push_back(Collection(tagChannelInstances, std::move(channels)));
  return Record{tagRecObservation, With(std::move(n), o.extra)};
}

// The defaults link the parts: defnIdx is 0 in both the channel setting and the channel instance,
// which points at the one channel defined. With the default container, the layout builds into four
// records.
FileLayout OneSeriesFile(Value values) {
  ChannelDefn defn;
  defn.series.push_back(SeriesDefn{});
  DataSource source;
  source.channels.push_back(defn);
  MonitorSettings settings;
  settings.channels.push_back(ChannelSetting{});
  ChannelInstance channel;
  SeriesInstance series;
  series.values = std::move(values);
  channel.series.push_back(series);
  Observation observation;
  observation.channels.push_back(channel);
  FileLayout layout;
  layout.records = {DataSourceRecord(source), MonitorSettingsRecord(settings),
                    ObservationRecord(observation)};
  return layout;
}

BuiltFile Build(const FileLayout& layout) {
  BuiltFile out;
  CPQDIF_PC_FlatFile controller;
  if (layout.container && !AddContainer(controller, *layout.container))
    return out;
  for (const Record& r : layout.records) {
    if (!AddRecord(controller, r)) return out;
  }
  // Comparing an empty optional with a value gives false, so a container lacking either setting
  // does not ask for zlib.
  bool askedForZlib = layout.container &&
                      layout.container->style == ID_COMP_STYLE_RECORDLEVEL &&
                      layout.container->algorithm == ID_COMP_ALG_ZLIB;
  // An explicit compressBodies wins in both directions, so a file can contradict what its
  // container says.
  bool compress = layout.compressBodies.value_or(askedForZlib);
  CPQDIF_SP_Nothing plain;
  CPQDIF_SP_ZLIB zlib;
  // The sink appends to out.bytes by reference, so after a failed Add the image may hold only the
  // first records while ok is still false.
  RecordChainWriter chain([&out](const uint8_t* bytes, size_t size) {
    out.bytes.insert(out.bytes.end(), bytes, bytes + size);
    return true;
  });
  const int count = controller.GetRecordCount();
  for (int i = 0; i < count; ++i) {
    // The container's body is never compressed.
    bool isContainer = layout.container && i == 0;
    // The cast gives both branches a common type; pointers to the two processor classes have none
    // of their own.
    CPQDIF_StreamProcessor* processor =
        compress && !isContainer ? static_cast<CPQDIF_StreamProcessor*>(&zlib)
                                 : &plain;
    if (!chain.Add(controller.GetRecord(i), processor)) return out;
  }
  // The offsets are taken and ok is set only once the chain has finished successfully.
  if (!chain.Finish()) return out;
  out.recordOffsets = chain.Offsets();
  out.ok = true;
  return out;
}

// True for directories too. Any stat failure counts as absent, including a directory on the way
// that may not be searched.
bool PathExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // An empty image skips fwrite, yet fopen with "wb" has already created or emptied the file.
  bool ok = bytes.empty() ||
            std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at fclose, so a full disk can first show here; the file
  // is closed even after a short write.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

// Only composes a name and creates no file. The process id separates concurrent processes and the
// counter separates objects within one: the first TempFile("built.pqd") of process 42 is
// /tmp/corvalt-42-1-built.pqd when TMPDIR is unset or empty.
TempFile::TempFile(const std::string& name) {
  static int made = 0;
  const char* dir = std::getenv("TMPDIR");
  path_ = std::string(dir != nullptr && *dir != 0 ? dir : "/tmp") +
          "/corvalt-" + std::to_string(getpid()) + "-" +
          std::to_string(++made) + "-" + name;
}

// The result is ignored, since a path where no file was ever made is a normal case.
TempFile::~TempFile() { std::remove(path_.c_str()); }

bool WriteFile(const FileLayout& layout, const std::string& path,
               BuiltFile* built) {
  BuiltFile file = Build(layout);
  // A failed build skips the write, so a file already at path stays as it was.
  bool ok = file.ok && WriteBytes(path, file.bytes);
  // Moved only after the write has used the bytes, and also on failure, so the caller can look at
  // built->ok to tell which step failed.
  if (built != nullptr) *built = std::move(file);
  return ok;
}

// Changes only the image in memory. at() throws std::out_of_range for an index without a record.
void SetHeaderField(BuiltFile& file, int index, int fieldOffset,
                    uint32_t value) {
  size_t at =
      size_t(file.recordOffsets.at(size_t(index))) + size_t(fieldOffset);
  // Checks the last of the four bytes, because EncodeFixed32 writes through a plain pointer with
  // no bounds check.
  file.bytes.at(at + 3);  // throws when the field lies outside the image
  EncodeFixed32(&file.bytes[at], value);
}

}  // namespace testfile
}  // namespace corvalt
