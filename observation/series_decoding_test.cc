// Tests of the decoding of series values: storage methods, scale and
// offset, increment expansion and its limits.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "observation/observation_record.h"
#include "testing/test_trees.h"

namespace corvalt {
namespace {

using namespace test_trees;

// Builds small observation trees in memory, reads a series through GetData and compares the
// success flag, the count and the doubles exactly, without a tolerance. Single-series variations
// are tables of Case rows that RunCases builds and decodes; tests of missing definitions, long
// series or replaced trees set up their own. Expected counts matter on failure too: a series
// refused while decoding has had its count written, while one refused before decoding leaves the
// caller's count as it was. CountSeriesValues is also tested directly, because it sizes the array
// before the expansion fills it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// As a point count, infinity saturates to INT32_MAX and its negative to INT32_MIN, whereas NaN
// becomes 0.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Two rate-change pairs: 3 points rising by 0.5, then 2 rising by 1.0.
void IncrementWithScale(CPQDIF_E_Collection* s) {
  // Scale and offset take effect only when the storage method has the scaled bit (2), so the same
  // series serves methods 4 and 5 unscaled and method 6 scaled.
  AddReal8(s, tagSeriesScale, 2.0);
  AddReal8(s, tagSeriesOffset, 10.0);
  // The leading 2 is the pair count. Each entry is stored before its increment is added, so the
  // first pair gives 0, 0.5, 1.0 and leaves 1.5 as the first entry of the second pair, followed by
  // 2.5.
  AddReal8Vector(s, tagSeriesValues, {2, 3, 0.5, 2, 1.0});
}

struct Case {
  const char* what;
  // A sum of bits: 1 for plain values, 2 for scaled, 4 for increments.
  int method;
  // A plain function pointer, so the lambdas in the tables cannot capture; they can still use
  // namespace constants such as kNaN.
  void (*build)(CPQDIF_E_Collection*);
  bool ok;
  // Compared even when ok is false: 0 for a refused or empty series, and the negative sum itself
  // when point counts add up to less than zero.
  int count;
  std::vector<double> values;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // New trees for each case keep channel facts and the last expansion, which the observation
    // remembers, from reaching the next case.
    ObservationTrees t;
    c.build(OneSeries(t, c.method));
    Decoded d = GetData(*t.observation, 0, 0);
    // EXPECT rather than ASSERT lets the remaining checks and cases run after a mismatch; the
    // case's text tells which one failed.
    EXPECT_EQ(d.ok, c.ok) << c.what;
    EXPECT_EQ(d.count, c.count) << c.what;
    EXPECT_EQ(d.values, c.values) << c.what;
  }
}

// Methods 1 and 4 lack the scaled bit, while 3 and 6 have it. For method 6 the map is applied to
// each expanded entry and not to the increments: the last entry is 2 * 2.5 + 10 = 15.
TEST(SeriesDecoding, WorkedExamples) {
  RunCases({
      {"method 1 ignores scale and offset",
       1,
       PlainWithScale,
       true,
       2,
       {100.0, -200.0}},
      {"method 3 applies them", 3, PlainWithScale, true, 2, {51.0, -99.0}},
      {"method 4 expands increments",
       4,
       IncrementWithScale,
       true,
       5,
       {0.0, 0.5, 1.0, 1.5, 2.5}},
      {"method 6 expands, then scales",
       6,
       IncrementWithScale,
       true,
       5,
       {10.0, 11.0, 12.0, 13.0, 15.0}},
  });
}

// The values bit wins over the increment bit: method 5 (1 + 4) returns the vector as stored, pair
// count included. With neither bit set, the count is 0 and no array is made.
TEST(SeriesDecoding, StorageMethodBits) {
  RunCases({
      {"method 5 decodes plain values",
       5,
       IncrementWithScale,
       true,
       5,
       {2, 3, 0.5, 2, 1.0}},
      {"method 2 alone yields nothing", 2, PlainWithScale, false, 0, {}},
      {"method 0 yields nothing", 0, PlainWithScale, false, 0, {}},
      {"an empty plain vector yields nothing",
       1,
       [](CPQDIF_E_Collection* s) { AddReal8Vector(s, tagSeriesValues, {}); },
       false,
       0,
       {}},
  });
}

// Two separate walks meet here. The count adds up the odd positions without asking position 0,
// while the expansion follows the pair count in position 0 and stops at the vector's end. Where
// they disagree, the count decides the length and the entries not reached are filled with 0.0,
// mapped if scaled.
TEST(SeriesDecoding, IncrementEdgeCases) {
  RunCases({
      {"a single value",
       4,
       [](CPQDIF_E_Collection* s) { AddReal8Vector(s, tagSeriesValues, {1}); },
       false,
       0,
       {}},
      {"point count 2.9 gives two points",
       4,
       [](CPQDIF_E_Collection* s) {
         // 2.9 is truncated toward zero, not rounded to 3.
         AddReal8Vector(s, tagSeriesValues, {1, 2.9, 0.25});
       },
       true,
       2,
       {0.0, 0.25}},
      {"position 0 names more pairs than stored",
       4,
       [](CPQDIF_E_Collection* s) {
         // The second pair would need its increment at position 4, but only positions 0 to 2
         // exist, so the expansion stops after the first pair.
         AddReal8Vector(s, tagSeriesValues, {2, 3, 0.5});
       },
       true,
       3,
       {0.0, 0.5, 1.0}},
      {"a point count without its increment is counted, not expanded",
       4,
       [](CPQDIF_E_Collection* s) {
         // The count is 2 + 3 = 5. The last 3 has no increment at position 4, so its three entries
         // are filled with 0.0 instead of continuing from the running value 2.0.
         AddReal8Vector(s, tagSeriesValues, {2, 2, 1.0, 3});
       },
       true,
       5,
       {0.0, 1.0, 0.0, 0.0, 0.0}},
      {"fewer pairs named than stored: the rest stays 0.0, then scaled",
       6,
       [](CPQDIF_E_Collection* s) {
         AddReal8(s, tagSeriesScale, 2.0);
         AddReal8(s, tagSeriesOffset, 10.0);
         // The count is 2 + 3 = 5, but one pair is expanded: 0 and 1 map to 10 and 12, and the
         // three filled zeros map to 2 * 0 + 10 = 10.
         AddReal8Vector(s, tagSeriesValues, {1, 2, 1.0, 3, 1.0});
       },
       true,
       5,
       {10.0, 12.0, 10.0, 10.0, 10.0}},
      {"a negative point count is skipped",
       4,
       [](CPQDIF_E_Collection* s) {
         // The count is -1 + 3 = 2. The first pair is passed over without adding its increment 5,
         // and the second is cut from 3 points to the 2 that fit.
         AddReal8Vector(s, tagSeriesValues, {2, -1, 5, 3, 1});
       },
       true,
       2,
       {0.0, 1.0}},
      {"point counts summing to zero or less",
       4,
       [](CPQDIF_E_Collection* s) {
         // The sum -3 + 2 = -1 is handed back as the count, and no array is allocated for it.
         AddReal8Vector(s, tagSeriesValues, {2, -3, 1, 2, 1});
       },
       false,
       -1,
       {}},
      {"no pairs named",
       4,
       [](CPQDIF_E_Collection* s) {
         AddReal8Vector(s, tagSeriesValues, {0, 2, 1.0});
       },
       true,
       2,
       {0.0, 0.0}},
  });
}

// Converting a NaN or out-of-range double to int is undefined in C++, so TruncateCount has to
// settle these inputs before the cast, for the pair count as well as for the point counts.
TEST(SeriesDecoding, IncrementCountsNeverConvertOutOfRange) {
  RunCases({
      {"NaN point count is 0",
       4,
       [](CPQDIF_E_Collection* s) {
         AddReal8Vector(s, tagSeriesValues, {2, kNaN, 1.0, 2, 1.0});
       },
       true,
       2,
       {0.0, 1.0}},
      {"NaN pair count names no pairs",
       4,
       [](CPQDIF_E_Collection* s) {
         AddReal8Vector(s, tagSeriesValues, {kNaN, 2, 1.0});
       },
       true,
       2,
       {0.0, 0.0}},
      {"an enormous pair count is bounded by the vector",
       4,
       [](CPQDIF_E_Collection* s) {
         // 1e300 saturates to INT32_MAX pairs, but the loop ends once the 2 counted entries are
         // written.
         AddReal8Vector(s, tagSeriesValues, {1e300, 2, 1.0});
       },
       true,
       2,
       {0.0, 1.0}},
      {"an infinite point count is refused",
       4,
       [](CPQDIF_E_Collection* s) {
         AddReal8Vector(s, tagSeriesValues, {1, kInf, 1.0});
       },
       false,
       0,
       {}},
      {"-infinite point counts",
       4,
       [](CPQDIF_E_Collection* s) {
         // Each count saturates to INT32_MIN. Their sum, -2^32, is held in 64 bits and clamped to
         // INT32_MIN when returned as an int.
         AddReal8Vector(s, tagSeriesValues, {2, -kInf, 1.0, -kInf, 1.0});
       },
       false,
       INT32_MIN,
       {}},
      {"2^31 points is refused",
       4,
       [](CPQDIF_E_Collection* s) {
         AddReal8Vector(s, tagSeriesValues, {1, 2147483648.0, 1.0});
       },
       false,
       0,
       {}},
      {"two pairs whose sum passes int32 are refused",
       4,
       [](CPQDIF_E_Collection* s) {
         // Each count fits an int32 but the sum of 4e9 does not; adding in 64 bits lets it be
         // compared with the limit instead of wrapping.
         AddReal8Vector(s, tagSeriesValues, {2, 2e9, 1.0, 2e9, 1.0});
       },
       false,
       0,
       {}},
      {"one point more than the bound is refused",
       4,
       [](CPQDIF_E_Collection* s) {
         // The limit is tested with a strict comparison, so this is the smallest sum that is
         // refused.
         AddReal8Vector(s, tagSeriesValues,
                        {1, double(kMaxExpandedValues) + 1, 1.0});
       },
       false,
       0,
       {}},
  });
}

TEST(SeriesDecoding, LargeIncrementExpansionStillWorks) {
  ObservationTrees t;
  const int kPoints = 3000000;
  AddReal8Vector(OneSeries(t, 4), tagSeriesValues,
                 {2, double(kPoints) - 1, 0.5, 1, 7.0});
  Decoded d = GetData(*t.observation, 0, 0);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.count, kPoints);
  EXPECT_EQ(d.values[1], 0.5);
  // Exact equality holds because 0.5 and its multiples up to this size are exact in binary, so
  // repeated addition loses nothing.
  EXPECT_EQ(d.values[kPoints - 2], 0.5 * (kPoints - 2));
  // The one point of the second pair still follows from the first pair's 0.5; the increment 7.0
  // would show only in an entry after it.
  EXPECT_EQ(d.values[kPoints - 1], 0.5 * (kPoints - 1));
}

