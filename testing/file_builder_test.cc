// Tests of the test-file builder: the files it writes walk and load back
// into the trees that were described.
#include "testing/file_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "storage/flat_file_controller.h"
#include "storage/record.h"

namespace corvalt {
namespace {

using namespace testfile;  // NOLINT: the builder's vocabulary reads best bare

// Walks an image and loads every body.
struct Loaded {
  // Builds images with the file builder and reads them back through CPQDIF_PC_FlatFile, so that
  // writing and reading are checked against each other. Loaded walks the headers and loads the
  // bodies; Child and Uns4Of then pick elements out of the resulting trees. Unless a test removes
  // the container, it is record 0 and the described records start at index 1. The tests go from
  // raw header links through fields, type conversions and texts to layout options, compression and
  // a damaged header.
  explicit Loaded(const BuiltFile& file) {
    // EXPECT is used because a constructor cannot contain the ASSERT macros, which return from the
    // function; tests check result themselves.
    EXPECT_TRUE(file.ok);
    result = controller.ReadHeadersFromMemory(
        file.bytes.data(), int32_t(file.bytes.size()), nullptr);
    // Bodies are loaded here, while the image surely exists: several tests pass Build(layout) as a
    // temporary, which is gone once the declaration ends.
    for (int i = 0; i < controller.GetRecordCount(); ++i) {
      EXPECT_NE(controller.LoadRecord(i), nullptr) << i;
    }
  }
  // Null when the record or its root is missing.
  CPQDIF_E_Collection* Root(int i) {
    CPQDIF_R_General* r = controller.GetRecord(i);
    return r != nullptr ? r->GetRoot() : nullptr;
  }
  CPQDIF_PC_FlatFile controller;
  int result = -100;
};

// Goes two levels down: the collection tagged list, then its entry at index. It returns null
// unless that entry has the tag one and is a collection, which makes the cast valid.
CPQDIF_E_Collection* Child(CPQDIF_E_Collection* parent, const GUID& list,
                           const GUID& one, int index = 0) {
  CPQDIF_E_Collection* c = FindCollection(parent, list);
  if (c == nullptr) return nullptr;
  CPQDIF_Element* e = c->GetAt(index);
  return e != nullptr && e->GetTag() == one && e->GetElementType() == 1
             ? static_cast<CPQDIF_E_Collection*>(e)
             : nullptr;
}

uint32_t Uns4Of(CPQDIF_E_Collection* c, const GUID& tag) {
  // Zeroed so that the decoded result is defined even when the lookup fails; the expectation then
  // reports the failure and the test goes on.
  uint8_t v[16] = {};
  EXPECT_TRUE(GetScalarOfType(c, tag, ID_PHYS_TYPE_UNS_INTEGER4, v));
  return DecodeFixed32(v);
}

// Reads the raw header bytes before using the library's walk, so a mistake shared by writer and
// reader would still show in the links.
TEST(FileBuilder, OneSeriesFileWalksAsFourLinkedRecords) {
  BuiltFile file = Build(OneSeriesFile(Array(ID_PHYS_TYPE_INTEGER2, {5, -6})));
  ASSERT_TRUE(file.ok);
  ASSERT_EQ(file.recordOffsets.size(), 4u);
  EXPECT_EQ(file.recordOffsets[0], 0);
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t* h = file.bytes.data() + file.recordOffsets[i];
    EXPECT_EQ(GuidFromBytes(h), kRecordSignature) << i;
    int32_t next = DecodeSigned32(h + kHeaderNextPositionOffset);
    // Each header holds the offset of the next one, and the last holds 0, which ends the chain.
    EXPECT_EQ(next, i < 3 ? file.recordOffsets[i + 1] : 0) << i;
    // Header, body and next header must touch: offset plus 64 plus body size is the next offset,
    // or the image size for the last record. The 64 fits because these records keep the default
    // headerSize.
    int32_t end =
        file.recordOffsets[i] + 64 + DecodeSigned32(h + kHeaderBodySizeOffset);
    EXPECT_EQ(end, i < 3 ? next : int32_t(file.bytes.size())) << i;
  }
  Loaded loaded(file);
  ASSERT_EQ(loaded.result, kWalkOk);
  const GUID tags[] = {tagContainer, tagRecDataSource, tagRecMonitorSettings,
                       tagRecObservation};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(loaded.controller.GetRecord(i)->Header().tag, tags[i]) << i;
  }
}

