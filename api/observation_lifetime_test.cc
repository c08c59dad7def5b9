// The lifetime of observations behind the exported functions: the handle's
// registry refuses released, foreign and unknown pointers, close, reopen
// and destroy release what is still live, and arrays outlive the handle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "testing/observation_files.h"

namespace corvalt {
namespace {

using namespace observation_test_files;

// The tests ask a handle for the observation in record 3 through the exported C functions and
// check which calls accept the pointer, and until when. EveryObservationCall puts the calls that
// take an observation behind one signature. ExpectEveryCallRefused runs that list on a bad handle
// or pointer and expects 0 and untouched outputs from each entry. The same list, without its last
// entry, must succeed on a live observation, so a refusal is not just the result of bad arguments.
// The remaining tests end an observation by release, close, open or destroy and then check what is
// still usable.
TEST(ObservationLifetime, EveryRequestIsANewObject) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation a = pqdif_request_observation(f.h(), 3);
  pqdif_observation b = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // Both pointers come from the same record. Releasing one must not take away anything the other
  // still reads, so b is decoded only after a is gone.
  EXPECT_EQ(pqdif_release_observation(f.h(), a), 1);
  EXPECT_EQ(SeriesValues(f.h(), b, 1, 0), (std::vector<double>{1.5}));
  EXPECT_EQ(pqdif_release_observation(f.h(), b), 1);
}

TEST(ObservationLifetime, ReleasedObservationIsReadAgainAlike) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  // A release that spoiled what the handle keeps of the record would show from the second round
  // on.
  for (int round = 0; round < 3; ++round) {
    pqdif_observation obs = pqdif_request_observation(f.h(), 3);
    ASSERT_NE(obs, nullptr) << round;
    EXPECT_EQ(SeriesValues(f.h(), obs, 1, 0), (std::vector<double>{1.5}))
        << round;
    EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1) << round;
  }
  // Released while another observation of the record lives, and the other
  // way round: each reads its record whole.
  pqdif_observation a = pqdif_request_observation(f.h(), 3);
  // Here the older observation, a, outlives the younger b. Below, c is requested while a still
  // lives and then outlives it, which covers the opposite order.
  pqdif_observation b = pqdif_request_observation(f.h(), 3);
  EXPECT_EQ(pqdif_release_observation(f.h(), b), 1);
  EXPECT_EQ(SeriesValues(f.h(), a, 1, 0), (std::vector<double>{1.5}));
  pqdif_observation c = pqdif_request_observation(f.h(), 3);
  EXPECT_EQ(pqdif_release_observation(f.h(), a), 1);
  EXPECT_EQ(SeriesValues(f.h(), c, 1, 0), (std::vector<double>{1.5}));
  EXPECT_EQ(pqdif_release_observation(f.h(), c), 1);
}

// Every function of the interface that takes an observation, each with
// outputs that a test can check for being untouched.
struct Outputs {
  // The start values serve as marks: a refused call that cleared its outputs to 0 or to an empty
  // text would be caught as well as one that filled them.
  double d = -7.0;
  int n = -7;
  // The calls below pass 40 as the size of this buffer, so the two must change together.
  char text[40] = "kept";
  // Must start null, because the success test passes it to pqdif_free_double_array after each
  // call, including those that make no array.
  double* values = nullptr;
};
using ObservationCall =
    std::function<int(pqdif_handle, pqdif_observation, Outputs&)>;

// The entries ask for channel 0 and series 0 where they need an index, so a file used for the
// success test must have both. Release has to stay the last entry, since that test removes it with
// pop_back.
std::vector<ObservationCall> EveryObservationCall() {
  return {
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        return pqdif_observation_info(h, o, &x.d, x.text, 40, &x.n);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        return pqdif_observation_trigger_info(h, o, &x.n, &x.d);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        return pqdif_observation_channel_info(h, o, 0, x.text, 40, &x.n);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        // One int and one text buffer stand in for several outputs. That is enough here, because
        // the callers look only at the status and at whether anything was written, not at the
        // values.
        return pqdif_observation_channel_info_ex(h, o, 0, x.text, 40, &x.n,
                                                 &x.n, x.text, 40, &x.n);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        return pqdif_observation_channel_freq(h, o, 0, &x.d);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        return pqdif_observation_channel_group_id(h, o, 0, &x.n);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        return pqdif_observation_series_info(h, o, 0, 0, &x.n, x.text, 40,
                                             x.text, 40);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        return pqdif_observation_series_info_ex(h, o, 0, 0, &x.n, x.text, 40,
                                                x.text, 40, &x.n, &x.d, &x.d);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs& x) {
        // On success the array belongs to the caller, who finds it in x.values and has to free it.
        return pqdif_observation_series_data(h, o, 0, 0, &x.values, &x.n);
      },
      [](pqdif_handle h, pqdif_observation o, Outputs&) {
        // The only entry that ends the observation when it succeeds; any entry run after it on the
        // same pointer would be refused.
        return pqdif_release_observation(h, o);
      },
  };
}

