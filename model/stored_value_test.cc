// Stored values decode by their physical type, with their number where
// they have one.
#include "model/stored_value.h"

#include <gtest/gtest.h>

#include <memory>

#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace model {
namespace {

using Kind = StoredDatum::Kind;

// Checks decoding at two levels: DecodeDatum on raw bytes from the test builders, then
// ReadStoredValue and QuantityOf on elements built in memory. The table compares kind and number
// for each case, while GUID and raw payloads, which have no number, are compared separately after
// it.
TEST(StoredDatum, DecodesEveryKindOfValue) {
  // The cases sit where a wrong branch would show: 4000000000 is above the signed 32-bit limit of
  // 2147483647, 43200 seconds are half a day, so day 2 gives 2.5, and code 7 reaches the raw
  // fallback.
  const struct {
    testfile::Value value;
    Kind kind;
    bool hasNumber;
    double number;
  } kCases[] = {
      {testfile::Int2(-3), Kind::kInteger, true, -3.0},
      {testfile::Uns4(4000000000u), Kind::kInteger, true, 4e9},
      {testfile::Bool4(true), Kind::kBoolean, true, 1.0},
      {testfile::Real4(2.5f), Kind::kReal, true, 2.5},
      {testfile::Real8(63510.393), Kind::kReal, true, 63510.393},
      {testfile::Time(2, 43200.0), Kind::kTime, true, 2.5},
      {testfile::Guid(ID_QT_WAVEFORM), Kind::kGuid, false, 0.0},
      {testfile::Raw(7, {0xab}), Kind::kRaw, false, 0.0},
  };
  for (const auto& c : kCases) {
    const StoredDatum datum =
        DecodeDatum(c.value.physicalType, c.value.bytes.data());
    EXPECT_EQ(datum.kind, c.kind) << c.value.physicalType;
    EXPECT_EQ(datum.hasNumber, c.hasNumber) << c.value.physicalType;
    // Exact comparison holds because 2.5 has an exact float form, and a datum without a number is
    // reset to 0.0.
    EXPECT_EQ(datum.number, c.number) << c.value.physicalType;
  }
  const StoredDatum guid = DecodeDatum(
      ID_PHYS_TYPE_GUID, testfile::Guid(ID_QT_WAVEFORM).bytes.data());
  EXPECT_EQ(guid.guid, ID_QT_WAVEFORM);
  EXPECT_EQ(DecodeDatum(7, testfile::Raw(7, {0xab}).bytes.data()).bytes,
            std::vector<uint8_t>{0xab});
}

TEST(StoredValue, ReadsScalarsVectorsAndTexts) {
  CPQDIF_E_Scalar scalar;
  const testfile::Value real = testfile::Real8(230.0);
  ASSERT_TRUE(scalar.SetValue(real.physicalType, real.bytes.data()));
  double number = 0.0;
  EXPECT_TRUE(ReadStoredValue(scalar).Number(&number));
  EXPECT_EQ(number, 230.0);
  EXPECT_FALSE(ReadStoredValue(scalar).vector);

  CPQDIF_E_Vector text;
  // ReadStoredValue tries GetText only for CHAR1 and CHAR2, so the type decides which path is
  // tested.
  text.SetPhysicalType(ID_PHYS_TYPE_CHAR1);
  ASSERT_TRUE(text.SetText("Va"));
  const StoredValue read = ReadStoredValue(text);
  EXPECT_TRUE(read.isText);
  EXPECT_EQ(read.text, "Va");
  // A text returns before any datum is added, so there is no first value to take a number from.
  EXPECT_FALSE(read.Number(&number));

  const StoredQuantity none = QuantityOf(nullptr);
  EXPECT_FALSE(none.present);
  const StoredQuantity base = QuantityOf(&scalar);
  EXPECT_TRUE(base.present && base.numeric);
  EXPECT_EQ(base.value, 230.0);
}

}  // namespace
}  // namespace model
}  // namespace corvalt
