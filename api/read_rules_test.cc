// Data that the read rules keep, shown through the exported functions on
// files written by the test file builder: scale and offset of any numeric
// type, channels without a phase, wide-character names, the physical type
// and scale that series_info_ex reports, and the share index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/corvalt.h"
#include "tags/tag_ids.h"
#include "testing/observation_files.h"

namespace corvalt {
namespace {

using namespace observation_test_files;

// Container, data source and observation (record 2), no monitor settings.
class KeptData {
 public:
  // Opens the file and requests its observation in one step. If either fails, obs_ stays null, so
  // a test needs to check only ok() before it reads.
  KeptData(const tf::DataSource& source, const tf::Observation& observation)
      : file_(LayoutOf({tf::DataSourceRecord(source),
                        tf::ObservationRecord(observation)})) {
    if (file_.ok()) obs_ = pqdif_request_observation(file_.h(), 2);
  }
  // Runs before file_ is destroyed, so the handle is still there to take the release.
  ~KeptData() {
    if (obs_ != nullptr) pqdif_release_observation(file_.h(), obs_);
  }
  bool ok() const { return obs_ != nullptr; }

  // A failed read comes back as an empty vector, which a comparison with expected values then
  // reports.
  std::vector<double> Values(int channel, int series) const {
    return SeriesValues(file_.h(), obs_, channel, series);
  }
  struct SeriesReport {
    int status = 0;
    int physicalType = 0;
    double scale = 0.0;
    double offset = 0.0;
  };
  // The units and both texts are not kept, so one buffer serves for the two. A failed call shows
  // as a status other than 1, and the tests check that beside the numbers.
  SeriesReport Series(int channel, int series) const {
    SeriesReport r;
    int units = 0;
    char text[64];
    r.status = pqdif_observation_series_info_ex(
        file_.h(), obs_, channel, series, &units, text, sizeof text, text,
        sizeof text, &r.physicalType, &r.scale, &r.offset);
    return r;
  }
  struct ChannelReport {
    int status = 0;
    std::string name;
    int phase = -1;
  };
  // The name starts empty and the phase at -1, so a call that writes nothing does not pass for a
  // channel that was read.
  ChannelReport Channel(int channel) const {
    ChannelReport r;
    char name[64] = "";
    char type[64];
    int series = 0, measured = 0;
    r.status = pqdif_observation_channel_info_ex(file_.h(), obs_, channel, name,
                                                 sizeof name, &series, &r.phase,
                                                 type, sizeof type, &measured);
    r.name = name;
    return r;
  }