// Every call fails on (h, obs) and leaves its outputs as they were.
void ExpectEveryCallRefused(pqdif_handle h, pqdif_observation obs) {
  // Names the failing entry by its position in the list: 0 is pqdif_observation_info, 9 is
  // pqdif_release_observation.
  int index = 0;
  for (const ObservationCall& call : EveryObservationCall()) {
    // Fresh for each call, so that a write by one entry is not reported against the next.
    Outputs x;
    EXPECT_EQ(call(h, obs, x), 0) << "call " << index;
    EXPECT_EQ(x.d, -7.0) << "call " << index;
    EXPECT_EQ(x.n, -7) << "call " << index;
    EXPECT_STREQ(x.text, "kept") << "call " << index;
    EXPECT_EQ(x.values, nullptr) << "call " << index;
    ++index;
  }
}

TEST(ObservationLifetime, EveryCallSucceedsOnALiveObservation) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  std::vector<ObservationCall> calls = EveryObservationCall();
  calls.pop_back();  // release is checked below
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  int index = 0;
  for (const ObservationCall& call : calls) {
    Outputs x;
    EXPECT_EQ(call(f.h(), obs, x), 1) << "call " << index++;
    // Only the series data call fills values; for the others this frees a null pointer.
    pqdif_free_double_array(x.values);
  }
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationLifetime, NullHandleOrObservationIsRefused) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  // One argument is bad at a time: first a null handle with a live observation, then a good handle
  // with a null observation.
  ExpectEveryCallRefused(nullptr, obs);
  ExpectEveryCallRefused(f.h(), nullptr);
  // The list run above included a release of obs on the null handle. A result of 1 here shows that
  // the refused release did not end the observation.
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
}

TEST(ObservationLifetime, ReleasedObservationIsRefused) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation obs = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(obs, nullptr);
  // The list that follows ends with another release, so releasing twice is covered too: 1 the
  // first time, 0 the second.
  EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
  // The registry tells, without looking at the freed object.
  ExpectEveryCallRefused(f.h(), obs);
}

TEST(ObservationLifetime, ObservationOfAnotherHandleIsRefused) {
  OpenedFile a(StandardLayout());
  // Both files have the same layout, so record 3 exists in each and only the ownership of the
  // pointer can make the difference.
  OpenedFile b(StandardLayout());
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  pqdif_observation obs = pqdif_request_observation(a.h(), 3);
  ASSERT_NE(obs, nullptr);
  ExpectEveryCallRefused(b.h(), obs);
  // Still live on its own handle.
  EXPECT_EQ(SeriesValues(a.h(), obs, 1, 0), (std::vector<double>{1.5}));
  EXPECT_EQ(pqdif_release_observation(a.h(), obs), 1);
}

TEST(ObservationLifetime, PointerNeverHandedOutIsRefused) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  // A valid, non-null address that no handle gave out. It has only the size of an int behind it,
  // so the refusal must come from the pointer itself and not from reading an observation there.
  int notAnObservation = 0;
  ExpectEveryCallRefused(
      f.h(), reinterpret_cast<pqdif_observation>(&notAnObservation));
}

TEST(ObservationLifetime, CloseAndReopenReleaseLiveObservations) {
  OpenedFile f(StandardLayout());
  ASSERT_TRUE(f.ok());
  pqdif_observation first = pqdif_request_observation(f.h(), 3);
  pqdif_observation second = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pqdif_close(f.h()), 1);  // frees both (the leak check tells)
  ExpectEveryCallRefused(f.h(), first);
  ExpectEveryCallRefused(f.h(), second);

  // Closing ended the observations but not the handle, which can be opened again.
  ASSERT_EQ(pqdif_open(f.h(), f.path().c_str()), 1);
  pqdif_observation third = pqdif_request_observation(f.h(), 3);
  ASSERT_NE(third, nullptr);
  // Opened again without a close in between, so the open itself has to release the third
  // observation.
  ASSERT_EQ(pqdif_open(f.h(), f.path().c_str()), 1);
  ExpectEveryCallRefused(f.h(), third);
}

TEST(ObservationLifetime, DestroyReleasesLiveObservations) {
  tf::TempFile file("observation-destroy.pqd");
  ASSERT_TRUE(tf::WriteFile(StandardLayout(), file.path()));
  // Made by hand instead of through OpenedFile, whose destructor would destroy the handle a second
  // time.
  pqdif_handle h = pqdif_create();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(pqdif_open(h, file.path().c_str()), 1);
  // The returned pointers are dropped, which leaves the handle as the only one that can free the
  // two observations.
  ASSERT_NE(pqdif_request_observation(h, 3), nullptr);
  ASSERT_NE(pqdif_request_observation(h, 3), nullptr);
  pqdif_destroy(h);  // the leak check tells whether both went
}

TEST(ObservationLifetime, ArraysOutliveTheHandle) {
  tf::TempFile file("observation-arrays.pqd");
  ASSERT_TRUE(tf::WriteFile(StandardLayout(), file.path()));
  pqdif_handle h = pqdif_create();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(pqdif_open(h, file.path().c_str()), 1);
  pqdif_observation obs = pqdif_request_observation(h, 3);
  ASSERT_NE(obs, nullptr);
  double* values = nullptr;
  int count = 0;
  ASSERT_EQ(pqdif_observation_series_data(h, obs, 1, 0, &values, &count), 1);
  // Destroyed while obs is still live and the array not yet freed. The observation goes with the
  // handle, the array must not.
  pqdif_destroy(h);
  // Checked before values[0] is read, since an empty array has no first element.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(values[0], 1.5);
  // Freeing takes no handle, so it still works after the destroy.
  pqdif_free_double_array(values);
}

}  // namespace
}  // namespace corvalt
