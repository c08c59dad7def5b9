// The exported functions of the handle alone: create, close, destroy,
// record count and the version text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/corvalt.h"
#include "api/frame.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

// Taken while the test program loads, before any handle exists.
const char* const kVersionBeforeAnyHandle = corvalt_version();

TEST(HandleApi, VersionIsOneStaticText) {
  ASSERT_NE(kVersionBeforeAnyHandle, nullptr);
  EXPECT_STREQ(kVersionBeforeAnyHandle, "corvalt-native-bridge/1.0");
  EXPECT_EQ(corvalt_version(), kVersionBeforeAnyHandle);
  pqdif_handle h = pqdif_create();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(corvalt_version(), kVersionBeforeAnyHandle);
  pqdif_destroy(h);
  EXPECT_STREQ(corvalt_version(), "corvalt-native-bridge/1.0");
}

TEST(HandleApi, FreshHandleCountsNoRecords) {
  pqdif_handle h = pqdif_create();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pqdif_record_count(h), 0);
  pqdif_destroy(h);
}

TEST(HandleApi, NullHandleFails) {
  EXPECT_EQ(pqdif_record_count(nullptr), -1);
  EXPECT_EQ(pqdif_close(nullptr), 0);
  pqdif_destroy(nullptr);  // accepted, does nothing
}

TEST(HandleApi, CloseWithoutFileSucceedsEveryTime) {
  pqdif_handle h = pqdif_create();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pqdif_close(h), 1);
  EXPECT_EQ(pqdif_close(h), 1);
  EXPECT_EQ(pqdif_record_count(h), 0);
  pqdif_destroy(h);
}

TEST(HandleApi, HandlesAreIndependent) {
  pqdif_handle a = pqdif_create();
  pqdif_handle b = pqdif_create();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  pqdif_destroy(a);
  EXPECT_EQ(pqdif_record_count(b), 0);
  EXPECT_EQ(pqdif_close(b), 1);
  pqdif_destroy(b);
}

// GUIDs reach the host as text: the observation record tag, cut by the
// snprintf rule like any other text.
TEST(HandleApi, GuidTextOfObservationTag) {
  struct Case {
    int size;
    const char* expected;
  };
  const Case kCases[] = {
      {64, "8973861a-f1c3-11cf-9d89-0080c72e70a3"},
      {37, "8973861a-f1c3-11cf-9d89-0080c72e70a3"},
      {36, "8973861a-f1c3-11cf-9d89-0080c72e70a"},
      {10, "8973861a-"},
      {1, ""},
  };
  for (const Case& c : kCases) {
    char text[64];
    std::memset(text, '#', sizeof text);
    CopyText(GuidText(tagRecObservation, text, c.size), text, c.size);
    EXPECT_STREQ(text, c.expected) << c.size;
    // Nothing is written past the terminating NUL.
    const size_t written = std::strlen(c.expected) + 1;
    if (written < sizeof text) {
      EXPECT_EQ(text[written], '#') << c.size;
    }
  }
  for (int size : {0, -1}) {
    char text[4] = "abc";
    EXPECT_EQ(GuidText(tagRecObservation, text, size), "") << size;
    CopyText(GuidText(tagRecObservation, text, size), text, size);
    EXPECT_STREQ(text, "abc") << size;
  }
  // A null buffer is skipped.
  EXPECT_EQ(GuidText(tagRecObservation, nullptr, 37), "");
  CopyText(GuidText(tagRecObservation, nullptr, 37), nullptr, 37);
}

}  // namespace
}  // namespace corvalt