// Long series are converted and mapped in runs; every entry still gets
// scale times its value plus offset, runs and their ends alike.
TEST(SeriesDecoding, LongSeriesMapEveryEntryAlike) {
  // The lengths sit around both run sizes, 8 for mapping and 512 for converting. 1300 makes two
  // full runs of 512 and one of 276, which ends with 4 entries mapped singly.
  for (int n : {1, 7, 8, 511, 512, 513, 1300}) {
    ObservationTrees t;
    CPQDIF_E_Collection* s = OneSeries(t, 3);
    AddReal8(s, tagSeriesScale, 0.1);
    AddReal8(s, tagSeriesOffset, -3.3);
    std::vector<int16_t> stored;
    // The largest value, 1299 * 37 - 20000 = 28063, still fits an int16_t.
    for (int k = 0; k < n; ++k) stored.push_back(int16_t(k * 37 - 20000));
    AddInt2Vector(s, tagSeriesValues, stored);
    Decoded d = GetData(*t.observation, 0, 0);
    ASSERT_TRUE(d.ok) << n;
    ASSERT_EQ(d.count, n);
    for (int k = 0; k < n; ++k) {
      const double x = double(stored[size_t(k)]);
      // Neither 0.1 nor -3.3 is exact in binary, so the expectation must take the product first
      // and then the sum, as LinearMap does, to match to the last bit.
      ASSERT_EQ(d.values[size_t(k)], 0.1 * x + -3.3) << n << " at " << k;
    }
  }
}

