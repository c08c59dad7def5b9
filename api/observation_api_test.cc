// The exported observation functions on files written by the test file
// builder: requesting observations, every query and the series values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "storage/record_header.h"
#include "tags/guid.h"
#include "tags/tag_ids.h"
#include "testing/observation_files.h"

namespace corvalt {
namespace {

using namespace observation_test_files;

TEST(ObservationApi, RequestOutsideTheRecordsOrOfAnotherKindGivesNull) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  // The container counts as record 0, so the four records have indexes 0 to 3. Index 4 is
  // therefore the first one past the end, and 3 is the only observation.
  ASSERT_EQ(pqdif_record_count(f.h()), 4);
  EXPECT_EQ(pqdif_request_observation(f.h(), 4), nullptr);
  EXPECT_EQ(pqdif_request_observation(f.h(), -1), nullptr);
  for (int index : {0, 1, 2}) {  // container, data source, settings
    EXPECT_EQ(pqdif_request_observation(f.h(), index), nullptr) << index;
  }
  // Index 3 is good on an open file, so the null handle alone is what makes this request fail.
  EXPECT_EQ(pqdif_request_observation(nullptr, 3), nullptr);
}

TEST(ObservationApi, FullOrderLinksDataSourceAndSettings) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  char name[32] = "";
  int series = -1;
  ASSERT_EQ(
      pqdif_observation_channel_info(f.h(), obs, 0, name, sizeof name, &series),
      1);
  EXPECT_STREQ(name, "Va");
  EXPECT_EQ(series, 2);
  // The transducer ratio 120 / 14400 scales both series of definition 0.
  const double ratio = 120.0 / 14400.0;
  // The ratio is 1/120, so the stored 100 and -200 become about 0.833 and -1.667.
  EXPECT_EQ(SeriesValues(f.h(), obs, 0, 0),
            (std::vector<double>{ratio * 100.0, ratio * -200.0}));
  // Series 1 also has scale 2 and offset 1. The ratio multiplies the scale but not the offset: 240
  // / 14400 is 1/60, so 100 becomes about 1.667 + 1 = 2.667. The vectors are compared exactly, so
  // another order of the multiplications could round differently and fail.
  const double factor = 120.0 * 2.0 / 14400.0;
  EXPECT_EQ(SeriesValues(f.h(), obs, 0, 1),
            (std::vector<double>{factor * 100.0 + 1.0, factor * -200.0 + 1.0}));
  // Channel 1 comes out as 1.5, with no ratio applied: the calibration reaches definition 0 only.
  EXPECT_EQ(SeriesValues(f.h(), obs, 1, 0), (std::vector<double>{1.5}));
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, SettingsBeforeDataSourceAreNotLinked) {
  // The settings are record 1, the data source record 2 and the observation record 3. Settings
  // count only when they lie between the source and the observation, so these are left out.
  OpenedFile f(LayoutOf({CalibratedSettings(), StandardDataSource(),
                         tf::ObservationRecord(StandardObservationFields())}));
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  EXPECT_EQ(SeriesValues(f.h(), obs, 0, 0),
            (std::vector<double>{100.0, -200.0}));
  // Without the ratio only the series' own scale and offset apply: 100 * 2 + 1 = 201 and -200 * 2
  // + 1 = -399.
  EXPECT_EQ(SeriesValues(f.h(), obs, 0, 1),
            (std::vector<double>{201.0, -399.0}));
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, NearestDataSourceIsLinked) {
  tf::DataSource older;
  tf::ChannelDefn other;
  other.name = "older";
  other.series.push_back(tf::SeriesDefn{});
  older.channels = {other};
  // The source with channel "older" is record 1 and the standard one record 2. Reading "Va" as the
  // name of channel 0 shows that the search goes backwards from the observation and stops at the
  // first source it meets.
  OpenedFile f(LayoutOf({tf::DataSourceRecord(older), StandardDataSource(),
                         tf::ObservationRecord(StandardObservationFields())}));
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  char name[32] = "";
  ASSERT_EQ(
      pqdif_observation_channel_info(f.h(), obs, 0, name, sizeof name, nullptr),
      1);
  EXPECT_STREQ(name, "Va");
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

// A data source of one channel, named, with one series.
tf::Record NamedSource(const std::string& name) {
  tf::ChannelDefn defn;
  defn.name = name;
  defn.series.push_back(tf::SeriesDefn{});
  tf::DataSource source;
  source.channels = {defn};
  return tf::DataSourceRecord(source);
}

// An observation whose one series holds 100 and -200.
tf::Record PlainObservation() {
  tf::SeriesInstance series;
  // No scale or offset is set here, so the values decode to exactly 100 and -200 unless a
  // transducer ratio is applied. ContextOf depends on that.
  series.values = tf::Array(ID_PHYS_TYPE_INTEGER2, {100, -200});
  tf::ChannelInstance channel;
  channel.series = {series};
  tf::Observation o;
  o.channels = {channel};
  return tf::ObservationRecord(o);
}

// The name of the observation's channel 0 (its data source) and whether
// the transducer ratio 120 / 14400 reached its values (its settings).
struct Context {
  std::string source;
  bool ratio = false;
};

// Reads the linked records from the outside, through a channel name and two values. A failed
// request gives the same result as an observation with no source and no ratio, so expect a
// non-empty source where the request itself matters.
Context ContextOf(pqdif_handle h, int index) {
  Context c;
  pqdif_observation obs = pqdif_request_observation(h, index);
  if (obs == nullptr) return c;
  char name[32] = "";
  // Without a data source the channel query returns 0 and source stays empty.
  if (pqdif_observation_channel_info(h, obs, 0, name, sizeof name, nullptr)) {
    c.source = name;
  }
  const double r = 120.0 / 14400.0;
  // An empty vector from a failed read also compares unequal, so false means that the ratio was
  // not seen, not that the plain values were.
  c.ratio =
      SeriesValues(h, obs, 0, 0) == std::vector<double>{r * 100, r * -200};
  // Released each time, so the next call for the same index makes a new request and links its
  // records again.
  pqdif_release_observation(h, obs);
  return c;
}

// Each observation links the nearest data source before it and the
// nearest monitor settings between that source and itself, in whatever
// order the observations are asked for.
TEST(ObservationApi, EachObservationLinksItsOwnContext) {
  const tf::Record obs = PlainObservation();
  // After the container the records are source A at 1, observation 2, settings 3, observation 4,
  // source B at 5, observation 6, settings 7 and observation 8.
  OpenedFile f(LayoutOf({NamedSource("A"), obs, CalibratedSettings(), obs,
                         NamedSource("B"), obs, CalibratedSettings(), obs}));
  ASSERT_TRUE(f.ok());
  struct Case {
    int index;
    const char* source;
    bool ratio;
  };
  // Observation 6 is the telling case: settings 3 come before it, but source B at 5 lies between,
  // so they must not be used. The order 8, 2, 6, 4 jumps back and forth, so a result that leaned
  // on the previous request would show.
  const Case kCases[] = {
      {8, "B", true}, {2, "A", false}, {6, "B", false}, {4, "A", true}};
  // The second round asks again on the same handle, so whatever the first round left behind must
  // not change the answers.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : kCases) {
      const Context got = ContextOf(f.h(), c.index);
      EXPECT_EQ(got.source, c.source) << c.index;
      EXPECT_EQ(got.ratio, c.ratio) << c.index;
    }
  }
}

