// A data source as plain values: identity by identifier, channel and
// series definitions with the C interface's defaults, nominal quantities.
#include "model/data_source.h"

#include <gtest/gtest.h>

#include "tags/tag_ids.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace model {
namespace {

// Builds one data source tree in memory and checks what the model makes of it. The tree has three
// channel definitions: one that reads fully, one without a phase and one whose quantity type is
// stored as an integer. Each test builds its own copy and reaches the definitions by position, so
// their order in the tree is part of what the expectations rely on.
constexpr GUID kVendor = GuidLiteral("01020304-0506-0708-090a-0b0c0d0e0f10");

std::unique_ptr<CPQDIF_E_Collection> SourceTree() {
  testfile::DataSource source;
  source.extra = {testfile::Vector(tagNameDS, testfile::Text("Feeder 7")),
                  testfile::Scalar(tagVendorID, testfile::Guid(kVendor)),
                  // Of another type: counts as absent.
                  testfile::Scalar(tagEquipmentID, testfile::Uns4(3))};
  testfile::ChannelDefn va;
  va.name = "Va";
  testfile::SeriesDefn time;
  time.quantityUnits = uint32_t(ID_QU_SECONDS);
  testfile::SeriesDefn volts;
  // Two method bits are combined here; the test expects them back as the single number 3.
  volts.storageMethod =
      uint32_t(ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED);
  volts.extra = {
      testfile::Scalar(tagSeriesNominalQuantity, testfile::Real8(230.0))};
  va.series = {time, volts};
  testfile::ChannelDefn noPhase;
  noPhase.name = "broken";
  // Takes out the required phase, so reading stops before the quantity type.
  noPhase.phaseId.reset();
  testfile::ChannelDefn wrongType;
  // The builder's own quantity type goes first, which leaves the integer below as the only element
  // with that tag.
  wrongType.quantityType.reset();
  wrongType.extra = {testfile::Scalar(tagQuantityTypeID, testfile::Uns4(1))};
  source.channels = {va, noPhase, wrongType};
  return testfile::BuildTree(testfile::DataSourceRecord(source));
}

TEST(DataSourceModel, NamesItsIdentityAndDefinitions) {
  const auto tree = SourceTree();
  const DataSource source = ReadDataSource(tree.get());
  EXPECT_TRUE(source.present);
  EXPECT_EQ(source.name, "Feeder 7");
  EXPECT_TRUE(source.hasVendor);
  EXPECT_EQ(source.vendor, kVendor);
  // The equipment element exists but holds the integer 3, so it must not count as an identifier.
  EXPECT_FALSE(source.hasEquipment);
  ASSERT_EQ(source.channels.size(), 3u);
  const ChannelDefinition& va = source.channels[0];
  EXPECT_TRUE(va.read);
  EXPECT_EQ(va.name, "Va");
  // SourceTree sets neither the phase nor the measured quantity; both expected values come from
  // the builder's defaults.
  EXPECT_EQ(va.phase, ID_PHASE_AN);
  EXPECT_EQ(va.quantityMeasured, ID_QM_VOLTAGE);
  ASSERT_EQ(va.series.size(), 2u);
  EXPECT_EQ(va.series[0].units, ID_QU_SECONDS);
  EXPECT_FALSE(va.series[0].nominal.present);
  EXPECT_EQ(va.series[1].storageMethod, 3);
  EXPECT_TRUE(va.series[1].nominal.numeric);
  EXPECT_EQ(va.series[1].nominal.value, 230.0);
}

TEST(DataSourceModel, KeepsTheDefaultsOfDefinitionsThatDoNotRead) {
  const auto tree = SourceTree();
  const DataSource source = ReadDataSource(tree.get());
  ASSERT_EQ(source.channels.size(), 3u);
  const ChannelDefinition& noPhase = source.channels[1];
  EXPECT_FALSE(noPhase.read);
  EXPECT_EQ(noPhase.name, "broken");
  // This is the default set before any field is read, kept because the phase failed first.
  EXPECT_EQ(noPhase.quantityType, ID_QT_WAVEFORM);
  const ChannelDefinition& wrongType = source.channels[2];
  EXPECT_FALSE(wrongType.read);
  EXPECT_EQ(wrongType.quantityType, ID_QT_WAVEFORM);
  // The measured quantity is read after the type, so the failed type keeps it at 0 although the
  // phase was read.
  EXPECT_EQ(wrongType.quantityMeasured, 0);
}

TEST(DataSourceModel, FindsOneDefinitionAndNominalQuantity) {
  const auto tree = SourceTree();
  ChannelDefinition defn;
  EXPECT_TRUE(ReadChannelDefinitionAt(tree.get(), 0, &defn));
  EXPECT_EQ(defn.name, "Va");
  // Three definitions make 0 to 2 the valid range; 3 is the first index past the end and -1 lies
  // before it.
  EXPECT_FALSE(ReadChannelDefinitionAt(tree.get(), 3, &defn));
  EXPECT_FALSE(ReadChannelDefinitionAt(tree.get(), -1, &defn));
  EXPECT_EQ(SeriesNominal(tree.get(), 0, 1).value, 230.0);
  // Series 0 is the time series, which was given no nominal quantity.
  EXPECT_FALSE(SeriesNominal(tree.get(), 0, 0).present);
  EXPECT_FALSE(ReadDataSource(nullptr).present);
}

}  // namespace
}  // namespace model
}  // namespace corvalt