// A missing scale counts as 1 and a missing offset as 0, as the cases that store just one of them
// show.
TEST(SeriesDecoding, ScaleAndOffsetByPhysicalType) {
  RunCases({
      {"REAL4 scale 2.5",
       3,
       [](CPQDIF_E_Collection* s) {
         AddReal4(s, tagSeriesScale, 2.5f);
         AddInt2Vector(s, tagSeriesValues, {2, 4});
       },
       true,
       2,
       {5.0, 10.0}},
      {"INTEGER4 scale and offset",
       3,
       [](CPQDIF_E_Collection* s) {
         AddInt4(s, tagSeriesScale, -3);
         AddInt4(s, tagSeriesOffset, 1);
         AddInt2Vector(s, tagSeriesValues, {2, 4});
       },
       true,
       2,
       {-5.0, -11.0}},
      {"UNS_INTEGER4 scale 4 converts",
       3,
       [](CPQDIF_E_Collection* s) {
         AddUns4(s, tagSeriesScale, 4);
         AddReal8(s, tagSeriesOffset, 7.5);
         AddInt2Vector(s, tagSeriesValues, {2, 4});
       },
       true,
       2,
       {15.5, 23.5}},
      {"UNS_INTEGER4 scale 1 and offset 5",
       3,
       [](CPQDIF_E_Collection* s) {
         AddUns4(s, tagSeriesScale, 1);
         AddUns4(s, tagSeriesOffset, 5);
         AddInt2Vector(s, tagSeriesValues, {100, -200});
       },
       true,
       2,
       {105.0, -195.0}},
      {"timestamps as fractional days, then scaled",
       3,
       [](CPQDIF_E_Collection* s) {
         AddReal8(s, tagSeriesScale, 2.0);
         std::vector<uint8_t> bytes(24);
         // Half a day is 43200 s, so this is 2.5 days and 5.0 after scaling; the next, 10 days and
         // 21600 s, is 10.25 and gives 20.5.
         EncodeTimestamp(&bytes[0], TIMESTAMPPQDIF{2, 43200.0});
         EncodeTimestamp(&bytes[12], TIMESTAMPPQDIF{10, 21600.0});
         AddVector(s, tagSeriesValues, ID_PHYS_TYPE_TIMESTAMPPQDIF, 2, bytes);
       },
       true,
       2,
       {5.0, 20.5}},
      {"GUID values are 0.0 plus the offset",
       3,
       [](CPQDIF_E_Collection* s) {
         AddReal8(s, tagSeriesOffset, 4.0);
         AddVector(s, tagSeriesValues, ID_PHYS_TYPE_GUID, 2,
                   std::vector<uint8_t>(32, 0xAB));
       },
       true,
       2,
       {4.0, 4.0}},
      {"the last values vector counts",
       1,
       [](CPQDIF_E_Collection* s) {
         // When the tag occurs twice, the later vector replaces this one instead of being appended
         // to it.
         AddInt2Vector(s, tagSeriesValues, {1});
         AddInt2Vector(s, tagSeriesValues, {2, 3});
       },
       true,
       2,
       {2.0, 3.0}},
  });
}