TEST(FileBuilder, DescribedFieldsComeBackFromTheBodies) {
  ChannelDefn defn;
  defn.name = "Va";
  defn.phaseId = 2;
  // Clears a field that has a default, to prove below that it is left out rather than written as
  // zero.
  defn.quantityMeasured = std::nullopt;
  SeriesDefn sd;
  sd.storageMethod = 6;
  // The second definition differs from the default in its storage method, so reading 6 at index 1
  // also proves that the order was kept.
  defn.series = {SeriesDefn{}, sd};
  ChannelSetting setting;
  setting.defnIdx = 0;
  setting.systemSideRatio = 14400.0;
  setting.monitorSideRatio = 120.0;
  MonitorSettings settings;
  settings.useCalibration = true;
  settings.channels = {setting};
  SeriesInstance series;
  series.values = Array(ID_PHYS_TYPE_REAL8, {2, 3, 0.5, 2, 1.0});
  series.scale = Real4(2.5f);
  // This and the scale use types other than the usual ones for their kind of field, and the types
  // themselves are checked after loading.
  series.shareChannelIdx = Int4(1);
  ChannelInstance channel;
  channel.frequency = 60.0;
  channel.groupId = Int2(-1);
  channel.series = {SeriesInstance{}, series};
  Observation obs;
  obs.name = "sag";
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  obs.channelTriggerIdx = std::vector<uint32_t>{0, 2};
  obs.channels = {channel};
  FileLayout layout;
  // Makes the bodies compressed, so the fields below also pass through deflate and inflate.
  layout.container = ZlibContainer();
  layout.records = {DataSourceRecord(DataSource{{defn}, {}}),
                    MonitorSettingsRecord(settings), ObservationRecord(obs),
                    Record{tagBlank, {Scalar(tagNotes, Uns4(3))}, 64}};
  Loaded loaded(Build(layout));
  ASSERT_EQ(loaded.result, kWalkOk);
  // The container, the three described records and the blank-tagged one.
  ASSERT_EQ(loaded.controller.GetRecordCount(), 5);

  CPQDIF_E_Collection* d =
      Child(loaded.Root(1), tagChannelDefns, tagOneChannelDefn);
  ASSERT_NE(d, nullptr);
  std::string name;
  auto* channelName = FindVector(d, tagChannelName);
  ASSERT_NE(channelName, nullptr);
  channelName->GetText(name);
  EXPECT_EQ(name, "Va");
  EXPECT_EQ(Uns4Of(d, tagPhaseID), 2u);
  EXPECT_EQ(FindScalar(d, tagQuantityMeasuredID), nullptr);
  EXPECT_EQ(
      Uns4Of(Child(d, tagSeriesDefns, tagOneSeriesDefn, 1), tagStorageMethodID),
      6u);

  CPQDIF_E_Collection* s =
      Child(loaded.Root(2), tagChannelSettingsArray, tagOneChannelSetting);
  ASSERT_NE(s, nullptr);
  double ratio = 0;
  auto* systemSide = FindScalar(s, tagXDSystemSideRatio);
  ASSERT_NE(systemSide, nullptr);
  systemSide->GetReal8(ratio);
  EXPECT_EQ(ratio, 14400.0);
  bool calibration = false;
  auto* useCalibration = FindScalar(loaded.Root(2), tagUseCalibration);
  ASSERT_NE(useCalibration, nullptr);
  useCalibration->GetBoolean4(calibration);
  EXPECT_TRUE(calibration);

  CPQDIF_E_Collection* root = loaded.Root(3);
  auto* triggers = FindVector(root, tagChannelTriggerIdx);
  ASSERT_NE(triggers, nullptr);
  EXPECT_EQ(triggers->Count(), 2);
  CPQDIF_E_Collection* ch = Child(root, tagChannelInstances, tagOneChannelInst);
  ASSERT_NE(ch, nullptr);
  // Starts at 0, so the expected -1 can only come from the file; it also shows that the sign
  // survives.
  int16_t group = 0;
  auto* groupId = FindScalar(ch, tagChannelGroupID);
  ASSERT_NE(groupId, nullptr);
  groupId->GetInteger2(group);
  EXPECT_EQ(group, -1);
  CPQDIF_E_Collection* si =
      Child(ch, tagSeriesInstances, tagOneSeriesInstance, 1);
  ASSERT_NE(si, nullptr);
  auto* scale = FindScalar(si, tagSeriesScale);
  auto* shareChannel = FindScalar(si, tagSeriesShareChannelIdx);
  auto* values = FindVector(si, tagSeriesValues);
  ASSERT_NE(scale, nullptr);
  ASSERT_NE(shareChannel, nullptr);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(scale->GetPhysicalType(), ID_PHYS_TYPE_REAL4);
  EXPECT_EQ(shareChannel->GetPhysicalType(), ID_PHYS_TYPE_INTEGER4);
  // Never set in the description, so no element may exist for it.
  EXPECT_EQ(FindScalar(si, tagSeriesShareSeriesIdx), nullptr);
  EXPECT_EQ(values->Count(), 5);
  EXPECT_EQ(Uns4Of(loaded.Root(4), tagNotes), 3u);
}

