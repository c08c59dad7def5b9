// Many handles at once: the same files opened on eight threads, one handle
// per thread, every value read through the exported functions. Handles
// share only the read-only tag dictionary, so every thread must see what a
// single thread sees (and ThreadSanitizer must see no race).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/corvalt.h"
#include "base/ordered_pool.h"
#include "testing/file_builder.h"
#include "testing/host_reader.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace {

namespace tf = testfile;

constexpr int kThreads = 8;

// Every sample file written to a temporary path, and the real recording
// when it is present.
class FileSet {
 public:
  FileSet() {
    for (const tf::SampleFile& sample : tf::SampleFiles()) {
      temps_.push_back(std::make_unique<tf::TempFile>(sample.name + ".pqd"));
      ok_ = ok_ && tf::WriteFile(sample.layout, temps_.back()->path());
      paths_.push_back(temps_.back()->path());
    }
    const std::string real =
        std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";
    if (std::FILE* probe = std::fopen(real.c_str(), "rb")) {
      std::fclose(probe);
      paths_.push_back(real);
    }
  }
  bool ok() const { return ok_; }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::vector<std::unique_ptr<tf::TempFile>> temps_;
  std::vector<std::string> paths_;
  bool ok_ = true;
};

// The digest of every file, read one after the other on one handle.
std::vector<std::string> ReadAll(const std::vector<std::string>& paths) {
  tf::HostReadOptions options;
  options.digest = true;
  std::vector<std::string> digests;
  pqdif_handle h = pqdif_create();
  if (h == nullptr) return digests;
  for (const std::string& path : paths) {
    int opened = pqdif_open(h, path.c_str());
    digests.push_back("open " + std::to_string(opened) + "\n" +
                      tf::ReadAsHost(h, options).digest);
    pqdif_close(h);
  }
  pqdif_destroy(h);
  return digests;
}

TEST(ManyHandles, EightThreadsReadTheSameFilesAlike) {
  FileSet files;
  ASSERT_TRUE(files.ok());
  const std::vector<std::string> expected = ReadAll(files.paths());
  ASSERT_EQ(expected.size(), files.paths().size());

  std::vector<std::vector<std::string>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] { seen[t] = ReadAll(files.paths()); });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), expected.size()) << "thread " << t;
    for (size_t f = 0; f < expected.size(); ++f) {
      EXPECT_TRUE(seen[t][f] == expected[f])
          << "thread " << t << " read " << files.paths()[f] << " otherwise";
    }
  }
}

// An archive on the ordered pool, one handle per file as the front ends
// read it: the files delivered in order, each read as one handle alone
// reads it.
TEST(ManyHandles, FilesOnTheOrderedPoolReadAsInTurn) {
  FileSet files;
  ASSERT_TRUE(files.ok());
  std::vector<std::string> paths;
  for (int round = 0; round < 3; ++round) {
    paths.insert(paths.end(), files.paths().begin(), files.paths().end());
  }
  const std::vector<std::string> expected = ReadAll(paths);
  std::vector<std::string> digests(paths.size());
  std::vector<std::string> delivered;
  ForEachInOrder(
      int(paths.size()), kThreads,
      [&](int i) { digests[size_t(i)] = ReadAll({paths[size_t(i)]})[0]; },
      [&](int i) { delivered.push_back(std::move(digests[size_t(i)])); });
  ASSERT_EQ(delivered.size(), expected.size());
  for (size_t f = 0; f < expected.size(); ++f) {
    EXPECT_TRUE(delivered[f] == expected[f]) << paths[f];
  }
}

// The digests are not empty shells: the files decode to values.
TEST(ManyHandles, SampleFilesDecodeValues) {
  FileSet files;
  ASSERT_TRUE(files.ok());
  int64_t values = 0;
  pqdif_handle h = pqdif_create();
  ASSERT_NE(h, nullptr);
  for (const std::string& path : files.paths()) {
    pqdif_open(h, path.c_str());
    values += tf::ReadAsHost(h).valuesDecoded;
    pqdif_close(h);
  }
  pqdif_destroy(h);
  EXPECT_GT(values, 100);
}

// Observations of different handles over the same file, queried in turn on
// many threads, each thread with its own handle and observation.
TEST(ManyHandles, HandlesOnOneFileStayIndependent) {
  tf::TempFile file("many-handles-standard.pqd");
  ASSERT_TRUE(tf::WriteFile(tf::StandardSampleLayout(), file.path()));
  std::vector<int> counts(kThreads, -1);
  std::vector<double> firstValues(kThreads, 0.0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      pqdif_handle h = pqdif_create();
      if (h == nullptr || pqdif_open(h, file.path().c_str()) != 1) {
        pqdif_destroy(h);
        return;
      }
      pqdif_observation obs = pqdif_request_observation(h, 3);
      double* values = nullptr;
      int count = 0;
      for (int round = 0; round < 50; ++round) {
        if (pqdif_observation_series_data(h, obs, 0, 1, &values, &count) != 1) {
          break;
        }
        counts[t] = count;
        firstValues[t] = values[0];
        pqdif_free_double_array(values);
      }
      pqdif_release_observation(h, obs);
      pqdif_destroy(h);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double factor = 120.0 * 2.0 / 14400.0;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(counts[t], 2) << "thread " << t;
    EXPECT_EQ(firstValues[t], factor * 100.0 + 1.0) << "thread " << t;
  }
}

}  // namespace
}  // namespace corvalt