// A scale of each physical type, stored as the bytes of its value 2 (the
// low byte 2, the rest 0) after a REAL8 scale of 3: numeric types replace
// the 3 by 2, any other type counts as no scale and the 3 stays.
TEST(SeriesDecoding, ScaleOfEveryNumericTypeConvertsAndOthersAreAbsent) {
  struct TypeCase {
    int type;
    double factor;
  };
  const TypeCase kCases[] = {
      {ID_PHYS_TYPE_BOOLEAN1, 2.0},
      {ID_PHYS_TYPE_BOOLEAN2, 2.0},
      {ID_PHYS_TYPE_BOOLEAN4, 2.0},
      {ID_PHYS_TYPE_INTEGER1, 2.0},
      {ID_PHYS_TYPE_INTEGER2, 2.0},
      {ID_PHYS_TYPE_INTEGER4, 2.0},
      {ID_PHYS_TYPE_UNS_INTEGER1, 2.0},
      {ID_PHYS_TYPE_UNS_INTEGER2, 2.0},
      {ID_PHYS_TYPE_UNS_INTEGER4, 2.0},
      {ID_PHYS_TYPE_CHAR1, 3.0},
      {ID_PHYS_TYPE_CHAR2, 3.0},
      {ID_PHYS_TYPE_COMPLEX8, 3.0},
      {ID_PHYS_TYPE_COMPLEX16, 3.0},
      {ID_PHYS_TYPE_TIMESTAMPPQDIF, 3.0},
      {ID_PHYS_TYPE_GUID, 3.0},
      {0, 3.0},
      {99, 3.0},
  };
  for (const TypeCase& c : kCases) {
    ObservationTrees t;
    CPQDIF_E_Collection* s = OneSeries(t, 3);
    // Stored first so that the outcomes differ: a converted type gives 2, an ignored one leaves 3,
    // and a type wrongly read as zero would give 0.
    AddReal8(s, tagSeriesScale, 3.0);
    // Sixteen bytes cover the widest types in the table, such as GUID and COMPLEX16.
    uint8_t two[16] = {2};
    AddScalar(s, tagSeriesScale, c.type, two);
    AddInt2Vector(s, tagSeriesValues, {10, -1});
    const Decoded d = GetData(*t.observation, 0, 0);
    ASSERT_TRUE(d.ok) << c.type;
    EXPECT_EQ(d.values, (std::vector<double>{10 * c.factor, -c.factor}))
        << c.type;
  }
  // The reals: a REAL4 offset of 0.25 and a REAL8 scale after an INTEGER4.
  ObservationTrees t;
  CPQDIF_E_Collection* s = OneSeries(t, 3);
  AddInt4(s, tagSeriesScale, 7);
  AddReal8(s, tagSeriesScale, 0.5);
  AddReal4(s, tagSeriesOffset, 0.25f);
  AddInt2Vector(s, tagSeriesValues, {4});
  // The later scale 0.5 replaces 7, giving 0.5 * 4 + 0.25 = 2.25.
  EXPECT_EQ(GetData(*t.observation, 0, 0).values, std::vector<double>{2.25});
}