 private:
  // Declared before obs_ because it owns the handle that obs_ was requested from.
  OpenedFile file_;
  pqdif_observation obs_ = nullptr;
};

// One channel definition of one series with the storage method, and one
// channel instance holding the series instance.
tf::DataSource OneChannel(uint32_t method) {
  // There is a single definition however many channels the observation has. Holding leaves the
  // definition index of its instances at the builder's default.
  tf::SeriesDefn series;
  series.storageMethod = method;
  tf::ChannelDefn channel;
  channel.series = {series};
  tf::DataSource source;
  source.channels = {channel};
  return source;
}
// Each series gets a channel of its own, so the series at position k of the argument is read as
// channel k, series 0.
tf::Observation Holding(std::vector<tf::SeriesInstance> series) {
  tf::Observation observation;
  for (tf::SeriesInstance& s : series) {
    tf::ChannelInstance channel;
    channel.series = {std::move(s)};
    observation.channels.push_back(std::move(channel));
  }
  return observation;
}

TEST(ReadRules, ScaleAndOffsetOfAnyNumericTypeAreAppliedAndReported) {
  struct Case {
    const char* what;
    tf::Value scale, offset;
    std::vector<double> values;
    double reportedScale, reportedOffset;
  };
  // The stored values are 100 and -200, and each expected value is stored * scale + offset. In the
  // third case that is 100 * -2 + 7 = -193 and -200 * -2 + 7 = 407. In the last one the offset
  // does not count, which leaves 100 * 3 = 300 and -200 * 3 = -600.
  const Case kCases[] = {
      {"UNS_INTEGER4 scale 1, offset 5",
       tf::Uns4(1),
       tf::Uns4(5),
       {105.0, -195.0},
       1.0,
       5.0},
      {"REAL4 scale, INTEGER4 offset",
       tf::Real4(0.5f),
       tf::Int4(-1),
       {49.0, -101.0},
       0.5,
       -1.0},
      {"INTEGER2 scale, UNS_INTEGER2 offset",
       tf::Int2(-2),
       tf::Uns2(7),
       {-193.0, 407.0},
       -2.0,
       7.0},
      // A timestamp counts as no offset, so the default 0.0 stays.
      {"REAL8 scale, timestamp offset",
       tf::Real8(3.0),
       tf::Time(1, 0.0),
       {300.0, -600.0},
       3.0,
       0.0},
  };
  for (const Case& c : kCases) {
    tf::SeriesInstance series;
    series.values = tf::Array(ID_PHYS_TYPE_INTEGER2, {100, -200});
    series.scale = c.scale;
    series.offset = c.offset;
    // The two method constants are flags joined in one word: the series holds values, and they are
    // scaled.
    KeptData f(OneChannel(ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED),
               Holding({series}));
    ASSERT_TRUE(f.ok()) << c.what;
    EXPECT_EQ(f.Values(0, 0), c.values) << c.what;
    const KeptData::SeriesReport r = f.Series(0, 0);
    // Stops here on failure, since the reported numbers mean nothing when the call did not
    // succeed.
    ASSERT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.scale, c.reportedScale) << c.what;
    EXPECT_EQ(r.offset, c.reportedOffset) << c.what;
    // The type is that of the stored array, whatever types the scale and offset have and although
    // the values are handed out as doubles.
    EXPECT_EQ(r.physicalType, ID_PHYS_TYPE_INTEGER2) << c.what;
  }
}

TEST(ReadRules, ChannelWithoutPhaseKeepsItsNameAndValues) {
  tf::DataSource source = OneChannel(ID_SERIES_METHOD_VALUES);
  source.channels[0].name = "Oil temperature";
  // Leaves the phase out of the definition. The call must still succeed and report ID_PHASE_NONE,
  // so a missing phase does not cost the channel its name or its values.
  source.channels[0].phaseId.reset();
  tf::SeriesInstance series;
  series.values = tf::Array(ID_PHYS_TYPE_REAL4, {61.5, 62.0});
  KeptData f(source, Holding({series}));
  ASSERT_TRUE(f.ok());
  const KeptData::ChannelReport channel = f.Channel(0);
  EXPECT_EQ(channel.status, 1);
  EXPECT_EQ(channel.name, "Oil temperature");
  EXPECT_EQ(channel.phase, ID_PHASE_NONE);
  EXPECT_EQ(f.Values(0, 0), (std::vector<double>{61.5, 62.0}));
}

TEST(ReadRules, WideCharacterNamesComeOutAsUtf8) {
  struct Case {
    std::vector<uint8_t> stored;  // UTF-16LE units
    std::string name;
  };
  // Each stored name ends with a zero unit that is not part of the expected text. The unpaired
  // surrogate comes out as the replacement character U+FFFD and the x after it is kept, so one bad
  // unit does not cut the name short.
  const Case kCases[] = {
      {{'V', 0, 'a', 0, 0, 0}, "Va"},
      // "Température" with U+00E9.
      {{'T', 0, 'e', 0, 'm', 0, 'p', 0, 0xE9, 0, 0, 0}, "Temp\xC3\xA9"},
      // An ohm sign, then a high surrogate without its low half.
      {{0x26, 0x21, 0x00, 0xD8, 'x', 0, 0, 0}, "\xE2\x84\xA6\xEF\xBF\xBDx"},
  };
  for (const Case& c : kCases) {
    tf::DataSource source = OneChannel(ID_SERIES_METHOD_VALUES);
    // The builder's own name is taken out first, so that the wide-character vector added below is
    // the only tagChannelName in the definition.
    source.channels[0].name.reset();
    source.channels[0].extra = {
        tf::Vector(tagChannelName, tf::Raw(ID_PHYS_TYPE_CHAR2, c.stored))};
    tf::SeriesInstance series;
    series.values = tf::Array(ID_PHYS_TYPE_REAL8, {1.0});
    KeptData f(source, Holding({series}));
    ASSERT_TRUE(f.ok()) << c.name;
    EXPECT_EQ(f.Channel(0).name, c.name);
  }
}

// Channel 0 holds INTEGER2 values with a REAL4 scale; channel 1 shares
// them; channel 2 holds only a scale.
TEST(ReadRules, ReportedPhysicalTypeIsThatOfTheValuesDecodingTakes) {
  // The method names values only, without the scaled flag, and still the scales stored in the
  // instances are expected in the report.
  tf::DataSource source = OneChannel(ID_SERIES_METHOD_VALUES);
  tf::SeriesInstance own;
  own.values = tf::Array(ID_PHYS_TYPE_INTEGER2, {1, 2});
  own.scale = tf::Real4(0.25f);
  tf::SeriesInstance sharing;
  // This instance has no values of its own and points to channel 0, series 0, so the type and the
  // scale reported for it are those of the first series.
  sharing.shareChannelIdx = tf::Uns4(0);
  sharing.shareSeriesIdx = tf::Uns4(0);
  tf::SeriesInstance scaleOnly;
  scaleOnly.scale = tf::Real8(2.0);
  tf::Observation observation = Holding({own, sharing, scaleOnly});
  KeptData f(source, observation);
  ASSERT_TRUE(f.ok());
  // The rows give status, physical type, scale and offset. The third channel has a scale but no
  // values: the call succeeds, the type is -1 and the scale is still reported. No offset is stored
  // anywhere, so each row expects 0.
  const KeptData::SeriesReport kExpected[] = {
      {1, ID_PHYS_TYPE_INTEGER2, 0.25, 0.0},
      {1, ID_PHYS_TYPE_INTEGER2, 0.25, 0.0},
      {1, -1, 2.0, 0.0},
  };
  for (int channel = 0; channel < 3; ++channel) {
    const KeptData::SeriesReport r = f.Series(channel, 0);
    EXPECT_EQ(r.status, kExpected[channel].status) << channel;
    EXPECT_EQ(r.physicalType, kExpected[channel].physicalType) << channel;
    EXPECT_EQ(r.scale, kExpected[channel].scale) << channel;
    EXPECT_EQ(r.offset, kExpected[channel].offset) << channel;
  }
  EXPECT_EQ(f.Values(1, 0), f.Values(0, 0));
}

TEST(ReadRules, ShareIndexIsSetOnlyByAnUnsInteger4Scalar) {
  tf::SeriesInstance first;
  first.values = tf::Array(ID_PHYS_TYPE_REAL8, {1.0});
  tf::SeriesInstance second;
  second.values = tf::Array(ID_PHYS_TYPE_REAL8, {2.0});
  tf::SeriesInstance sharing;
  // Points to channel 1, whose only value is 2.0, while channel 0 holds 1.0. The result therefore
  // tells which index was followed.
  sharing.shareChannelIdx = tf::Uns4(1);
  sharing.shareSeriesIdx = tf::Uns4(0);
  // A second channel index of another type, after the first.
  sharing.extra = {tf::Scalar(tagSeriesShareChannelIdx, tf::Int4(0))};
  KeptData f(OneChannel(ID_SERIES_METHOD_VALUES),
             Holding({first, second, sharing}));
  ASSERT_TRUE(f.ok());
  // Had the later INTEGER4 index of 0 replaced the first one, the value would be 1.0 from channel
  // 0.
  EXPECT_EQ(f.Values(2, 0), (std::vector<double>{2.0}));
}

}  // namespace
}  // namespace corvalt
