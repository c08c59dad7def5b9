// The reason of each failure, as pqdif_last_error tells it: open failures
// with the path and the kind of damage, indices out of range, observations
// that are not live, and series without values or that do not decode.
#include "api/last_error.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "observation/observation_record.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/sample_files.h"
#include "testing/scoped_cap.h"

namespace corvalt {
namespace {

namespace tf = testfile;

// Index of the observation in the standard sample, counted in the file with the container as
// record 0. The layout's `records` leaves the container out, so its three entries are records 1 to
// 3 and `records.back()` is this one.
constexpr int kSagRecord = 3;

// Owns a library handle for one scope, so a fatal assertion that leaves a test early still
// destroys it. Pass it by reference or use `h`: a copy would destroy the same handle a second
// time.
struct Handle {
  Handle() : h(pqdif_create()) { pqdif_set_trace(h, nullptr, nullptr); }
  ~Handle() { pqdif_destroy(h); }
  pqdif_handle h;
};

// Reads the stored reason. The buffer starts as "untouched", so a call that wrote nothing cannot
// pass for an empty reason. The check is an EXPECT because a fatal ASSERT cannot be used in a
// function that returns a value.
std::string LastError(pqdif_handle h) {
  char text[1024] = "untouched";
  EXPECT_EQ(pqdif_last_error(h, text, sizeof text), 1);
  return text;
}

// Opens a built file from memory. The callers declare the bytes before the handle, so the handle
// is destroyed first and the image outlives it; keep that order in new tests.
int OpenImage(pqdif_handle h, const std::vector<uint8_t>& bytes) {
  return pqdif_open_memory(h, bytes.data(), bytes.size());
}

// Drives Reported directly with small bodies, so that both catch branches, the general reason and
// the plain success are reached without having to provoke them through the library.
TEST(LastError, AnExceptionGivesTheFailureWithItsReason) {
  Handle handle;
  struct Case {
    std::function<int()> body;
    int result;
    std::string reason;
  };
  // The throwing lambdas spell out `-> int` because their return type would otherwise be deduced
  // as void, which std::function<int()> does not accept. With 0 as the failure value, the third
  // row fails without a reason and gets the general one, while 5 counts as a success and leaves
  // the reason empty.
  const Case cases[] = {
      {[]() -> int { throw std::bad_alloc(); }, 0, "out of memory"},
      {[]() -> int { throw std::runtime_error("x"); }, 0, "internal error"},
      {[] { return 0; }, 0, "the call failed"},
      {[] { return 5; }, 5, ""},
  };
  for (const Case& c : cases) {
    // Plants a stale reason before each call. The last row expects an empty text, which holds only
    // if Reported clears the reason before it runs the body.
    NoteFailure(handle.h, "before");
    EXPECT_EQ(Reported(handle.h, 0, c.body), c.result);
    EXPECT_EQ(LastError(handle.h), c.reason);
  }
  // Refuse stores "why" and returns -1, which equals the failure value here. Reported then finds a
  // reason already present and must not replace it with "the call failed".
  EXPECT_EQ(Reported(handle.h, -1, [&] { return Refuse(handle.h, -1, "why"); }),
            -1);
  EXPECT_EQ(LastError(handle.h), "why");
}

// Each reason must start with the path as the host gave it, followed by what went wrong, from the
// file system's refusals to damage inside the file.
TEST(LastError, NamesThePathAndWhyItDidNotOpen) {
  tf::TempFile empty("empty.pqd");
  ASSERT_TRUE(tf::WriteBytes(empty.path(), {}));
  tf::TempFile garbage("garbage.pqd");
  ASSERT_TRUE(tf::WriteBytes(garbage.path(), std::vector<uint8_t>(100, 'x')));
  tf::TempFile broken("broken.pqd");
  tf::BuiltFile brokenBytes = tf::StandardSampleFile(false);
  ASSERT_EQ(brokenBytes.recordOffsets.size(), 4u);
  // An offset 100 bytes past the end of the file, so no record header can lie there.
  const uint32_t past = uint32_t(brokenBytes.bytes.size() + 100);
  // Overwrites the link to the next record in the header of record 1. Records 0 and 1 can still be
  // reached, so the reason names record 2 as the broken one and record 1 as the holder of the bad
  // link.
  tf::PutWord(brokenBytes,
              brokenBytes.recordOffsets[1] + kHeaderNextPositionOffset, past);
  ASSERT_TRUE(tf::WriteBytes(broken.path(), brokenBytes.bytes));
  tf::TempFile unreadable("unreadable.pqd");
  ASSERT_TRUE(
      tf::WriteBytes(unreadable.path(), tf::StandardSampleFile(false).bytes));
  ASSERT_EQ(::chmod(unreadable.path().c_str(), 0), 0);
  const bool asRoot = std::fopen(unreadable.path().c_str(), "rb") != nullptr;
  struct Case {
    std::string path;
    std::string reason;
  };
  // A vector and not an array, since one more row may follow below. The device and the empty file
  // are separate rows because the first is refused for its kind and the second for its content.
  std::vector<Case> cases = {
      {"/nonexistent/corvalt.pqd",
       "/nonexistent/corvalt.pqd: cannot open: No such file or directory"},
      {"/", "/: is a directory"},
      {"/dev/null", "/dev/null: not a regular file"},
      {empty.path(), empty.path() + ": not a PQDIF file (the file is empty)"},
      {garbage.path(), garbage.path() +
                           ": not a PQDIF file (no record signature at "
                           "offset 0)"},
      {broken.path(), broken.path() +
                          ": record chain broken at record 2: record 1 links "
                          "to offset " +
                          std::to_string(past) +
                          ", where no record header lies"},
  };
  // Mode 0 does not stop a process running as root from opening the file. The probe above tells
  // whether the permission bits count here, and the row is added only when they do.
  if (!asRoot) {
    cases.push_back({unreadable.path(),
                     unreadable.path() + ": cannot open: Permission denied"});
  }
  // One handle serves all rows, so a failed open must leave it fit for the next one, and each
  // reason must replace the one before.
  Handle handle;
  for (const Case& c : cases) {
    EXPECT_EQ(pqdif_open(handle.h, c.path.c_str()), 0) << c.path;
    EXPECT_EQ(LastError(handle.h), c.reason);
  }
  // With no path to name, the reason stands without the usual prefix.
  EXPECT_EQ(pqdif_open(handle.h, nullptr), 0);
  EXPECT_EQ(LastError(handle.h), "the path is null");
}

// The same kind of failures for an image in memory, where "memory image" takes the place of the
// path, plus the compression settings that the reader refuses.
TEST(LastError, NamesWhyAMemoryImageDidNotOpen) {
  // Whole-file style is paired with zlib, an algorithm the reader supports, so that the style
  // alone is at fault.
  tf::Container totalFile;
  totalFile.style = uint32_t(ID_COMP_STYLE_TOTALFILE);
  totalFile.algorithm = uint32_t(ID_COMP_ALG_ZLIB);
  tf::FileLayout total;
  total.container = totalFile;
  // The reverse pairing: the style is record level and the algorithm is the part refused, so the
  // reason must name the algorithm.
  tf::Container pkzip;
  pkzip.style = uint32_t(ID_COMP_STYLE_RECORDLEVEL);
  pkzip.algorithm = uint32_t(ID_COMP_ALG_PKZIPCL);
  tf::FileLayout unsupported;
  unsupported.container = pkzip;
  struct Case {
    std::vector<uint8_t> bytes;
    std::string reason;
  };
  const Case cases[] = {
      {{}, "memory image: not a PQDIF file (the image is empty)"},
      {std::vector<uint8_t>(64, 0),
       "memory image: not a PQDIF file (no record signature at offset 0)"},
      {tf::Build(total).bytes,
       "memory image: unsupported compression style ID_COMP_STYLE_TOTALFILE "
       "(whole-file compression)"},
      {tf::Build(unsupported).bytes,
       "memory image: unsupported compression algorithm ID_COMP_ALG_PKZIPCL "
       "(only ID_COMP_ALG_NONE and ID_COMP_ALG_ZLIB are read)"},
  };
  Handle handle;
  for (const Case& c : cases) {
    // data() of an empty vector may be null, and a null image has a reason of its own, tested
    // below. The address of a real byte leaves the zero length as the only fault.
    const uint8_t none = 0;
    EXPECT_EQ(
        pqdif_open_memory(handle.h, c.bytes.empty() ? &none : c.bytes.data(),
                          c.bytes.size()),
        0);
    EXPECT_EQ(LastError(handle.h), c.reason);
  }
  EXPECT_EQ(pqdif_open_memory(handle.h, nullptr, 10), 0);
  EXPECT_EQ(LastError(handle.h), "the memory image is null");
  const uint8_t byte = 0;
  // 1 << 31 is 2147483648, one more than the largest 32-bit signed length. Only one byte stands
  // behind the pointer, so the length has to be refused before any of the image is read.
  EXPECT_EQ(pqdif_open_memory(handle.h, &byte, size_t(1) << 31), 0);
  EXPECT_EQ(LastError(handle.h),
            "memory image of 2147483648 bytes: more than a file can hold "
            "(2147483647)");
}

TEST(LastError, NamesRecordsOutOfRangeAndOfAnotherKind) {
  const tf::BuiltFile file = tf::StandardSampleFile(false);
  Handle handle;
  ASSERT_EQ(OpenImage(handle.h, file.bytes), 1);
  char tag[64];
  // The four records have the indices 0 to 3, so 4 is the first one out of range.
  EXPECT_EQ(pqdif_record_info(handle.h, 4, tag, sizeof tag, nullptr, 0), 0);
  EXPECT_EQ(LastError(handle.h),
            "record index 4 out of range (the file has 4 records)");
  // A call that succeeds must leave an empty reason, not the one from the failure just before it.
  EXPECT_EQ(pqdif_record_info(handle.h, 0, tag, sizeof tag, nullptr, 0), 1);
  EXPECT_EQ(LastError(handle.h), "");
  EXPECT_EQ(pqdif_request_observation(handle.h, -1), nullptr);
  EXPECT_EQ(LastError(handle.h),
            "record index -1 out of range (the file has 4 records)");
  // Record 1 exists, so the range check passes and the refusal comes from the record's kind.
  EXPECT_EQ(pqdif_request_observation(handle.h, 1), nullptr);
  EXPECT_EQ(LastError(handle.h),
            "record 1 is a tagRecDataSource record, not an observation "
            "record");
}

TEST(LastError, NamesABodyThatCannotBeRead) {
  const tf::BuiltFile file = tf::StandardSampleFile(false);
  // A cap on decoded bytes that the container's body fits and the
  // observation's does not.
  const std::string cap = std::to_string(tf::BodyLength(file, 0) + 8);
  // Declared before the handle, so the cap is in force from the open until after the handle is
  // destroyed.
  tf::ScopedCap scoped(cap.c_str());
  Handle handle;
  ASSERT_EQ(OpenImage(handle.h, file.bytes), 1);
  EXPECT_EQ(pqdif_request_observation(handle.h, kSagRecord), nullptr);
  EXPECT_EQ(LastError(handle.h),
            "record 3: the body is not read (the file's bodies would take "
            "more memory than the file allows); the cap on decoded bytes "
            "(CORVALT_MAX_DECODED_BYTES) was reached");
  // The details are found when asked for, and go with the next call.
  EXPECT_EQ(pqdif_request_observation(handle.h, kSagRecord), nullptr);
  // The request above failed and nobody asked why. Reported resets both `lastError` and
  // `unreadBody` when the next call starts, so asking afterwards must not bring back details of
  // the earlier failure.
  EXPECT_EQ(pqdif_record_count(handle.h), 4);
  EXPECT_EQ(LastError(handle.h), "");
}

// Both handles open the same bytes, so the foreign observation differs from a valid one only in
// the handle it came from.
TEST(LastError, NamesObservationsThatAreNotLive) {
  const tf::BuiltFile file = tf::StandardSampleFile(false);
  Handle handle;
  Handle other;
  ASSERT_EQ(OpenImage(handle.h, file.bytes), 1);
  ASSERT_EQ(OpenImage(other.h, file.bytes), 1);
  pqdif_observation foreign = pqdif_request_observation(other.h, kSagRecord);
  pqdif_observation released = pqdif_request_observation(handle.h, kSagRecord);
  ASSERT_NE(foreign, nullptr);
  ASSERT_EQ(pqdif_release_observation(handle.h, released), 1);
  EXPECT_EQ(LastError(handle.h), "");
  const std::string notLive =
      "the observation is not live on this handle (released, from another "
      "handle, or never handed out)";
  int channels = 0;
  // A foreign and a released observation give the same reason, for a query as well as for a
  // release; releasing a second time fails with 0.
  for (pqdif_observation obs : {foreign, released}) {
    EXPECT_EQ(
        pqdif_observation_info(handle.h, obs, nullptr, nullptr, 0, &channels),
        0);
    EXPECT_EQ(LastError(handle.h), notLive);
    EXPECT_EQ(pqdif_release_observation(handle.h, obs), 0);
    EXPECT_EQ(LastError(handle.h), notLive);
  }
  // Null is told apart from an observation that is not live, and has its own reason.
  EXPECT_EQ(pqdif_observation_trigger_info(handle.h, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(LastError(handle.h), "the observation is null");
  // The foreign observation is released on the handle that gave it out; the attempt through the
  // wrong handle above was refused.
  pqdif_release_observation(other.h, foreign);
}

// An observation of the standard sample, released with the fixture.
class SampleObservation : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = tf::StandardSampleFile(false);
    ASSERT_EQ(OpenImage(handle_.h, file_.bytes), 1);
    obs_ = pqdif_request_observation(handle_.h, kSagRecord);
    ASSERT_NE(obs_, nullptr);
  }
  // Runs before the members are destroyed, so the observation is released while its handle still
  // exists.
  void TearDown() override { pqdif_release_observation(handle_.h, obs_); }

  // Members are destroyed in reverse order, so the bytes must stay declared before the handle that
  // was opened on them.
  tf::BuiltFile file_;
  Handle handle_;
  // GoogleTest calls TearDown even when an assertion in SetUp fails, so the pointer needs a
  // defined value from the start.
  pqdif_observation obs_ = nullptr;
};

TEST_F(SampleObservation, NamesChannelsAndSeriesOutOfRange) {
  pqdif_handle h = handle_.h;
  struct Case {
    const char* what;
    std::function<int()> call;
    std::string reason;
  };
  double frequency = 0;
  int group = 0;
  int units = 0;
  double* values = nullptr;
  int count = 0;
  // Each row has a single fault. Channel 0 stores a frequency and channel 1 does not, so the null
  // output is tested on channel 0 and the missing value on channel 1. Series info looks for a
  // series definition and series data for a stored series, which is why index 2 reads differently
  // in the two.
  const Case cases[] = {
      {"channel info",
       [&] {
         return pqdif_observation_channel_info(h, obs_, 2, nullptr, 0, nullptr);
       },
       "channel 2 out of range (the observation has 2 channels)"},
      {"channel info ex",
       [&] {
         return pqdif_observation_channel_info_ex(
             h, obs_, -1, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr);
       },
       "channel -1 out of range (the observation has 2 channels)"},
      {"frequency",
       [&] { return pqdif_observation_channel_freq(h, obs_, 5, &frequency); },
       "channel 5 out of range (the observation has 2 channels)"},
      {"missing frequency",
       [&] { return pqdif_observation_channel_freq(h, obs_, 1, &frequency); },
       "channel 1 has no frequency (tagChannelFrequency)"},
      {"missing group",
       [&] { return pqdif_observation_channel_group_id(h, obs_, 1, &group); },
       "channel 1 has no group (tagChannelGroupID)"},
      {"null frequency",
       [&] { return pqdif_observation_channel_freq(h, obs_, 0, nullptr); },
       "frequency (tagChannelFrequency) is null"},
      {"series info",
       [&] {
         return pqdif_observation_series_info(h, obs_, 0, 2, &units, nullptr, 0,
                                              nullptr, 0);
       },
       "channel definition 0 has no series definition 2 that can be read"},
      {"series info of no channel",
       [&] {
         return pqdif_observation_series_info_ex(h, obs_, 3, 0, &units, nullptr,
                                                 0, nullptr, 0, nullptr,
                                                 nullptr, nullptr);
       },
       "channel 3 out of range (the observation has 2 channels)"},
      {"series data",
       [&] {
         return pqdif_observation_series_data(h, obs_, 0, 2, &values, &count);
       },
       "series 2 out of range (channel 0 has 2 series)"},
      {"series data of no channel",
       [&] {
         return pqdif_observation_series_data(h, obs_, 2, 0, &values, &count);
       },
       "channel 2 out of range (the observation has 2 channels)"},
      {"null count",
       [&] {
         return pqdif_observation_series_data(h, obs_, 0, 0, &values, nullptr);
       },
       "value_count is null"},
      {"null values",
       [&] {
         return pqdif_observation_series_data(h, obs_, 0, 0, nullptr, &count);
       },
       "values is null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(LastError(h), c.reason) << c.what;
    // A valid call between the rows must empty the reason, so no row can pass on text left by the
    // one before.
    EXPECT_EQ(pqdif_observation_channel_freq(h, obs_, 0, &frequency), 1);
    EXPECT_EQ(LastError(h), "") << c.what;
  }
  // The refused series data calls were given these variables and must not have written to them.
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(count, 0);
}

TEST(LastError, SaysWhySeriesGaveNoValues) {
  struct Case {
    uint32_t method;
    tf::SeriesInstance second;
    std::string reason;
  };
  // In the increment rows the second number is the count of points: 0 gives nothing to decode, and
  // kMaxExpandedValues + 1 is the first count over the limit. Both rows do store values, so their
  // reasons must differ from the first row, which stores none.
  const Case cases[] = {
      {ID_SERIES_METHOD_VALUES, tf::SeriesInstance{},
       "channel 0 series 1: no values are stored"},
      {ID_SERIES_METHOD_INCREMENT, tf::WithValues({1, 0, 1.0}),
       "channel 0 series 1: values are stored but do not decode"},
      {ID_SERIES_METHOD_INCREMENT,
       tf::WithValues({1, double(kMaxExpandedValues) + 1, 1.0}),
       "channel 0 series 1: values are stored but expand past the library's "
       "limit"},
  };
  for (const Case& c : cases) {
    const tf::BuiltFile file = tf::Build(tf::TwoSeriesFile(
        tf::TwoDefinitions(c.method), {tf::WithValues({7, 8}), c.second}));
    Handle handle;
    ASSERT_EQ(OpenImage(handle.h, file.bytes), 1);
    // In this layout the observation is record 2, not kSagRecord.
    pqdif_observation obs = pqdif_request_observation(handle.h, 2);
    ASSERT_NE(obs, nullptr);
    double* values = nullptr;
    // Starts at -1 and not 0, so that a failing call that wrote a count of zero would be noticed.
    int count = -1;
    EXPECT_EQ(
        pqdif_observation_series_data(handle.h, obs, 0, 1, &values, &count), 0);
    EXPECT_EQ(LastError(handle.h), c.reason);
    EXPECT_EQ(count, -1);
    pqdif_release_observation(handle.h, obs);
  }
}

TEST(LastError, NamesTheMissingDataSourceAndDefinition) {
  // Without a data source the observation directly follows the container, so the table below asks
  // for it as record 1.
  tf::Observation orphan = tf::StandardObservation();
  tf::FileLayout noSource;
  noSource.records = {tf::ObservationRecord(orphan)};
  tf::Observation stray = tf::StandardObservation();
  ASSERT_EQ(stray.channels.size(), 2u);
  // The data source has the definitions 0 and 1, so index 9 points at none of them.
  stray.channels[1].defnIdx = 9u;
  tf::FileLayout strayDefinition = tf::StandardSampleLayout();
  strayDefinition.records.back() = tf::ObservationRecord(stray);
  tf::Observation unnamed = tf::StandardObservation();
  unnamed.channels[1].defnIdx = std::nullopt;
  tf::FileLayout noDefinition = tf::StandardSampleLayout();
  noDefinition.records.back() = tf::ObservationRecord(unnamed);
  tf::FileLayout noPhase = tf::StandardSampleLayout();
  ASSERT_EQ(noPhase.records.size(), 3u);
  tf::DataSource source;
  source.channels = {tf::ChannelDefn{}, tf::ChannelDefn{}};
  // The regular phase is dropped first and the same tag is then added as a REAL8, so the record
  // holds one phase element, of the wrong type, and not two that compete.
  source.channels[1].phaseId = std::nullopt;
  source.channels[1].extra.push_back(tf::Scalar(tagPhaseID, tf::Real8(1.0)));
  noPhase.records[0] = tf::DataSourceRecord(source);
  struct Case {
    const char* what;
    tf::FileLayout layout;
    int index;
    std::string reason;
  };
  const Case cases[] = {
      {"no data source", noSource, 1,
       "the observation has no data source record before it"},
      {"stray definition", strayDefinition, kSagRecord,
       "channel 1 names channel definition 9, which the data source lacks "
       "(it has 2 channel definitions)"},
      {"no definition index", noDefinition, kSagRecord,
       "channel 1 names no channel definition (no tagChannelDefnIdx)"},
      {"no phase", noPhase, kSagRecord,
       "channel definition 1 stores its phase, quantity type or quantity "
       "measured with an unexpected type"},
  };
  for (const Case& c : cases) {
    const tf::BuiltFile file = tf::Build(c.layout);
    Handle handle;
    ASSERT_EQ(OpenImage(handle.h, file.bytes), 1) << c.what;
    pqdif_observation obs = pqdif_request_observation(handle.h, c.index);
    // The request succeeds for all these files. The fault shows only when something that depends
    // on the channel definition is asked for.
    ASSERT_NE(obs, nullptr) << c.what;
    EXPECT_EQ(
        pqdif_observation_channel_info(handle.h, obs, 1, nullptr, 0, nullptr),
        0)
        << c.what;
    EXPECT_EQ(LastError(handle.h), c.reason) << c.what;
    int units = 0;
    // Only the layout without a data source has a single record. There channel 0 lacks its
    // definition as well, so series info must fail with the same reason; in the other layouts the
    // change concerns channel 1 alone.
    if (c.layout.records.size() == 1) {
      EXPECT_EQ(pqdif_observation_series_info(handle.h, obs, 0, 0, &units,
                                              nullptr, 0, nullptr, 0),
                0);
      EXPECT_EQ(LastError(handle.h), c.reason) << c.what;
    }
    pqdif_release_observation(handle.h, obs);
  }
}

TEST(LastError, NamesAnUnreadableTimeOrTrigger) {
  tf::Observation untimed = tf::StandardObservation();
  untimed.triggerTime = std::nullopt;
  tf::Observation unmethodical = tf::StandardObservation();
  unmethodical.triggerMethod = std::nullopt;
  tf::Observation badStart = tf::StandardObservation();
  badStart.startTime = std::nullopt;
  // The start time is present but stored as a 4-byte integer, so this row tests a wrong type where
  // the two trigger rows test a missing element.
  badStart.extra.push_back(tf::Scalar(tagTimeStart, tf::Uns4(5)));
  struct Case {
    tf::Observation observation;
    std::function<int(pqdif_handle, pqdif_observation)> call;
    std::string reason;
  };
  // Both outputs are null, yet the call must still fail: an unreadable time or method is reported
  // even to a host that asked for neither.
  const auto trigger = [](pqdif_handle h, pqdif_observation obs) {
    return pqdif_observation_trigger_info(h, obs, nullptr, nullptr);
  };
  const Case cases[] = {
      {untimed, trigger,
       "the observation has no trigger time (a TIMESTAMPPQDIF "
       "tagTimeTriggered)"},
      {unmethodical, trigger,
       "the observation has no trigger method (a UNS_INTEGER4 "
       "tagTriggerMethodID)"},
      {badStart,
       [](pqdif_handle h, pqdif_observation obs) {
         return pqdif_observation_info(h, obs, nullptr, nullptr, 0, nullptr);
       },
       "the observation's start or creation time is not a TIMESTAMPPQDIF, or "
       "its name is not text"},
  };
  for (const Case& c : cases) {
    tf::FileLayout layout = tf::StandardSampleLayout();
    layout.records.back() = tf::ObservationRecord(c.observation);
    const tf::BuiltFile file = tf::Build(layout);
    Handle handle;
    ASSERT_EQ(OpenImage(handle.h, file.bytes), 1);
    pqdif_observation obs = pqdif_request_observation(handle.h, kSagRecord);
    ASSERT_NE(obs, nullptr);
    EXPECT_EQ(c.call(handle.h, obs), 0);
    EXPECT_EQ(LastError(handle.h), c.reason);
    pqdif_release_observation(handle.h, obs);
  }
}

}  // namespace
}  // namespace corvalt