// An absent phase still leaves the channel fully described; a phase stored with the wrong type
// does not, as the first case of NeedsACompleteDescription shows.
TEST(SeriesDecoding, ChannelWithoutPhaseDecodes) {
  ObservationTrees t;
  AddSeriesDefn(AddChannelDefn(t.ds(), "Temperature", -1));
  AddInt2Vector(AddSeriesInstance(AddChannelInstance(t.obs(), 0)),
                tagSeriesValues, {21, 22});
  const Decoded d = GetData(*t.observation, 0, 0);
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(d.values, (std::vector<double>{21.0, 22.0}));
}

// Each case fails before DecodeSeriesValues is reached, so the count is never assigned and must
// still hold kUntouched.
TEST(SeriesDecoding, NeedsACompleteDescription) {
  struct Failure {
    const char* what;
    void (*build)(ObservationTrees&);
    int channel, series;
  };
  const Failure kCases[] = {
      {"definition with a phase of another type",
       [](ObservationTrees& t) {
         CPQDIF_E_Collection* defn = AddChannelDefn(t.ds(), "Va", -1);
         AddInt4(defn, tagPhaseID, 1);
         AddSeriesDefn(defn);
         AddInt2Vector(AddSeriesInstance(AddChannelInstance(t.obs(), 0)),
                       tagSeriesValues, {1});
       },
       0, 0},
      {"series instance without series definition",
       [](ObservationTrees& t) {
         AddSeriesDefn(AddChannelDefn(t.ds(), "Va"));
         CPQDIF_E_Collection* channel = AddChannelInstance(t.obs(), 0);
         AddInt2Vector(AddSeriesInstance(channel), tagSeriesValues, {1});
         // A second instance with just one series definition: series 1 has values but no storage
         // method to decode them by.
         AddInt2Vector(AddSeriesInstance(channel), tagSeriesValues, {1});
       },
       0, 1},
      {"definition index 2^32 - 1",
       [](ObservationTrees& t) {
         AddSeriesDefn(AddChannelDefn(t.ds(), "Va"));
         // Taken as an int this index would be -1, and a negative definition index leaves the
         // channel undescribed.
         AddInt2Vector(
             AddSeriesInstance(AddChannelInstance(t.obs(), 0xFFFFFFFFu)),
             tagSeriesValues, {1});
       },
       0, 0},
      {"empty series instance",
       [](ObservationTrees& t) {
         AddSeriesDefn(AddChannelDefn(t.ds(), "Va"));
         AddSeriesInstance(AddChannelInstance(t.obs(), 0));
       },
       0, 0},
      {"instance with neither values nor both shares",
       [](ObservationTrees& t) {
         AddReal8(OneSeries(t, 1), tagSeriesScale, 2.0);
       },
       0, 0},
      {"negative channel",
       [](ObservationTrees& t) {
         // The stored series would decode at 0, 0, so the failure comes from the requested index
         // alone.
         AddInt2Vector(OneSeries(t, 1), tagSeriesValues, {1});
       },
       -1, 0},
      {"negative series",
       [](ObservationTrees& t) {
         AddInt2Vector(OneSeries(t, 1), tagSeriesValues, {1});
       },
       0, -1},
  };
  for (const Failure& c : kCases) {
    ObservationTrees t;
    c.build(t);
    Decoded d = GetData(*t.observation, c.channel, c.series);
    EXPECT_FALSE(d.ok) << c.what;
    EXPECT_EQ(d.count, kUntouched) << c.what;
  }
}

