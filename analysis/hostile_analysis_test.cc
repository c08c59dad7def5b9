// Events and compliance over every class of hostile input, and over files
// that once made the analysis quadratic (many triggers on one definition
// of many series, many channels of one overlapping disturbance): they
// finish, and twice the file costs at most a little more than twice the
// work.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/compliance.h"
#include "analysis/event_listing.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"
#include "testing/resource_meter.h"
#include "testing/waveforms.h"

namespace corvalt {
namespace analysis {
namespace {

namespace tf = testfile;

// `count` channel instances and `count` trigger indices, all on one
// definition of `count` series definitions.
std::vector<uint8_t> ManyTriggers(int count) {
  tf::DataSource source;
  tf::ChannelDefn defn;
  defn.series.assign(size_t(count), tf::SeriesDefn());
  source.channels = {defn};
  tf::Observation obs;
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  obs.triggerTime = TIMESTAMPPQDIF{};
  obs.channelTriggerIdx = std::vector<uint32_t>(size_t(count), 0u);
  obs.extra = {tf::Scalar(tagCharactMagnitude, tf::Real8(100.0))};
  obs.channels.assign(size_t(count), tf::ChannelInstance());
  tf::FileLayout layout;
  layout.records = {tf::DataSourceRecord(source), tf::ObservationRecord(obs)};
  return tf::Build(layout).bytes;
}

// `count` voltage channels that dip together.
std::vector<uint8_t> ManyPhases(int count) {
  tf::WaveformEvent event;
  for (int c = 0; c < count; ++c) {
    tf::WaveChannel channel;
    channel.name = "V" + std::to_string(c);
    channel.wave.seconds = 0.1;
    channel.wave.rate = 800.0;
    channel.wave.planted = {{0.02, 0.08, 50.0}};
    event.channels.push_back(channel);
  }
  event.baseQuantity = 230.0;
  return tf::Build(tf::WaveformEventFile(event)).bytes;
}

size_t Analyse(const std::vector<uint8_t>& bytes) {
  auto reader =
      reader::FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  const std::vector<EventRow> rows = FileEvents(*reader, "hostile", {});
  ComplianceInput input;
  input.AddFile(*reader, "hostile");
  CheckCompliance(input, 230.0, 0);
  return rows.size();
}

struct Case {
  const char* what;
  std::function<std::vector<uint8_t>(int)> build;
  int count;
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"triggers on one definition of many series", ManyTriggers, 2000},
      {"channels of one disturbance", ManyPhases, 200},
  };
  for (const tf::HostileClass& c : tf::HostileClasses()) {
    const tf::HostileKind kind = c.kind;
    cases.push_back(
        {c.name, [kind](int n) { return tf::BuildHostile(kind, n, 1 << 14); },
         8});
  }
  return cases;
}

TEST(HostileAnalysis, EveryClassFinishes) {
  for (const Case& c : Cases()) {
    const size_t rows = Analyse(c.build(c.count));
    EXPECT_LE(rows, size_t(c.count) + 1) << c.what;
  }
  EXPECT_EQ(Analyse(ManyPhases(3)), 1u);
  EXPECT_EQ(Analyse(ManyTriggers(3)), 1u);
}

TEST(HostileAnalysis, WorkGrowsLinearlyWithTheFile) {
  tf::InstructionCounter counter;
  if (!counter.Available()) GTEST_SKIP() << "no instruction counter here";
  for (const Case& c : Cases()) {
    int64_t work[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const std::vector<uint8_t> bytes = c.build(c.count << i);
      counter.Start();
      Analyse(bytes);
      work[i] = counter.Stop();
    }
    std::printf("%s: %lld, then %lld instructions\n", c.what,
                (long long)work[0], (long long)work[1]);
    EXPECT_LE(double(work[1]), 2.5 * double(work[0])) << c.what;
  }
}

}  // namespace
}  // namespace analysis
}  // namespace corvalt
