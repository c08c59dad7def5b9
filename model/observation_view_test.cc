// Shared values read on many threads at once, each thread with a file of
// its own, as the tool's file pool reads them.
#include "model/observation_view.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "reader/file_reader.h"
#include "testing/hostile_inputs.h"

namespace corvalt {
namespace {

// Every series of every channel of the file's one observation, summed;
// the values of series that share one are taken from one decoding.
double SumOfSharedSeries(const std::vector<uint8_t>& image) {
  auto file =
      reader::FileReader::OpenMemory(image.data(), int32_t(image.size()));
  double sum = 0.0;
  for (int record : file->ObservationRecords()) {
    auto obs = file->RequestObservation(record);
    if (obs == nullptr) continue;
    for (int c = 0; c < obs->ChannelCount(); ++c) {
      for (int s = 0; s < obs->SeriesCount(c); ++s) {
        model::ValueArray values;
        if (!model::ReadSeriesValues(obs.get(), c, s, &values)) continue;
        for (double v : values) sum += v;
      }
    }
  }
  return sum;
}

TEST(SharedValues, ThreadsReadTheSharedSeriesOfTheirOwnFiles) {
  const std::vector<uint8_t> image =
      testfile::BuildHostile(testfile::HostileKind::kSharedSeries, 8, 4096);
  const double expected = SumOfSharedSeries(image);
  ASSERT_NE(expected, 0.0);
  constexpr int kThreads = 4;
  std::vector<double> sums(kThreads, 0.0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        sums[t] = SumOfSharedSeries(image);
        if (sums[t] != expected) return;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (double sum : sums) EXPECT_EQ(sum, expected);
}

}  // namespace
}  // namespace corvalt