TEST(FileBuilder, ArrayConvertsValuesIntoEveryPhysicalType) {
  struct Case {
    int type;
    double in;
    double out;  // what ValueToReal8 gives back
  };
  // Chosen around the rules of PutAs: 200 saturates to 127 as INTEGER1, -1 becomes 0 as
  // UNS_INTEGER2, and 4e9 fits an unsigned 32-bit integer, whose maximum is 4294967295. The inputs
  // 0.5 and 40000.25 are exact in binary, so they can be compared for equality.
  const Case kCases[] = {
      {ID_PHYS_TYPE_BOOLEAN1, -1, -1},
      {ID_PHYS_TYPE_BOOLEAN2, 300, 300},
      {ID_PHYS_TYPE_BOOLEAN4, 1, 1},
      {ID_PHYS_TYPE_CHAR1, 65, 65},
      {ID_PHYS_TYPE_CHAR2, -2, -2},
      {ID_PHYS_TYPE_INTEGER1, 200, 127},
      {ID_PHYS_TYPE_INTEGER2, -200, -200},
      {ID_PHYS_TYPE_INTEGER4, -7e9, INT32_MIN},
      {ID_PHYS_TYPE_UNS_INTEGER1, 255, 255},
      {ID_PHYS_TYPE_UNS_INTEGER2, -1, 0},
      {ID_PHYS_TYPE_UNS_INTEGER4, 4e9, 4e9},
      {ID_PHYS_TYPE_REAL4, 0.5, 0.5},
      {ID_PHYS_TYPE_REAL8, 0.1, 0.1},
      {ID_PHYS_TYPE_COMPLEX8, 3, 0},
      {ID_PHYS_TYPE_COMPLEX16, 3, 0},
      {ID_PHYS_TYPE_TIMESTAMPPQDIF, 40000.25, 40000.25},
      {ID_PHYS_TYPE_GUID, 3, 0},
  };
  for (const Case& c : kCases) {
    Observation obs;
    // The value is stored twice and read back at index 1, so a wrong element width shows up as a
    // wrong count or a shifted second value.
    obs.extra = {Vector(tagSeriesValues, Array(c.type, {c.in, c.in}))};
    FileLayout layout;
    layout.records = {ObservationRecord(obs)};
    Loaded loaded(Build(layout));
    CPQDIF_E_Vector* v = FindVector(loaded.Root(1), tagSeriesValues);
    ASSERT_NE(v, nullptr) << c.type;
    EXPECT_EQ(v->GetPhysicalType(), c.type);
    ASSERT_EQ(v->Count(), 2) << c.type;
    // A start value that no case expects, so an output left untouched cannot pass for the zeros of
    // the complex and GUID cases.
    double x = -99;
    EXPECT_TRUE(v->GetValueAsReal8(1, x)) << c.type;
    EXPECT_EQ(x, c.out) << c.type;
  }
}

TEST(FileBuilder, TextsInBothCharacterWidths) {
  Observation obs;
  // The default name has to go, or the record would hold two elements tagged tagObservationName
  // and the search could find the wrong one.
  obs.name = std::nullopt;
  obs.extra = {Vector(tagObservationName, Text2("wide"))};
  ChannelDefn defn;
  defn.name = std::nullopt;
  defn.extra = {Vector(tagChannelName, Text(""))};
  FileLayout layout;
  layout.records = {DataSourceRecord(DataSource{{defn}, {}}),
                    ObservationRecord(obs)};
  Loaded loaded(Build(layout));
  CPQDIF_E_Vector* wide = FindVector(loaded.Root(2), tagObservationName);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->GetPhysicalType(), ID_PHYS_TYPE_CHAR2);
  // Four letters and the zero unit, counted in 16-bit units and not in bytes.
  EXPECT_EQ(wide->Count(), 5);
  std::string text;
  ASSERT_TRUE(wide->GetText(text));
  EXPECT_EQ(text, "wide");
  CPQDIF_E_Vector* empty =
      FindVector(Child(loaded.Root(1), tagChannelDefns, tagOneChannelDefn),
                 tagChannelName);
  ASSERT_NE(empty, nullptr);
  // Just the terminator, since an empty text is still written.
  EXPECT_EQ(empty->Count(), 1);
}

