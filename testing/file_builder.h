// Test support: writes complete PQDIF files from a short description,
// through the library's own write path (container records, element trees,
// WriteBody and WriteHeader, the zlib processor).
//
//   testfile::FileLayout layout = testfile::OneSeriesFile(
//       testfile::Array(ID_PHYS_TYPE_INTEGER2, {100, -200}));
//   testfile::BuiltFile file = testfile::Build(layout);
//   // file.bytes is the image; file.recordOffsets[i] the header of record i.
#ifndef CORVALT_TESTING_FILE_BUILDER_H_
#define CORVALT_TESTING_FILE_BUILDER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "elements/collection.h"
#include "elements/timestamp.h"
#include "storage/record_header.h"
#include "tags/guid.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace testfile {

// A value as stored: a physical type and the bytes of one value (for a
// scalar) or of all values one after the other (for a vector).
struct Value {
  int physicalType = 0;
  std::vector<uint8_t> bytes;
};

Value Uns4(uint32_t v);
Value Int4(int32_t v);
Value Uns2(uint16_t v);
Value Int2(int16_t v);
Value Real4(float v);
Value Real8(double v);
Value Bool4(bool v);
Value Time(const TIMESTAMPPQDIF& t);
Value Time(uint32_t day, double sec);
Value Guid(const GUID& g);
// Values of any physical type, each converted from a double: integers
// saturate, timestamps take whole days and seconds from the fraction,
// complex values get a zero imaginary part, GUIDs are all zero.
Value Array(int physicalType, const std::vector<double>& values);
Value Uns4Array(const std::vector<uint32_t>& values);
// ID_PHYS_TYPE_CHAR1 text with its terminating zero.
Value Text(const std::string& text);
// ID_PHYS_TYPE_CHAR2 text: one 16-bit unit per byte, then a zero unit.
Value Text2(const std::string& text);
// Any bytes under any physical type code.
Value Raw(int physicalType, std::vector<uint8_t> bytes);

// One element of a record body.
struct Node {
  GUID tag{};
  int elementType = 0;  // 1 collection, 2 scalar, 3 vector
  Value value;          // scalars and vectors
  std::vector<Node> children;
};

Node Scalar(const GUID& tag, Value value);
Node Vector(const GUID& tag, Value value);
Node Collection(const GUID& tag, std::vector<Node> children);

// A record: its tag and the children of its root collection.
struct Record {
  GUID tag = tagBlank;
  std::vector<Node> children;
  // Distance from the header to the body; at least 64 (the gap is zeros).
  int32_t headerSize = kRecordHeaderSize;
};

// The container, written with PutContainerInfo plus the compression
// settings (UNS_INTEGER4 scalars) when given.
struct Container {
  std::optional<uint32_t> style;
  std::optional<uint32_t> algorithm;
  std::string fileName = "built.pqd";
  TIMESTAMPPQDIF creation{};
  std::vector<Node> extra;
  int32_t headerSize = kRecordHeaderSize;
};
// A container asking for record-level zlib compression (style 2, algorithm 1).
Container ZlibContainer();

// Fields left empty (std::nullopt) are not written.
struct SeriesDefn {
  std::optional<uint32_t> quantityUnits = uint32_t(ID_QU_VOLTS);
  std::optional<GUID> valueType = ID_SERIES_VALUE_TYPE_VAL;
  std::optional<GUID> characteristic;
  std::optional<uint32_t> storageMethod = uint32_t(ID_SERIES_METHOD_VALUES);
  std::vector<Node> extra;
};

struct ChannelDefn {
  std::optional<std::string> name = std::string("V1");
  std::optional<uint32_t> phaseId = uint32_t(ID_PHASE_AN);
  std::optional<GUID> quantityType = ID_QT_WAVEFORM;
  std::optional<uint32_t> quantityMeasured = uint32_t(ID_QM_VOLTAGE);
  std::vector<SeriesDefn> series;
  std::vector<Node> extra;
};

struct DataSource {
  std::vector<ChannelDefn> channels;
  std::vector<Node> extra;
};

struct ChannelSetting {
  std::optional<uint32_t> defnIdx = 0u;
  std::optional<uint32_t> transformerType;
  std::optional<double> systemSideRatio = 1.0;
  std::optional<double> monitorSideRatio = 1.0;
  std::optional<std::vector<double>> frequencyResponse =
      std::vector<double>{1.0};
  std::vector<Node> extra;
};

struct MonitorSettings {
  std::optional<TIMESTAMPPQDIF> effective = TIMESTAMPPQDIF{};
  std::optional<TIMESTAMPPQDIF> installed;
  std::optional<TIMESTAMPPQDIF> removed;
  std::optional<bool> useCalibration = false;
  std::optional<bool> useTransducer = false;
  std::vector<ChannelSetting> channels;
  std::vector<Node> extra;
};

// Scalars of any physical type; values a vector of any physical type.
struct SeriesInstance {
  std::optional<Value> values;
  std::optional<Value> scale;
  std::optional<Value> offset;
  std::optional<Value> shareChannelIdx;
  std::optional<Value> shareSeriesIdx;
  std::vector<Node> extra;
};

struct ChannelInstance {
  std::optional<uint32_t> defnIdx = 0u;
  std::optional<double> frequency;
  std::optional<Value> groupId;  // INTEGER2 or UNS_INTEGER2 as a rule
  std::vector<SeriesInstance> series;
  std::vector<Node> extra;
};

struct Observation {
  std::optional<std::string> name = std::string("observation");
  std::optional<TIMESTAMPPQDIF> startTime = TIMESTAMPPQDIF{};
  std::optional<TIMESTAMPPQDIF> createTime;
  std::optional<uint32_t> triggerMethod;
  std::optional<TIMESTAMPPQDIF> triggerTime;
  std::optional<std::vector<uint32_t>> channelTriggerIdx;
  std::vector<ChannelInstance> channels;
  std::vector<Node> extra;
};

// The element tree of a record: a root collection tagged like the record.
std::unique_ptr<CPQDIF_E_Collection> BuildTree(const Record& record);

Record DataSourceRecord(const DataSource& dataSource);
Record MonitorSettingsRecord(const MonitorSettings& settings);
Record ObservationRecord(const Observation& observation);

struct FileLayout {
  // Absent: the file starts with the first of `records`.
  std::optional<Container> container = Container{};
  std::vector<Record> records;
  // Absent: bodies after the container are deflated exactly when the
  // container asks for style 2 with algorithm 1.
  std::optional<bool> compressBodies;
};

// A container, a data source with one channel of one series, monitor
// settings for it and an observation holding `values` as that series.
FileLayout OneSeriesFile(Value values);

struct BuiltFile {
  bool ok = false;
  std::vector<uint8_t> bytes;
  // Offset of each record's header, in file order (the container first).
  std::vector<int32_t> recordOffsets;
};

BuiltFile Build(const FileLayout& layout);
// Builds and writes the image to path; false when either step fails.
bool WriteFile(const FileLayout& layout, const std::string& path,
               BuiltFile* built = nullptr);

// Whether anything is at path.
bool PathExists(const std::string& path);

// Writes bytes to path, replacing the file; false on failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A unique path in the temporary directory ($TMPDIR or /tmp); the file,
// if one was made there, is removed when the object goes.
class TempFile {
 public:
  explicit TempFile(const std::string& name);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Overwrites a 32-bit header field (kHeaderBodySizeOffset and the like)
// of record `index`, so tests can damage a file on purpose.
void SetHeaderField(BuiltFile& file, int index, int fieldOffset,
                    uint32_t value);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_FILE_BUILDER_H_
