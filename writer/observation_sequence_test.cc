// Tests of observation sequences: a data source or monitor settings record
// only where the one in force changes, and every observation read with the
// records it came with.
#include "writer/observation_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/collection.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"
#include "testing/observation_digest.h"

namespace corvalt {
namespace writer {
namespace {

std::unique_ptr<CPQDIF_E_Collection> SourceNamed(const std::string& name) {
  testfile::DataSource source;
  testfile::ChannelDefn defn;
  defn.name = name;
  defn.series = {testfile::SeriesDefn{}};
  source.channels = {defn};
  return testfile::BuildTree(testfile::DataSourceRecord(source));
}

std::unique_ptr<CPQDIF_E_Collection> Settings(double ratio) {
  testfile::MonitorSettings settings;
  settings.useCalibration = true;
  settings.useTransducer = true;
  testfile::ChannelSetting s;
  s.systemSideRatio = ratio;
  settings.channels = {s};
  return testfile::BuildTree(testfile::MonitorSettingsRecord(settings));
}

std::unique_ptr<CPQDIF_E_Collection> Observation(double value) {
  testfile::FileLayout layout =
      testfile::OneSeriesFile(testfile::Array(ID_PHYS_TYPE_REAL8, {value}));
  return testfile::BuildTree(layout.records[2]);
}

using Tree = std::unique_ptr<CPQDIF_E_Collection>;

// One step: the data source and settings of an observation, null for none.
struct Step {
  const char* source;
  double ratio;  // 0: no monitor settings
};

std::vector<GUID> Written(const std::vector<Step>& steps,
                          std::vector<double>* values) {
  testfile::TempFile path("sequence.pqd");
  std::string error;
  auto file = FileWriter::Create(path.path(), FileOptions{}, nullptr, &error);
  if (file == nullptr) {
    ADD_FAILURE() << error;
    return {};
  }
  ObservationSequence sequence(file.get());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_TRUE(
        sequence.Add(steps[i].source ? SourceNamed(steps[i].source) : nullptr,
                     steps[i].ratio > 0 ? Settings(steps[i].ratio) : nullptr,
                     Observation(double(i + 1))));
  }
  EXPECT_TRUE(file->Commit());
  auto read = reader::FileReader::Open(path.path());
  std::vector<GUID> tags;
  if (read == nullptr) {
    ADD_FAILURE() << "the written file does not open";
    return tags;
  }
  for (int r = 1; r < read->RecordCount(); ++r) {
    reader::RecordInfo info;
    read->Record(r, info);
    tags.push_back(info.tag);
  }
  for (int record : read->ObservationRecords()) {
    auto obs = read->RequestObservation(record);
    if (obs == nullptr) {
      ADD_FAILURE() << "observation at record " << record << " not given";
      values->push_back(-1.0);
      continue;
    }
    reader::SeriesValues v = obs->Values(0, 0);
    values->push_back(v.count == 1 ? v.values[0] : -1.0);
  }
  return tags;
}

constexpr GUID kDS = tagRecDataSource;
constexpr GUID kMS = tagRecMonitorSettings;
constexpr GUID kObs = tagRecObservation;

TEST(ObservationSequence, EqualRecordsAreWrittenOnce) {
  std::vector<double> values;
  EXPECT_EQ(Written({{"a", 2.0}, {"a", 2.0}, {"a", 2.0}}, &values),
            (std::vector<GUID>{kDS, kMS, kObs, kObs, kObs}));
  // Each observation is read with the ratio it was written with: the
  // factor monitor side over system side, 1 / 2.
  EXPECT_EQ(values, (std::vector<double>{0.5, 1.0, 1.5}));
}

TEST(ObservationSequence, ARecordIsWrittenWhereTheOneInForceChanges) {
  std::vector<double> values;
  EXPECT_EQ(
      Written({{"a", 2.0}, {"a", 4.0}, {"b", 4.0}, {"b", 0}, {"b", 4.0}},
              &values),
      (std::vector<GUID>{kDS, kMS, kObs, kMS, kObs, kDS, kMS, kObs,
                         // settings no longer apply: a data source ends them
                         kDS, kObs, kMS, kObs}));
  EXPECT_EQ(values, (std::vector<double>{0.5, 0.5, 0.75, 4.0, 1.25}));
}

// An observation without a data source after one with: a data source that
// defines nothing keeps it from being read with the one before.
TEST(ObservationSequence, AnObservationWithoutADataSourceIsReadWithNone) {
  std::vector<double> values;
  EXPECT_EQ(
      Written({{nullptr, 0}, {"a", 0}, {nullptr, 0}, {nullptr, 0}}, &values),
      (std::vector<GUID>{kObs, kDS, kObs, kDS, kObs, kObs}));
  EXPECT_EQ(values, (std::vector<double>{-1.0, 2.0, -1.0, -1.0}));
}

}  // namespace
}  // namespace writer
}  // namespace corvalt
