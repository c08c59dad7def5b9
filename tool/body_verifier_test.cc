// Tests of the structural body check on hand-made bodies.
#include "tool/body_verifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/coding.h"
#include "elements/element_entry.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {
namespace {

// A body of `size` zero bytes with helpers to write entries into it.
struct Body {
  // With 4 bytes or more, the zeros alone are a sound body: the root's count is 0 and no entry
  // follows.
  explicit Body(size_t size) : bytes(size, 0) {}
  void Count(size_t at, int32_t count) { EncodeSigned32(&bytes[at], count); }
  // Both types are cut to one byte and not checked, so that undefined ones can be written too. The
  // link has no effect on an embedded scalar, whose check ends before reading it.
  void Entry(size_t at, int type, int physical, bool embedded, int32_t link) {
    bytes[at + kEntryElementTypeOffset] = uint8_t(type);
    bytes[at + kEntryPhysicalTypeOffset] = uint8_t(physical);
    bytes[at + kEntryEmbeddedOffset] = embedded ? 1 : 0;
    EncodeSigned32(&bytes[at + kEntryLinkOffsetOffset], link);
  }
  std::vector<BodyProblem> Verify(size_t limit = 10) const {
    return VerifyBody(bytes.data(), int64_t(bytes.size()), limit);
  }
  std::vector<uint8_t> bytes;
};

TEST(VerifyBody, AcceptsAWellFormedBody) {
  // Root at 0 with three entries (4, 32, 60): a vector of two UNS_INTEGER2
  // at 88, an embedded scalar, and a collection at 96 whose one entry
  // links a TIMESTAMPPQDIF scalar at 128.
  Body body(140);
  // The count takes 4 bytes and each entry 28, so the three entries end at 88, where the vector
  // begins.
  body.Count(0, 3);
  body.Entry(4, kElementVector, ID_PHYS_TYPE_UNS_INTEGER2, false, 88);
  body.Entry(32, kElementScalar, ID_PHYS_TYPE_UNS_INTEGER4, true, 0);
  body.Entry(60, kElementCollection, 0, false, 96);
  // A vector's value count has the same form as a collection's entry count, so Count writes both.
  // The two values take bytes 92 to 95, right up to the collection at 96.
  body.Count(88, 2);
  body.Count(96, 1);
  // The 12 bytes of the timestamp are 128 to 139, the last of the body.
  body.Entry(100, kElementScalar, ID_PHYS_TYPE_TIMESTAMPPQDIF, false, 128);
  EXPECT_TRUE(body.Verify().empty());
  // One byte less and the timestamp no longer fits.
  body.bytes.pop_back();
  EXPECT_EQ(body.Verify().size(), 1u);
}

TEST(VerifyBody, NamesEachItemThatDoesNotFit) {
  struct Case {
    const char* what;
    void (*build)(Body&);
    // A part of the first problem's message; later problems of a case are not compared.
    const char* message;
  };
  const Case kCases[] = {
      {"entries past the end", [](Body& b) { b.Count(0, 5); },
       "the collection at body offset 0 holds 5 entries, only 2 of which fit "
       "in the body"},
      {"collection link outside",
       [](Body& b) {
         b.Count(0, 1);
         // 64 is the first offset past the body, the smallest positive link that must be refused.
         b.Entry(4, kElementCollection, 0, false, 64);
       },
       "entry 0 of the collection at body offset 0 links to offset 64, "
       "outside the body (64 bytes)"},
      {"collection link to the root",
       [](Body& b) {
         b.Count(0, 1);
         // Entry accepts only links above 0, so this gives the message for an outside link, not
         // the one for a cycle.
         b.Entry(4, kElementCollection, 0, false, 0);
       },
       "links to offset 0, outside the body"},
      {"scalar value past the end",
       [](Body& b) {
         b.Count(0, 1);
         // A GUID of 16 bytes at 56 would end at 72, 8 bytes past the body.
         b.Entry(4, kElementScalar, ID_PHYS_TYPE_GUID, false, 56);
       },
       "links to a value of 16 bytes at offset 56, outside the body (64 "
       "bytes)"},
      {"wide embedded value",
       [](Body& b) {
         b.Count(0, 1);
         b.Entry(4, kElementScalar, ID_PHYS_TYPE_TIMESTAMPPQDIF, true, 0);
       },
       "embeds a value of 12 bytes, more than the entry's 8"},
      {"vector values past the end",
       [](Body& b) {
         b.Count(0, 1);
         b.Entry(4, kElementVector, ID_PHYS_TYPE_REAL8, false, 32);
         // Four values of 8 bytes start behind the count, at 36, and would end at 68, 4 bytes past
         // the body.
         b.Count(32, 4);
       },
       "holds 4 values (32 bytes) at offset 36, past the end of the body (64 "
       "bytes)"},
      {"negative vector count",
       [](Body& b) {
         b.Count(0, 1);
         b.Entry(4, kElementVector, ID_PHYS_TYPE_REAL8, false, 32);
         b.Count(32, -1);
       },
       "gives a negative value count -1"},
      {"unknown element type",
       [](Body& b) {
         b.Count(0, 1);
         b.Entry(4, 7, 0, false, 0);
       },
       "has the unknown element type 7"},
      {"unknown physical type",
       [](Body& b) {
         b.Count(0, 1);
         // Read back as a signed byte, 200 is 200 - 256 = -56.
         b.Entry(4, kElementScalar, 200, true, 0);
       },
       "has the unknown physical type -56"},
      {"collection that contains itself",
       [](Body& b) {
         b.Count(0, 1);
         b.Entry(4, kElementCollection, 0, false, 32);
         b.Count(32, 1);
         // The block at 32 links to itself. The root cannot play this part, as a link to 0 is
         // refused before the cycle test.
         b.Entry(36, kElementCollection, 0, false, 32);
       },
       "the collection at body offset 32 contains itself"},
  };
  for (const Case& c : kCases) {
    Body body(64);
    c.build(body);
    const std::vector<BodyProblem> problems = body.Verify();
    // Has to end the test when it fails, because problems[0] is read next.
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos)
        << c.what << ": " << problems[0].message;
  }
}