TEST(SeriesDecoding, FailsWithoutDataSource) {
  ObservationTrees t(/*withDataSource=*/false);
  AddInt2Vector(OneSeries(t, 1), tagSeriesValues, {1});
  EXPECT_FALSE(GetData(*t.observation, 0, 0).ok);
}

TEST(CountSeriesValues, CountsByStorageMethod) {
  auto record = NewRecordWithRoot(4);
  CPQDIF_E_Vector* values =
      AddReal8Vector(record->GetRoot(), tagSeriesValues, {9, 3, 0.5, 2.5, 1});
  EXPECT_EQ(CountSeriesValues(1, values), 5);
  // The values bit makes this the number of stored elements, not the sum of point counts, though
  // both happen to be 5 here.
  EXPECT_EQ(CountSeriesValues(5, values), 5);
  // Position 0 is not consulted: 3 + 2 + (position 5 is past the end).
  EXPECT_EQ(CountSeriesValues(4, values), 5);
  EXPECT_EQ(CountSeriesValues(2, values), 0);
  EXPECT_EQ(CountSeriesValues(1, nullptr), 0);
}

// What decoding found of the channels belongs to the trees it was found
// in: a new observation tree or data source tree is read afresh.
TEST(SeriesDecoding, NewTreesAreReadAfresh) {
  ObservationTrees t;
  PlainWithScale(OneSeries(t, 1));
  EXPECT_EQ(GetData(*t.observation, 0, 0).values,
            (std::vector<double>{100.0, -200.0}));

  auto* source = new CPQDIF_E_Collection;
  source->SetTag(t.ds()->GetTag());
  // Storage method 3 replaces 1, so a remembered method would show up as the old, unscaled
  // numbers.
  AddSeriesDefn(AddChannelDefn(source, "Va"), 3);
  // FactsOf notices a new tree by its root pointer. The new root is allocated while the old one is
  // still in place, so the two addresses differ.
  t.dataSourceRecord->SetRoot(source);
  EXPECT_EQ(GetData(*t.observation, 0, 0).values,
            (std::vector<double>{51.0, -99.0}));

  auto* root = new CPQDIF_E_Collection;
  root->SetTag(t.obs()->GetTag());
  AddInt2Vector(AddSeriesInstance(AddChannelInstance(root, 0)), tagSeriesValues,
                {7});
  // Definition 5 does not exist in the data source, so channel 1 has an instance but no
  // description and must fail.
  AddChannelInstance(root, 5);
  t.observation->SetRoot(root);
  // The method is still 3 from the new data source, but this series stores no scale or offset, so
  // 7 stays 7.
  EXPECT_EQ(GetData(*t.observation, 0, 0).values, (std::vector<double>{7.0}));
  EXPECT_FALSE(GetData(*t.observation, 1, 0).ok);
}

}  // namespace
}  // namespace corvalt