TEST(FileBuilder, LayoutOptions) {
  FileLayout layout = OneSeriesFile(Uns4Array({1, 2, 3}));
  // Without a container the records move down by one: index 0 is the data source and index 1 the
  // monitor settings.
  layout.container = std::nullopt;
  layout.records[1].headerSize = 96;
  BuiltFile file = Build(layout);
  ASSERT_EQ(file.recordOffsets.size(), 3u);
  const uint8_t* h = file.bytes.data() + file.recordOffsets[1];
  EXPECT_EQ(DecodeSigned32(h + kHeaderHeaderSizeOffset), 96);
  // The longer header distance leaves bytes 64 to 95 between the header and the body, and they
  // must be zero.
  for (int i = 64; i < 96; ++i) EXPECT_EQ(h[i], 0) << i;
  Loaded loaded(file);
  EXPECT_EQ(loaded.result, kWalkOk);
  EXPECT_EQ(loaded.controller.GetRecord(0)->Header().tag, tagRecDataSource);
  // Finding the settings list proves that the reader starts the body at byte 96, as the header
  // says.
  EXPECT_NE(FindCollection(loaded.Root(1), tagChannelSettingsArray), nullptr);

  // The value 10 is less than the 64 bytes of the header itself, so Build has to refuse the
  // layout.
  layout.records[1].headerSize = 10;  // a body cannot start inside the header
  EXPECT_FALSE(Build(layout).ok);
}

TEST(FileBuilder, CompressionFollowsTheContainerUnlessTold) {
  FileLayout layout = OneSeriesFile(Array(ID_PHYS_TYPE_REAL8, {1, 2, 3}));
  layout.container = ZlibContainer();
  BuiltFile packed = Build(layout);
  // The container still asks for zlib; the explicit false has to win over it.
  layout.compressBodies = false;
  BuiltFile plain = Build(layout);
  // A zlib stream starts with 78 DA at level 9; a plain body with its count.
  for (size_t i = 1; i < 4; ++i) {
    // Offset 64 is the first byte of the body, since all records here have the default header
    // size. The loop starts at 1 to skip the container.
    EXPECT_EQ(packed.bytes[size_t(packed.recordOffsets[i]) + 64], 0x78) << i;
    EXPECT_EQ(packed.bytes[size_t(packed.recordOffsets[i]) + 65], 0xDA) << i;
    EXPECT_NE(plain.bytes[size_t(plain.recordOffsets[i]) + 64], 0x78) << i;
  }
  // The container's body is never compressed.
  EXPECT_EQ(packed.bytes[64], plain.bytes[64]);
}

TEST(FileBuilder, WritesFilesAndDamagesHeaders) {
  TempFile path("built.pqd");
  BuiltFile file;
  // The image is both written to disk and returned in file, so the second half of the test can
  // damage the copy in memory.
  ASSERT_TRUE(WriteFile(OneSeriesFile(Real8(1)), path.path(), &file));
  CPQDIF_PC_FlatFile c;
  c.SetPath(path.path().c_str());
  EXPECT_EQ(c.ReadHeaders(nullptr), kWalkOk);
  EXPECT_EQ(c.GetRecordCount(), 4);

  // A next position of 0 marks the end of the chain, so the walk stops after records 0, 1 and 2.
  // It still reports success, although the bytes of the fourth record remain in the image.
  SetHeaderField(file, 2, kHeaderNextPositionOffset, 0);
  CPQDIF_PC_FlatFile d;
  EXPECT_EQ(d.ReadHeadersFromMemory(file.bytes.data(),
                                    int32_t(file.bytes.size()), nullptr),
            kWalkOk);
  EXPECT_EQ(d.GetRecordCount(), 3);
  // The file has four offsets, so index 9 throws before any byte is changed.
  EXPECT_THROW(SetHeaderField(file, 9, 0, 0), std::out_of_range);
}

}  // namespace
}  // namespace corvalt
