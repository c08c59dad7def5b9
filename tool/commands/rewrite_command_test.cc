// corvalt rewrite: every value read back bit for bit, observations in time
// order, data sources written once, selections, bounds, damaged inputs,
// and every file written passing `check`.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/vector.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"
#include "testing/observation_digest.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {
namespace {

using fixtures::DailyTrendFile;
using testfile::InTimeOrder;
using testfile::Texts;

// Runs the tool's own `check` on a written file and asks for two things, status 0 and the closing
// phrase, so a run that ends early without its verdict fails too. The expectations are not fatal:
// the calling test goes on after a failure.
void ExpectChecks(const std::string& path) {
  const RunResult check = RunTool({"check", path});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("no problems found"), std::string::npos)
      << check.out;
}

// The record tags of a file, in order.
std::vector<GUID> Tags(const std::string& path) {
  // The path must name a file that opens, since the reader is used at once. Reading by record
  // index keeps the tags in file order, container first.
  std::vector<GUID> tags;
  auto file = reader::FileReader::Open(path);
  for (int r = 0; r < file->RecordCount(); ++r) {
    // Declared inside the loop so that each record fills a fresh info and no tag carries over from
    // the record before.
    reader::RecordInfo info;
    file->Record(r, info);
    tags.push_back(info.tag);
  }
  return tags;
}

// Gives 0 for a tag that does not occur, so a missing record shows up as a wrong count.
int Count(const std::vector<GUID>& tags, const GUID& tag) {
  int n = 0;
  for (const GUID& t : tags) n += t == tag ? 1 : 0;
  return n;
}

// Looks for a text element in record 0, the container. An absent element gives an empty string,
// which then fails the caller's comparison instead of ending the test run. The text is copied out
// before the reader closes.
std::string ContainerText(const std::string& path, const GUID& tag) {
  auto file = reader::FileReader::Open(path);
  const CPQDIF_E_Vector* v = FindVector(file->RecordBody(0), tag);
  std::string text;
  if (v != nullptr) v->GetText(text);
  return text;
}

TEST(Rewrite, TheSampleReadsBackAlikeWithEitherCompression) {
  for (const char* compression : {"zlib", "none"}) {
    // A new output for each compression, so the second pass cannot read back what the first one
    // wrote.
    testfile::TempFile out("rewritten.pqd");
    const RunResult run = RunTool(
        {"rewrite", kSample, "-o", out.path(), "--compression", compression});
    ASSERT_EQ(run.status, 0) << run.err;
    // A rewrite that loses nothing must also be silent: a warning on the error stream fails the
    // test even with status 0.
    EXPECT_EQ(run.err, "");
    // Only the input's digests are sorted. The output's are compared in the order they are read,
    // so this line tests the order rewrite writes as well as the values.
    EXPECT_EQ(Texts(testfile::DigestFile(out.path())),
              Texts(InTimeOrder(testfile::DigestFile(kSample))));
    ExpectChecks(out.path());
    auto file = reader::FileReader::Open(out.path());
    EXPECT_TRUE(file->Compression().present);
    // The option is made a std::string so that its text is compared, not the address of the
    // literal.
    EXPECT_EQ(file->Compression().style, std::string(compression) == "zlib"
                                             ? ID_COMP_STYLE_RECORDLEVEL
                                             : ID_COMP_STYLE_NONE);
    EXPECT_EQ(ContainerText(out.path(), tagApplication), "corvalt 1.0");
    // The container holds the file name without its directory: "/tmp/rewritten.pqd" has its last
    // slash at 4, and the text from 5 on is "rewritten.pqd". Without a slash, npos + 1 wraps to 0
    // and the whole path is taken.
    EXPECT_EQ(ContainerText(out.path(), tagFileName),
              out.path().substr(out.path().rfind('/') + 1));
    // One data source, one monitor settings record, as in the sample.
    const std::vector<GUID> tags = Tags(out.path());
    EXPECT_EQ(Count(tags, tagRecDataSource), 1);
    EXPECT_EQ(Count(tags, tagRecMonitorSettings), 1);
  }
}

// A tag without a dictionary entry. EveryKindFile puts it in a channel definition, in the monitor
// settings and in the observation, and the test below looks for it in the rewritten file.
const GUID kUnknownTag = GuidLiteral("0badc0de-0000-4000-8000-00000000a11a");

