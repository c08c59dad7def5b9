// Tests of new observations: values stored as REAL8 or as scaled
// integers, shares, names and identifiers, read back through the reader.
#include "writer/new_observation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/collection.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"
#include "writer/file_writer.h"
#include "writer/observation_sequence.h"

namespace corvalt {
namespace writer {
namespace {

// Both trees come from the same o.channels, which keeps definitions and instances in step. The
// checks are EXPECT because ASSERT returns without a value and cannot be used in a function that
// returns one. Commit comes before Open, as the file has its final name only then.
std::unique_ptr<reader::FileReader> WriteAndOpen(const NewSource& source,
                                                 const NewObservation& o,
                                                 const std::string& path) {
  std::string error;
  auto file = FileWriter::Create(path, FileOptions{}, nullptr, &error);
  ObservationSequence sequence(file.get());
  EXPECT_TRUE(sequence.Add(DataSourceTree(source, o.channels), nullptr,
                           ObservationTree(o)));
  EXPECT_TRUE(file->Commit());
  return reader::FileReader::Open(path);
}

// Copies the values out, so that whole series can be compared with ==.
std::vector<double> ValuesOf(reader::ObservationReader& obs, int c, int s) {
  reader::SeriesValues v = obs.Values(c, s);
  return std::vector<double>(v.values.get(), v.values.get() + v.count);
}

TEST(NewObservation, ValuesScaledSamplesAndSharesReadBack) {
  NewChannel first;
  first.name = "Va";
  first.phase = ID_PHASE_AN;
  first.quantityMeasured = ID_QM_VOLTAGE;
  first.frequency = 50.0;
  NewSeries time;
  time.quantityUnits = ID_QU_SECONDS;
  time.valueType = kTimeValueType;
  time.values = {0.0, 0.25, 0.5};
  NewSeries small;  // fits INTEGER2
  small.quantityUnits = ID_QU_VOLTS;
  small.scaled = true;
  // The two ends of the INTEGER2 range: one step further on either side would turn the series into
  // INTEGER4.
  small.samples = {-32768, 0, 32767};
  small.scale = 0.1;
  small.offset = 2.0;
  first.series = {time, small};
  // A copy, so the second channel keeps the phase, quantity and 50 Hz of the first; the checks on
  // "Ib" below expect just those.
  NewChannel second = first;
  second.name = "Ib";
  // With its own values gone, whatever this series reads back must come from channel 0.
  second.series[0].values.clear();
  second.series[0].sharedFrom = std::make_pair(0u, 0u);
  second.series[1].samples = {-40000, 1, 40000};  // needs INTEGER4
  NewSeries plain;
  plain.valueType = ID_SERIES_VALUE_TYPE_VAL;
  plain.valueTypeName = "avg";
  plain.characteristic = GuidLiteral("a6b31ae5-b451-11d1-ae17-0060083a2628");
  // A value with no exact binary form, a negative zero and one near the top of the double range:
  // each must come back bit for bit from REAL8.
  plain.values = {0.1, -0.0, 1e308};
  second.series.push_back(plain);
  // Channel 0's scaled series, shared: its two indices are not alike.
  NewSeries borrowed;
  borrowed.quantityUnits = ID_QU_VOLTS;
  // Swapped, the indices would name series 0 of channel 1, which leads to the time values, and the
  // comparison with `a` below would fail.
  borrowed.sharedFrom = std::make_pair(0u, 1u);
  second.series.push_back(borrowed);
  NewObservation o;
  o.name = "made";
  o.start = TIMESTAMPPQDIF{45365, 33893.125};
  o.created = o.start;
  // An eighth of a second after the start, so a mix-up of the two times would show.
  o.triggered = TIMESTAMPPQDIF{45365, 33893.25};
  o.channels = {first, second};
  NewSource source;
  source.name = "station";
  source.equipment = GuidLiteral("e6b5172b-f747-11cf-9d89-0080c72e70a3");

  testfile::TempFile path("new.pqd");
  auto file = WriteAndOpen(source, o, path.path());
  auto obs = file->RequestObservation(file->ObservationRecords().at(0));
  ASSERT_NE(obs, nullptr);
  reader::ObservationInfo info;
  ASSERT_TRUE(obs->Info(info));
  EXPECT_EQ(info.name, "made");
  EXPECT_EQ(info.start.sec, 33893.125);
  reader::TriggerInfo trigger;
  ASSERT_TRUE(obs->Trigger(trigger));
  EXPECT_EQ(trigger.triggered.sec, 33893.25);
  reader::ChannelInfo channel;
  ASSERT_TRUE(obs->Channel(1, channel));
  EXPECT_EQ(channel.name, "Ib");
  EXPECT_EQ(channel.phaseId, ID_PHASE_AN);
  EXPECT_EQ(channel.quantityMeasured, ID_QM_VOLTAGE);
  double frequency = 0;
  ASSERT_TRUE(obs->ChannelFrequency(1, frequency));
  EXPECT_EQ(frequency, 50.0);

  EXPECT_EQ(ValuesOf(*obs, 1, 0), time.values);
  EXPECT_EQ(obs->Encoding(0, 1).physicalType, ID_PHYS_TYPE_INTEGER2);
  EXPECT_EQ(obs->Encoding(1, 1).physicalType, ID_PHYS_TYPE_INTEGER4);
  const std::vector<double> a = ValuesOf(*obs, 0, 1);
  const std::vector<double> b = ValuesOf(*obs, 1, 1);
  for (size_t k = 0; k < 3; ++k) {
    // The expected value is computed in double as scale * sample + offset, -3274.8 for the first
    // sample. Exact equality holds only if the reader does the same arithmetic on an unrounded
    // scale.
    EXPECT_EQ(a[k], 0.1 * small.samples[k] + 2.0) << k;
    EXPECT_EQ(b[k], 0.1 * second.series[1].samples[k] + 2.0) << k;
  }
  // Series 3 is the borrowed one, pushed after the two copied series and the plain one.
  EXPECT_EQ(ValuesOf(*obs, 1, 3), a);
  const std::vector<double> c = ValuesOf(*obs, 1, 2);
  ASSERT_EQ(c.size(), 3u);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the sign was kept.
  EXPECT_TRUE(std::signbit(c[1]));
  EXPECT_EQ(c[2], 1e308);
  reader::SeriesInfo series;
  ASSERT_TRUE(obs->Series(1, 2, series));
  EXPECT_EQ(series.characteristic, *plain.characteristic);
  reader::SeriesDefinition definition;
  ASSERT_TRUE(obs->Definition(1, 2, definition));
  EXPECT_EQ(definition.valueTypeName, "avg");
  // The plain series has the values method alone; the scaled one checked next must carry both
  // flags.
  EXPECT_EQ(definition.storageMethod, ID_SERIES_METHOD_VALUES);
  ASSERT_TRUE(obs->Definition(1, 1, definition));
  EXPECT_EQ(definition.storageMethod,
            ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED);
  EXPECT_TRUE(file->CheckIntegrity().Complete());
}

}  // namespace
}  // namespace writer
}  // namespace corvalt