TEST(VerifyBody, AcceptsAVectorOfAnySizeInsideTheBody) {
  // A million bytes of values, one past them: sound, then cut short.
  const int32_t count = 1000000;
  // The root's count and entry take 32 bytes and the vector's count 4, so the values fill the rest
  // exactly.
  Body body(size_t(36 + count));
  body.Count(0, 1);
  body.Entry(4, kElementVector, ID_PHYS_TYPE_UNS_INTEGER1, false, 32);
  body.Count(32, count);
  EXPECT_TRUE(body.Verify().empty());
  body.Count(32, count + 1);
  const std::vector<BodyProblem> problems = body.Verify();
  ASSERT_EQ(problems.size(), 1u);
  // The problem is placed at the entry that links the vector, not at the vector itself.
  EXPECT_EQ(problems[0].offset, 4);
  EXPECT_NE(problems[0].message.find("past the end of the body"),
            std::string::npos);
}

TEST(VerifyBody, StopsDeepNestingAndKeepsToTheLimit) {
  // Collections nested one inside the next, 70 deep.
  const int depth = 70;
  // Each level is 32 bytes, a count and one entry linking to the next level. The 4 extra bytes
  // keep the last link, to 2240, inside the body.
  Body body(size_t(32 * depth + 4));
  for (int d = 0; d < depth; ++d) {
    const size_t at = size_t(32 * d);
    body.Count(at, 1);
    body.Entry(at + 4, kElementCollection, 0, false, int32_t(at + 32));
  }
  const std::vector<BodyProblem> problems = body.Verify();
  // The walk ends at the block it refuses, so the levels below add no problems.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].message, "collections nest deeper than 64 levels");

  Body many(28 * 20 + 4);
  many.Count(0, 20);
  // Element type 9 is unknown, so each of the 20 entries is a problem of its own and only the
  // limit holds the list to 5.
  for (int i = 0; i < 20; ++i) many.Entry(size_t(4 + 28 * i), 9, 0, false, 0);
  EXPECT_EQ(many.Verify(5).size(), 5u);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