// Channels whose one value series holds `physicalType` values under a
// storage method, some sharing the first channel's time base.
testfile::FileLayout EveryKindFile() {
  // One channel's value series: its physical type, its storage method as a bit mask (1 values, 2
  // scaled, 4 increment) and the numbers stored. Method 3 is therefore scaled values, and 6 a
  // scaled increment.
  struct Kind {
    int type;
    uint32_t method;
    std::vector<double> values;
  };
  // Every row comes to three points, to match the three times of the shared time base. Many
  // numbers are chosen to show a wrong type: 4000000000 does not fit a signed 32-bit integer, 255
  // does not fit a signed byte, and -1e-300 would become zero in a 4-byte real.
  const std::vector<Kind> kinds = {
      {ID_PHYS_TYPE_INTEGER1, 1, {-5, 0, 7}},
      {ID_PHYS_TYPE_INTEGER2, 3, {-300, 12, 301}},
      {ID_PHYS_TYPE_INTEGER4, 3, {-70000, 5, 70001}},
      {ID_PHYS_TYPE_UNS_INTEGER1, 1, {0, 128, 255}},
      {ID_PHYS_TYPE_UNS_INTEGER2, 1, {0, 1000, 65535}},
      {ID_PHYS_TYPE_UNS_INTEGER4, 3, {0, 1, 4000000000.0}},
      {ID_PHYS_TYPE_REAL4, 1, {0.1, -2.5, 1e30}},
      {ID_PHYS_TYPE_REAL8, 1, {0.1, -1e-300, 3.5}},
      {ID_PHYS_TYPE_REAL8, 4, {1, 3, 0.25}},  // increment: 3 points of 0.25
      {ID_PHYS_TYPE_REAL8, 6, {1, 3, 0.5}},
      {ID_PHYS_TYPE_TIMESTAMPPQDIF, 1, {45000.5, 45001.25, 45002}},
      {ID_PHYS_TYPE_BOOLEAN1, 1, {0, 1, 1}},
      {ID_PHYS_TYPE_CHAR1, 1, {65, 66, 67}},
      {ID_PHYS_TYPE_COMPLEX8, 1, {1, 2, 3}},
  };
  testfile::DataSource source;
  testfile::Observation obs;
  obs.name = std::string("every kind");
  // A day count and the seconds within that day. The trigger comes 0.25 s after the start, and
  // both fractions are exact in binary, so they can be compared bit for bit.
  obs.startTime = TIMESTAMPPQDIF{45000, 3600.5};
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  obs.triggerTime = TIMESTAMPPQDIF{45000, 3600.75};
  obs.channelTriggerIdx = std::vector<uint32_t>{1, 2};
  obs.extra = {testfile::Scalar(kUnknownTag, testfile::Int4(-7))};
  // The index c links the parts: definition c, the instance that points to it through defnIdx, and
  // the group number are all the same, so definitions and instances must be added in step.
  for (size_t c = 0; c < kinds.size(); ++c) {
    testfile::ChannelDefn defn;
    defn.name = "channel " + std::to_string(c);
    defn.phaseId = uint32_t(c % 4);
    testfile::SeriesDefn time;
    time.quantityUnits = ID_QU_SECONDS;
    testfile::SeriesDefn value;
    value.storageMethod = kinds[c].method;
    defn.series = {time, value};
    // Sits inside a channel definition, below the root of the data source record, which is why the
    // test looks for the word "kept" in a dump of that record.
    defn.extra = {testfile::Vector(kUnknownTag, testfile::Text("kept"))};
    source.channels.push_back(defn);
    testfile::ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    channel.frequency = 50.0;
    channel.groupId = testfile::Int2(int16_t(c));
    testfile::SeriesInstance t;
    // Only channel 0 stores times. The others hold a reference to channel 0, series 0, so the time
    // series must stay the first series of the first channel.
    if (c == 0) {
      t.values = testfile::Array(ID_PHYS_TYPE_REAL8, {0.0, 0.001, 0.002});
    } else {
      t.shareChannelIdx = testfile::Uns4(0);
      t.shareSeriesIdx = testfile::Uns4(0);
    }
    testfile::SeriesInstance v;
    v.values = testfile::Array(kinds[c].type, kinds[c].values);
    // Scale and offset are stored only where the method has the scaled bit: 3 & 2 and 6 & 2 are
    // both 2, while methods 1 and 4 give 0 and leave the two elements out.
    if (kinds[c].method & ID_SERIES_METHOD_SCALED) {
      v.scale = testfile::Real8(0.125);
      v.offset = testfile::Real8(-1.0);
    }
    channel.series = {t, v};
    obs.channels.push_back(channel);
  }
  testfile::MonitorSettings settings;
  settings.useCalibration = true;
  settings.useTransducer = true;
  // A setting for definition 1 alone, with a 400 to 1 transducer ratio; the other channels have no
  // setting.
  testfile::ChannelSetting ct;
  ct.defnIdx = 1;
  ct.systemSideRatio = 400.0;
  ct.monitorSideRatio = 1.0;
  settings.channels = {ct};
  settings.extra = {testfile::Scalar(kUnknownTag, testfile::Real8(2.0))};
  testfile::FileLayout layout;
  layout.container = testfile::ZlibContainer();
  // The data source comes first because the records after it are read with it. With the container
  // as record 0, these three become records 1, 2 and 3.
  layout.records = {testfile::DataSourceRecord(source),
                    testfile::MonitorSettingsRecord(settings),
                    testfile::ObservationRecord(obs)};
  return layout;
}