// A second file on the same handle, with as many records as the first
// but its kinds elsewhere, is searched as itself.
TEST(ObservationApi, ReopenedHandleLinksTheNewFilesRecords) {
  const tf::Record obs = PlainObservation();
  tf::TempFile first("context-first.pqd");
  tf::TempFile second("context-second.pqd");
  // The first file has its source at 1, settings at 2 and observations at 3 and 4. The second has
  // settings at 1, an observation at 2, its source at 3 and an observation at 4.
  ASSERT_TRUE(tf::WriteFile(
      LayoutOf({NamedSource("A"), CalibratedSettings(), obs, obs}),
      first.path()));
  ASSERT_TRUE(tf::WriteFile(
      LayoutOf({CalibratedSettings(), obs, NamedSource("B"), obs}),
      second.path()));
  pqdif_handle h = pqdif_create();
  ASSERT_EQ(pqdif_open(h, first.path().c_str()), 1);
  EXPECT_EQ(ContextOf(h, 4).source, "A");
  EXPECT_TRUE(ContextOf(h, 4).ratio);
  ASSERT_EQ(pqdif_close(h), 1);
  ASSERT_EQ(pqdif_open(h, second.path().c_str()), 1);
  // The record counts are equal, so the count cannot reveal that the file has changed. If kinds
  // remembered from the first file were still used, the expectations below would fail.
  ASSERT_EQ(pqdif_record_count(h), 5);
  EXPECT_EQ(ContextOf(h, 4).source, "B");
  // Source B at 3 directly precedes observation 4, and the only settings are at 1, before that
  // source.
  EXPECT_FALSE(ContextOf(h, 4).ratio);
  EXPECT_EQ(ContextOf(h, 2).source, "");  // no data source before it
  pqdif_destroy(h);
}

