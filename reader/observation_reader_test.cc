// The observation reader's series results: values, no values stored,
// values not decodable and values dropped by the expansion limit, and the
// share that decoding follows.
#include "reader/observation_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "reader/file_reader.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace reader {
namespace {

namespace tf = testfile;

using tf::TwoDefinitions;
using tf::TwoSeriesFile;
using tf::WithValues;

// Builds two-series files in memory, opens them through FileReader and checks what
// ObservationReader reports, mostly for channel 0, series 1. A test describes its series with
// WithValues or SharingWith, Open turns the layout into a live observation, and the assertions
// then query that observation. SharingWith gives an instance that stores no values and only names
// the channel and series to take them from.
tf::SeriesInstance SharingWith(uint32_t channel, uint32_t series) {
  tf::SeriesInstance instance;
  instance.shareChannelIdx = tf::Uns4(channel);
  instance.shareSeriesIdx = tf::Uns4(series);
  return instance;
}

// Members are destroyed in reverse order: the observation, which holds its record through the
// file's controller, goes before the file, and the file before the bytes it was opened on. Keep
// this order when adding members.
struct Opened {
  std::vector<uint8_t> bytes;
  std::unique_ptr<FileReader> file;
  std::unique_ptr<ObservationReader> obs;
};

// Fails the test, through ASSERT_NO_FATAL_FAILURE at the caller, unless
// the file opens and its first observation reads.
void Open(const tf::FileLayout& layout, Opened* opened) {
  tf::BuiltFile built = tf::Build(layout);
  // A failed ASSERT returns only from the function it stands in, which must return void. That is
  // why the result comes back through the pointer and callers have to check for a fatal failure
  // themselves.
  ASSERT_TRUE(built.ok);
  opened->bytes = built.bytes;
  opened->file = FileReader::OpenMemory(opened->bytes.data(),
                                        int32_t(opened->bytes.size()));
  ASSERT_NE(opened->file, nullptr);
  // The argument is a record index, not an observation number: in these layouts the first
  // observation is record 2.
  opened->obs = opened->file->RequestObservation(2);
  ASSERT_NE(opened->obs, nullptr);
}

TEST(ObservationReader, SeriesResultSaysWhatHappened) {
  const uint32_t kValues = ID_SERIES_METHOD_VALUES;
  const uint32_t kIncrement = ID_SERIES_METHOD_INCREMENT;
  // Series 1 has values but no series definition.
  tf::ChannelDefn oneDefinition = TwoDefinitions(kValues);
  oneDefinition.series.pop_back();
  struct Case {
    const char* what;
    tf::ChannelDefn defn;
    tf::SeriesInstance second;
    SeriesOutcome outcome;
    int count;
  };
  // Each row sets up series 1 and gives the outcome and count expected from it. The limit row asks
  // for kMaxExpandedValues + 1 points, the smallest number past the limit. The share of series 0
  // expects 2 values because that series holds 7 and 8, while a series sharing itself reaches an
  // instance with nothing stored.
  const Case cases[] = {
      {"values", TwoDefinitions(kValues), WithValues({1, 2, 3}),
       SeriesOutcome::kValues, 3},
      {"empty instance", TwoDefinitions(kValues), tf::SeriesInstance{},
       SeriesOutcome::kNoValuesStored, 0},
      {"no series definition", oneDefinition, WithValues({1, 2, 3}),
       SeriesOutcome::kNotDecodable, 0},
      {"increments of no points", TwoDefinitions(kIncrement),
       WithValues({1, 0, 1.0}), SeriesOutcome::kNotDecodable, 0},
      {"increments past the limit", TwoDefinitions(kIncrement),
       WithValues({1, double(kMaxExpandedValues) + 1, 1.0}),
       SeriesOutcome::kDroppedByLimit, 0},
      {"share of a series with values", TwoDefinitions(kValues),
       SharingWith(0, 0), SeriesOutcome::kValues, 2},
      {"share of itself", TwoDefinitions(kValues), SharingWith(0, 1),
       SeriesOutcome::kNoValuesStored, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Opened opened;
    ASSERT_NO_FATAL_FAILURE(
        Open(TwoSeriesFile(c.defn, {WithValues({7, 8}), c.second}), &opened));
    const SeriesValues values = opened.obs->Values(0, 1);
    EXPECT_EQ(values.outcome, c.outcome);
    EXPECT_EQ(values.count, c.count);
    // The array must be there exactly when the outcome is kValues; every other outcome comes with
    // a null pointer.
    EXPECT_EQ(values.values != nullptr, c.outcome == SeriesOutcome::kValues);
  }
}

TEST(ObservationReader, SourceIsTheShareThatDecodingFollows) {
  Opened opened;
  ASSERT_NO_FATAL_FAILURE(
      Open(TwoSeriesFile(TwoDefinitions(ID_SERIES_METHOD_VALUES),
                         {WithValues({7, 8}), SharingWith(0, 0)}),
           &opened));
  const SeriesSource own = opened.obs->Source(0, 0);
  EXPECT_FALSE(own.shares);
  EXPECT_NE(own.values, nullptr);
  const SeriesSource shared = opened.obs->Source(0, 1);
  EXPECT_TRUE(shared.shares);
  EXPECT_EQ(shared.channel, 0);
  EXPECT_EQ(shared.series, 0);
  // Compares pointers, not contents: the sharing series must lead to the very values that series 0
  // stores, not to an equal copy.
  EXPECT_EQ(shared.values, own.values);
  const SeriesValues values = opened.obs->Values(0, 1);
  // Stops the test on a wrong count, since the next lines index the array.
  ASSERT_EQ(values.count, 2);
  EXPECT_EQ(values.values[0], 7);
  EXPECT_EQ(values.values[1], 8);
}

TEST(ObservationReader, ShareOfAShareIsNotDecodable) {
  // Series 1 shares series 0, which shares series 1 in turn but also holds
  // values: decoding follows one share only.
  tf::SeriesInstance first = WithValues({7, 8});
  first.shareChannelIdx = tf::Uns4(0);
  first.shareSeriesIdx = tf::Uns4(1);
  Opened opened;
  ASSERT_NO_FATAL_FAILURE(
      Open(TwoSeriesFile(TwoDefinitions(ID_SERIES_METHOD_VALUES),
                         {first, SharingWith(0, 0)}),
           &opened));
  // Decoding goes from series 1 to series 0, finds another share there and stops, so the 7 and 8
  // stored beside that share are not returned.
  EXPECT_EQ(opened.obs->Values(0, 1).outcome, SeriesOutcome::kNotDecodable);
}

TEST(ObservationReader, EncodingFallsBackLikeTheCInterface) {
  tf::SeriesInstance scaled = WithValues({1, 2});
  scaled.scale = tf::Real8(0.5);
  scaled.offset = tf::Real8(-1.0);
  Opened opened;
  ASSERT_NO_FATAL_FAILURE(
      Open(TwoSeriesFile(TwoDefinitions(ID_SERIES_METHOD_VALUES),
                         {scaled, tf::SeriesInstance{}}),
           &opened));
  const SeriesEncoding read = opened.obs->Encoding(0, 0);
  EXPECT_EQ(read.physicalType, ID_PHYS_TYPE_REAL8);
  EXPECT_EQ(read.scale, 0.5);
  EXPECT_EQ(read.offset, -1.0);
  // The channel has only series 0 and 1. Encoding has no way to report failure, so a series that
  // does not exist gives the same fallbacks as one that says nothing about its encoding.
  const SeriesEncoding missing = opened.obs->Encoding(0, 5);
  EXPECT_EQ(missing.physicalType, -1);
  EXPECT_EQ(missing.scale, 1.0);
  EXPECT_EQ(missing.offset, 0.0);
  SeriesDefinition definition;
  // Series 1 has an empty instance, yet its definition still reads. The storage method starts out
  // as the values method, so the return value is what tells a definition that was read from the
  // default.
  EXPECT_TRUE(opened.obs->Definition(0, 1, definition));
  EXPECT_EQ(definition.storageMethod, ID_SERIES_METHOD_VALUES);
}

TEST(ObservationReader, ChannelOutsideTheInstancesIsRefused) {
  Opened opened;
  ASSERT_NO_FATAL_FAILURE(
      Open(TwoSeriesFile(TwoDefinitions(ID_SERIES_METHOD_VALUES),
                         {WithValues({1}), WithValues({2})}),
           &opened));
  ChannelInfo info;
  // With one channel the valid range is 0..0, so -1 and 1 lie just outside its two ends.
  EXPECT_FALSE(opened.obs->Channel(-1, info));
  EXPECT_FALSE(opened.obs->Channel(1, info));
  ASSERT_TRUE(opened.obs->Channel(0, info));
  EXPECT_EQ(info.seriesCount, 2);
  EXPECT_EQ(info.name, "V1");
  // Counts channel definitions: the two series definitions belong to a single one.
  EXPECT_EQ(opened.obs->ChannelDefinitionCount(), 1);
}

}  // namespace
}  // namespace reader
}  // namespace corvalt