TEST(Rewrite, EveryValueTypeStorageMethodAndShareReadsBackBitForBit) {
  testfile::TempFile in("every-kind.pqd");
  ASSERT_TRUE(testfile::WriteFile(EveryKindFile(), in.path()));
  for (const char* compression : {"zlib", "none"}) {
    testfile::TempFile out("every-kind-out.pqd");
    const RunResult run = RunTool(
        {"rewrite", in.path(), "-o", out.path(), "--compression", compression});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto before = testfile::DigestFile(in.path());
    // Makes sure there is something to compare: two empty digests would be equal as well.
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(Texts(testfile::DigestFile(out.path())), Texts(before));
    ExpectChecks(out.path());
    // Elements of tags the dictionary does not know are written too, in
    // each of the three records.
    auto file = reader::FileReader::Open(out.path());
    int unknown = 0;
    // Starts at 1 to pass over the container, which was given no unknown element.
    for (int r = 1; r < file->RecordCount(); ++r) {
      const CPQDIF_E_Collection* body = file->RecordBody(r);
      ASSERT_NE(body, nullptr);
      unknown += body->Find(kUnknownTag, -1) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(unknown, 2);  // monitor settings and observation roots
    // The data source's unknown element lies in its channel definitions, not at the root, so it is
    // not among the two counted above and is checked through its text in the dump.
    const std::string dump = RunTool({"dump", out.path(), "--record", "1"}).out;
    EXPECT_NE(dump.find("\"kept\""), std::string::npos) << dump;
  }
}

// Daily files given out of order merge into one file in time order, with
// the data source they share written once.
TEST(Rewrite, DailyFilesMergeInTimeOrderWithOneDataSource) {
  // Holds the temporary files beyond the loop that makes them, because args names their paths and
  // the tool reads them only after the loop.
  std::vector<std::unique_ptr<testfile::TempFile>> days;
  std::vector<std::string> args = {"rewrite"};
  std::vector<testfile::ObservationDigest> expected;
  // Thirteen days, given out of order.
  for (int day : {5, 2, 12, 0, 7, 1, 3, 11, 4, 9, 6, 10, 8}) {
    // With two-digit days, order by name is not order by time either: "day10.pqd" sorts before
    // "day2.pqd". Only the start times give the right order.
    days.push_back(std::make_unique<testfile::TempFile>(
        "day" + std::to_string(day) + ".pqd"));
    ASSERT_TRUE(testfile::WriteFile(DailyTrendFile(day), days.back()->path()));
    args.push_back(days.back()->path());
    // Gathered in the order of the arguments, and sorted only when compared with the output.
    for (auto& d : testfile::DigestFile(days.back()->path())) {
      expected.push_back(d);
    }
  }
  testfile::TempFile out("month.pqd");
  args.insert(args.end(), {"-o", out.path()});
  const RunResult run = RunTool(args);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto got = testfile::DigestFile(out.path());
  ASSERT_EQ(got.size(), 13u);
  EXPECT_EQ(Texts(got), Texts(InTimeOrder(expected)));
  // Checks the order without the help of InTimeOrder, so a mistake in that helper cannot hide one
  // in the tool. The comparison is strict: a day written twice fails.
  for (size_t i = 1; i < got.size(); ++i) {
    EXPECT_LT(got[i - 1].start.day, got[i].start.day);
  }
  const std::vector<GUID> tags = Tags(out.path());
  EXPECT_EQ(Count(tags, tagRecDataSource), 1);
  EXPECT_EQ(Count(tags, tagRecMonitorSettings), 1);
  ExpectChecks(out.path());
}

// Observations of other data sources, interleaved in time, each read with
// its own: a data source record wherever the one in force changes.
TEST(Rewrite, InterleavedDataSourcesAreWrittenWhereTheyChange) {
  testfile::TempFile trends("trends.pqd");
  testfile::TempFile sample("sample-copy.pqd");
  ASSERT_TRUE(testfile::WriteFile(DailyTrendFile(0), trends.path()));
  testfile::TempFile out("mixed.pqd");
  const RunResult run =
      RunTool({"rewrite", kSample, trends.path(), "-o", out.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<testfile::ObservationDigest> expected =
      testfile::DigestFile(kSample);
  // The expected list is joined in argument order, sample first, and then sorted as one, since
  // rewrite orders observations across its inputs.
  for (auto& d : testfile::DigestFile(trends.path())) expected.push_back(d);
  EXPECT_EQ(Texts(testfile::DigestFile(out.path())),
            Texts(InTimeOrder(expected)));
  const std::vector<GUID> tags = Tags(out.path());
  // One data source record comes before the first observation and a second where the other input's
  // observations begin. Going back to the first source later in the file would take a third.
  EXPECT_EQ(Count(tags, tagRecDataSource), 2);
  ExpectChecks(out.path());
}

TEST(Rewrite, FromAndToKeepTheObservationsStartingBetween) {
  std::vector<std::unique_ptr<testfile::TempFile>> days;
  std::vector<std::string> args = {"rewrite"};
  for (int day = 0; day < 4; ++day) {
    days.push_back(std::make_unique<testfile::TempFile>(
        "bound" + std::to_string(day) + ".pqd"));
    ASSERT_TRUE(testfile::WriteFile(DailyTrendFile(day), days.back()->path()));
    args.push_back(days.back()->path());
  }
  // Days 1 and 2 of the fixtures, whose days count from 1899-12-30.
  const std::string day1 =
      FormatDaySeconds(fixtures::kFirstDay + 1, 0.0, Epoch::k18991230)
          .substr(0, 10);
  // The first ten characters of an ISO time are its date: "2024-03-14T09:26:53" becomes
  // "2024-03-14". This tests bounds given without a time of day.
  const std::string day3 =
      FormatDaySeconds(fixtures::kFirstDay + 3, 0.0, Epoch::k18991230)
          .substr(0, 10);
  testfile::TempFile out("two-days.pqd");
  // Four days go in, 0 to 3. Day 1 as the lower bound is kept, while day 3 as the upper bound is
  // left out, so exactly days 1 and 2 remain.
  args.insert(args.end(), {"-o", out.path(), "--from", day1, "--to", day3});
  const RunResult run = RunTool(args);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected;
  // Days 1 and 2 are already in time order, so the expected texts need no sorting.
  for (int day : {1, 2}) {
    for (auto& t : Texts(testfile::DigestFile(days[size_t(day)]->path()))) {
      expected.push_back(t);
    }
  }
  EXPECT_EQ(Texts(testfile::DigestFile(out.path())), expected);

  testfile::TempFile none("none.pqd");
  const RunResult empty = RunTool(
      {"rewrite", days[0]->path(), "-o", none.path(), "--from", "2200-01-01"});
  // Nothing selected is a failed run, status 1, and must leave no file behind. The same path can
  // then serve the next run, whose time cannot be parsed: that is an error in the command line,
  // status 2.
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("no observation to write"), std::string::npos);
  EXPECT_FALSE(testfile::PathExists(none.path()));
  const RunResult bad =
      RunTool({"rewrite", kSample, "-o", none.path(), "--to", "yesterday"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--to takes an ISO 8601 time"), std::string::npos);
}

TEST(Rewrite, ASelectionKeepsItsChannelsAndTheirTimeBase) {
  testfile::TempFile out("voltages.pqd");
  // Both conditions must hold. The sample's Ia is on phase AN too, so --phase alone would keep it;
  // --quantity is what leaves it out.
  const RunResult run = RunTool({"rewrite", kSample, "-o", out.path(),
                                 "--quantity", "voltage", "--phase", "AN"});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectChecks(out.path());
  // The sag's Va and the trend's Va RMS; the current Ia is left out.
  const std::string info = RunTool({"info", out.path()}).out;
  auto file = reader::FileReader::Open(out.path());
  ASSERT_EQ(file->ObservationRecords().size(), 2u);
  auto original = reader::FileReader::Open(kSample);
  for (int record : file->ObservationRecords()) {
    auto obs = file->RequestObservation(record);
    ASSERT_NE(obs, nullptr) << info;
    ASSERT_EQ(obs->ChannelCount(), 1) << info;
    reader::ChannelInfo channel;
    ASSERT_TRUE(obs->Channel(0, channel));
    EXPECT_EQ(channel.phaseId, ID_PHASE_AN);
    // Decodes every series, the time base included. A time series that shares another channel's
    // values has to stay readable after that channel is dropped, so a stale share index fails
    // here.
    for (int s = 0; s < obs->SeriesCount(0); ++s) {
      reader::SeriesValues values = obs->Values(0, s);
      ASSERT_EQ(values.outcome, SeriesOutcome::kValues) << s;
    }
  }
  const RunResult none =
      RunTool({"rewrite", kSample, "-o", out.path(), "--channel", "Vx"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("nothing matches --channel \"Vx\"; the file has"),
            std::string::npos)
      << none.err;
}

TEST(Rewrite, ADamagedInputIsLeftOutUnlessSalvaged) {
  testfile::BuiltFile built;
  testfile::TempFile good("good.pqd");
  ASSERT_TRUE(testfile::WriteFile(DailyTrendFile(1), good.path()));
  testfile::TempFile damaged("damaged.pqd");
  // The third argument receives the bytes as written, so the test can cut the end off and write
  // them back to the same path.
  ASSERT_TRUE(testfile::WriteFile(DailyTrendFile(0), damaged.path(), &built));
  // The observation's body cut short: its zlib stream ends early.
  built.bytes.resize(built.bytes.size() - 40);
  ASSERT_TRUE(testfile::WriteBytes(damaged.path(), built.bytes));

  testfile::TempFile out("salvage.pqd");
  RunResult run =
      RunTool({"rewrite", damaged.path(), good.path(), "-o", out.path()});
  // Status 1 although an output is written: a script can tell that the result lacks part of its
  // input, while the good file is still rewritten in full.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("corvalt: warning: " + damaged.path()),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("left out (--salvage keeps its readable records)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Texts(testfile::DigestFile(out.path())),
            Texts(testfile::DigestFile(good.path())));
  ExpectChecks(out.path());

  run = RunTool(
      {"rewrite", damaged.path(), good.path(), "-o", out.path(), "--salvage"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("its readable records are kept"), std::string::npos)
      << run.err;
  // One observation from each input, so the one whose stream was cut short is kept as well. The
  // second run replaces the output of the first at the same path.
  EXPECT_EQ(testfile::DigestFile(out.path()).size(), 2u);
  ExpectChecks(out.path());
}

TEST(Rewrite, AnOutputThatCannotBeWrittenFailsAndLeavesNothing) {
  // The message is compared whole: the input, the output that failed and the system's reason for
  // it.
  const RunResult run =
      RunTool({"rewrite", kSample, "-o", "/nonexistent-dir/out.pqd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "corvalt: " + kSample +
                ": cannot write /nonexistent-dir/out.pqd: No such file or "
                "directory\n");
  // A directory as the output: the temporary file beside it is removed.
  testfile::TempFile dir("out-dir");
  // A file cannot be renamed onto a directory, so this run fails at a later point than the one
  // above, where the directory for the output does not exist.
  ASSERT_EQ(mkdir(dir.path().c_str(), 0777), 0);
  const RunResult onto = RunTool({"rewrite", kSample, "-o", dir.path()});
  EXPECT_EQ(onto.status, 1);
  EXPECT_NE(onto.err.find("cannot write " + dir.path()), std::string::npos);
  const std::string parent = dir.path().substr(0, dir.path().rfind('/'));
  // The option -a is needed because ls hides names that begin with a dot. For "/tmp/out-dir" the
  // search is for ".out-dir.", the start of a temporary name; the directory itself has no dot
  // before it and does not match.
  const std::string listing = RunProgram("/bin/ls", {"-a", parent}).out;
  EXPECT_EQ(listing.find("." + dir.path().substr(parent.size() + 1) + "."),
            std::string::npos)
      << listing;
  rmdir(dir.path().c_str());
}

TEST(Rewrite, TheRealRecordingReadsBackAlike) {
  // Without the recording the test is skipped, not failed, and GTEST_SKIP returns before anything
  // is run.
  if (!testfile::PathExists(kRecording))
    GTEST_SKIP() << kRecording << " is not present";
  testfile::TempFile out("recording.pqd");
  const RunResult run = RunTool(
      {"rewrite", kRecording, "-o", out.path(), "--compression", "none"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Texts(testfile::DigestFile(out.path())),
            Texts(InTimeOrder(testfile::DigestFile(kRecording))));
  ExpectChecks(out.path());
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