// Monitor settings whose body cannot be read leave the way to older ones
// before the data source is reached.
TEST(ObservationApi, UnreadableNearerSettingsGiveWayToOlderOnes) {
  tf::MonitorSettings plain;
  // Source A is record 1, the calibrated settings 2, the plain settings 3 and the observation 4.
  // Only record 2 carries the ratio, so seeing it in the values proves that record 3 was passed
  // over.
  tf::BuiltFile built = tf::Build(
      LayoutOf({NamedSource("A"), CalibratedSettings(),
                tf::MonitorSettingsRecord(plain), PlainObservation()}));
  ASSERT_TRUE(built.ok);
  // A header size that puts the body past any position: no seek there.
  tf::SetHeaderField(built, 3, kHeaderHeaderSizeOffset, 0x7FFFFFF0u);
  tf::TempFile file("context-unreadable.pqd");
  ASSERT_TRUE(tf::WriteBytes(file.path(), built.bytes));
  pqdif_handle h = pqdif_create();
  ASSERT_EQ(pqdif_open(h, file.path().c_str()), 1);
  const Context c = ContextOf(h, 4);
  EXPECT_EQ(c.source, "A");
  EXPECT_TRUE(c.ratio);
  pqdif_destroy(h);
}

TEST(ObservationApi, WithoutDataSourceOnlyObservationQueriesWork) {
  OpenedFile f(LayoutOf({tf::ObservationRecord(StandardObservationFields())}));
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 1);
  ASSERT_NE(obs, nullptr);
  pqdif_handle h = f.h();
  int channels = 0;
  // The channel count comes from the observation's own instances, so it is 2 although no
  // definitions exist.
  EXPECT_EQ(pqdif_observation_info(h, obs, nullptr, nullptr, 0, &channels), 1);
  EXPECT_EQ(channels, 2);
  char text[64];
  int n = 0;
  double x = 0.0;
  // Names, units and types come from the channel definitions in a data source, so the next four
  // queries must fail. The series values fail as well, which the helper shows as an empty vector.
  EXPECT_EQ(pqdif_observation_channel_info(h, obs, 0, text, 64, &n), 0);
  EXPECT_EQ(pqdif_observation_channel_info_ex(h, obs, 0, text, 64, &n, &n, text,
                                              64, &n),
            0);
  EXPECT_EQ(pqdif_observation_series_info(h, obs, 0, 0, &n, text, 64, text, 64),
            0);
  EXPECT_EQ(pqdif_observation_series_info_ex(h, obs, 0, 0, &n, text, 64, text,
                                             64, &n, &x, &x),
            0);
  EXPECT_TRUE(SeriesValues(h, obs, 0, 0).empty());
  // Frequency and group live in the observation itself.
  EXPECT_EQ(pqdif_observation_channel_freq(h, obs, 0, &x), 1);
  EXPECT_EQ(x, 60.0);
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, ObservationInfoReportsFractionalDaysAndName) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  double start = -1.0;
  // Six bytes leave room for five characters and the terminator, which is what cuts the name to
  // "Sag o".
  char name[6];
  int channels = -1;
  ASSERT_EQ(
      pqdif_observation_info(f.h(), obs, &start, name, sizeof name, &channels),
      1);
  // The fraction is the time of day: 2.25 is six hours into day 2, and the trigger time of 3.5
  // below is noon of day 3.
  EXPECT_EQ(start, 2.25);
  EXPECT_STREQ(name, "Sag o");  // cut to size - 1 characters
  EXPECT_EQ(channels, 2);

  int method = -1;
  double triggered = -1.0;
  ASSERT_EQ(pqdif_observation_trigger_info(f.h(), obs, &method, &triggered), 1);
  EXPECT_EQ(method, ID_TRIGGER_METH_CHANNEL);
  EXPECT_EQ(triggered, 3.5);
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, ObservationInfoWithoutStartTimeIsZero) {
  tf::Observation o = StandardObservationFields();
  // Both times are removed but the trigger method stays, so the trigger query below can fail only
  // for want of its time.
  o.startTime.reset();
  o.triggerTime.reset();
  OpenedFile f(LayoutOf({StandardDataSource(), tf::ObservationRecord(o)}));
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 2);
  ASSERT_NE(obs, nullptr);
  double start = -1.0;
  EXPECT_EQ(pqdif_observation_info(f.h(), obs, &start, nullptr, 0, nullptr), 1);
  // A missing start time is not an error: the query succeeds and reports 0. The trigger query is
  // stricter and fails as a whole, without handing out the method it could still read.
  EXPECT_EQ(start, 0.0);
  int method = -1;
  EXPECT_EQ(pqdif_observation_trigger_info(f.h(), obs, &method, nullptr), 0);
  EXPECT_EQ(method, -1);  // nothing written on failure
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, ChannelInfoRefusesChannelsOutsideTheInstances) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  // The observation has channels 0 and 1, so these are the nearest indexes outside on either side.
  // The outputs are preset to recognisable values to show that a refused call writes none of them.
  for (int channel : {-1, 2}) {
    char name[8] = "kept";
    int series = 42;
    EXPECT_EQ(pqdif_observation_channel_info(f.h(), obs, channel, name,
                                             sizeof name, &series),
              0);
    EXPECT_STREQ(name, "kept");
    EXPECT_EQ(series, 42);
    double frequency = -1.0;
    int group = 42;
    EXPECT_EQ(pqdif_observation_channel_freq(f.h(), obs, channel, &frequency),
              0);
    EXPECT_EQ(pqdif_observation_channel_group_id(f.h(), obs, channel, &group),
              0);
    EXPECT_EQ(frequency, -1.0);
    EXPECT_EQ(group, 42);
  }
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, ChannelInfoExReportsDefinitionAndGuidText) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  const std::string waveform = FormatGuid(ID_QT_WAVEFORM);
  struct Case {
    int channel;
    int textSize;
    int phase, measured;
    std::string quantityType;
  };
  // A GUID text has 36 characters. Size 37 holds it with the terminator, while size 36 cuts it to
  // 35 characters and still succeeds.
  const Case kCases[] = {
      {0, 37, ID_PHASE_AN, ID_QM_VOLTAGE, waveform},
      {0, 36, ID_PHASE_AN, ID_QM_VOLTAGE, waveform.substr(0, 35)},
      {1, 37, ID_PHASE_BN, 0, waveform},  // both fields absent: defaults
  };
  for (const Case& c : kCases) {
    char name[8] = "";
    char type[40];
    // The array is larger than the size passed and filled with 'x', so the byte at index textSize
    // shows whether the copy went beyond its limit.
    std::memset(type, 'x', sizeof type);
    int series = -1, phase = -1, measured = -1;
    ASSERT_EQ(pqdif_observation_channel_info_ex(f.h(), obs, c.channel, name,
                                                sizeof name, &series, &phase,
                                                type, c.textSize, &measured),
              1);
    EXPECT_EQ(phase, c.phase);
    EXPECT_EQ(measured, c.measured);
    EXPECT_EQ(std::string(type), c.quantityType);
    EXPECT_EQ(type[c.textSize], 'x');  // nothing past the buffer size
  }
  double frequency = 0.0;
  int group = 0;
  EXPECT_EQ(pqdif_observation_channel_freq(f.h(), obs, 0, &frequency), 1);
  EXPECT_EQ(frequency, 60.0);
  EXPECT_EQ(pqdif_observation_channel_group_id(f.h(), obs, 0, &group), 1);
  // The call returns 1 with a group of -1, so a negative group is a valid answer. Failure has to
  // be read from the result, not from the value.
  EXPECT_EQ(group, -1);
  // Channel 1 yields no frequency, and the call fails instead of giving a default as the phase and
  // measured fields do.
  EXPECT_EQ(pqdif_observation_channel_freq(f.h(), obs, 1, &frequency), 0);
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, SeriesInfoReportsDefinitionAsText) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  int units = -1;
  char characteristic[40], valueType[40];
  ASSERT_EQ(pqdif_observation_series_info(f.h(), obs, 0, 0, &units,
                                          characteristic, 40, valueType, 40),
            1);
  EXPECT_EQ(units, ID_QU_VOLTS);
  EXPECT_STREQ(characteristic, "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(std::string(valueType), FormatGuid(ID_SERIES_VALUE_TYPE_VAL));
  // Null units and a null value type buffer of size 0 are skipped, and the characteristic is still
  // written.
  ASSERT_EQ(pqdif_observation_series_info(f.h(), obs, 0, 1, nullptr,
                                          characteristic, 40, nullptr, 0),
            1);
  EXPECT_EQ(std::string(characteristic), FormatGuid(tagName));
  // Channel 0 defines series 0 and 1, so 2 is the first index past the end.
  EXPECT_EQ(pqdif_observation_series_info(f.h(), obs, 0, 2, &units, nullptr, 0,
                                          nullptr, 0),
            0);
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, SeriesInfoExReportsInstanceOrPresets) {
  tf::Observation o = StandardObservationFields();
  // With its series removed, channel 1 is defined in the data source but has no data in the
  // observation. That leads to the third case below.
  o.channels[1].series.clear();  // "Ib" defines a series the file lacks
  OpenedFile f(LayoutOf({StandardDataSource(), tf::ObservationRecord(o)}));
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 2);
  ASSERT_NE(obs, nullptr);
  struct Case {
    int channel, series;
    int type;
    double scale, offset;
  };
  const Case kCases[] = {
      {0, 0, ID_PHYS_TYPE_INTEGER2, 1.0, 0.0},  // no scale and offset
      {0, 1, ID_PHYS_TYPE_INTEGER2, 2.0, 1.0},
      {1, 0, -1, 1.0, 0.0},  // defined but absent from the observation
  };
  for (const Case& c : kCases) {
    int units = 0, type = 99;
    // The presets of 99 differ from the expected types, scales and offsets, so each match shows
    // that the output was really written, including the defaults.
    double scale = 99.0, offset = 99.0;
    ASSERT_EQ(pqdif_observation_series_info_ex(f.h(), obs, c.channel, c.series,
                                               &units, nullptr, 0, nullptr, 0,
                                               &type, &scale, &offset),
              1);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(offset, c.offset);
  }
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, RequiredOutputsAreChecked) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  double* values = nullptr;
  int count = -1;
  EXPECT_EQ(pqdif_observation_channel_freq(f.h(), obs, 0, nullptr), 0);
  EXPECT_EQ(pqdif_observation_channel_group_id(f.h(), obs, 0, nullptr), 0);
  // Here only value_count is missing, and two calls further on only values. In both cases the
  // pointer that was given must keep its old content, so no array is handed out that nobody could
  // use or free.
  EXPECT_EQ(pqdif_observation_series_data(f.h(), obs, 0, 0, &values, nullptr),
            0);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(pqdif_observation_series_data(f.h(), obs, 0, 0, nullptr, &count),
            0);
  EXPECT_EQ(count, -1);
  // The same call with both pointers succeeds, so the refusals above were due to the null pointers
  // and not to the series.
  ASSERT_EQ(pqdif_observation_series_data(f.h(), obs, 0, 0, &values, &count),
            1);
  EXPECT_EQ(count, 2);
  // The array now belongs to the test. The second call shows that freeing null is allowed.
  pqdif_free_double_array(values);
  pqdif_free_double_array(nullptr);
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, SeriesDataFailureWritesNothing) {
  tf::Observation o = StandardObservationFields();
  // Series 0 exists but has an empty array, which counts as a failure and not as a success with
  // count 0.
  o.channels[0].series[0].values = tf::Array(ID_PHYS_TYPE_INTEGER2, {});
  OpenedFile f(LayoutOf({StandardDataSource(), tf::ObservationRecord(o)}));
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 2);
  ASSERT_NE(obs, nullptr);
  double sentinel = 0.0;
  // The pointer holds the address of a local, so an overwrite would show, even one with null. It
  // must not be given to pqdif_free_double_array.
  double* values = &sentinel;
  int count = 77;
  // Series 0 fails on its empty data and series 5 because channel 0 has no such series. Both must
  // leave the pointer and the count alone.
  for (int series : {0, 5}) {
    EXPECT_EQ(
        pqdif_observation_series_data(f.h(), obs, 0, series, &values, &count),
        0);
    EXPECT_EQ(values, &sentinel);
    EXPECT_EQ(count, 77);
  }
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, CompressedFileDecodesTheSameValues) {
  tf::FileLayout layout = StandardLayout();
  // Only the container is replaced; the other records are those of the standard layout. The
  // expected values are therefore the same as for the uncompressed file.
  layout.container = tf::ZlibContainer();
  OpenedFile f(layout);
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  const double factor = 120.0 * 2.0 / 14400.0;
  EXPECT_EQ(SeriesValues(f.h(), obs, 0, 1),
            (std::vector<double>{factor * 100.0 + 1.0, factor * -200.0 + 1.0}));
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationApi, ReadsTheRealRecording) {
  const std::string path =
      std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";
  // The file is opened just to learn whether it is there, so a missing recording skips the test
  // and does not fail it.
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    GTEST_SKIP() << "no real recording at " << path;
  }
  pqdif_handle h = pqdif_create();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(pqdif_open(h, path.c_str()), 1);
  int observations = 0;
  int decoded = 0;
  for (int index = 0; index < pqdif_record_count(h); ++index) {
    char kind[40] = "";
    ASSERT_EQ(pqdif_record_info(h, index, nullptr, 0, kind, sizeof kind), 1);
    pqdif_observation obs = pqdif_request_observation(h, index);
    // Checked in both directions: a record of the observation kind must give an observation, and a
    // record of another kind must give null.
    EXPECT_EQ(obs != nullptr, std::string(kind) == "tagRecObservation");
    if (obs == nullptr) continue;
    ++observations;
    int channels = 0;
    EXPECT_EQ(pqdif_observation_info(h, obs, nullptr, nullptr, 0, &channels),
              1);
    for (int c = 0; c < channels; ++c) {
      int seriesCount = 0;
      // A channel the library cannot describe is passed over, since a real recording may hold such
      // channels. The counters at the end make sure that not everything was skipped.
      if (pqdif_observation_channel_info(h, obs, c, nullptr, 0, &seriesCount) !=
          1) {
        continue;
      }
      for (int s = 0; s < seriesCount; ++s) {
        // Set to null for each series, so when a query fails the free below gets null and not the
        // array of the series before.
        double* values = nullptr;
        int count = 0;
        if (pqdif_observation_series_data(h, obs, c, s, &values, &count)) {
          // A successful read has at least one value. A failed one is tolerated here and simply
          // not counted.
          EXPECT_GT(count, 0);
          ++decoded;
        }
        pqdif_free_double_array(values);
      }
    }
    EXPECT_EQ(pqdif_release_observation(h, obs), 1);
  }
  // Without these two checks the test would pass on a file in which the loops found nothing to
  // read.
  EXPECT_GT(observations, 0);
  EXPECT_GT(decoded, 0);
  pqdif_destroy(h);
}

}  // namespace
}  // namespace corvalt
