// Tests of the body parser on hand-built bodies, damaged ones included.
// Every body is parsed from an exactly sized heap copy, so a read past
// its end shows up under AddressSanitizer.
#include "elements/body_parser.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_entry.h"
#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"
#include "testing/test_tags.h"

namespace corvalt {
namespace {

// Lays a body out byte by byte, so that any layout, sound or not, can be
// written down.
class BodyBuilder {
 public:
  // Also the offset at which the next appended item will start, since bytes only grow at the end.
  // Tests compare it with the layout they worked out by hand before they rely on hard-coded links.
  int32_t Size() const { return int32_t(bytes.size()); }

  // Appends in the file's byte order through EncodeSigned32. Like the other appenders it returns
  // the builder, so a body reads top to bottom in file order. Nothing checks that a count or link
  // agrees with what follows, which is what lets the tests write damaged bodies.
  BodyBuilder& I32(int32_t v) {
    uint8_t b[4];
    EncodeSigned32(b, v);
    bytes.insert(bytes.end(), b, b + 4);
    return *this;
  }
  // Takes a std::string because the data often holds zero bytes. A plain literal would be cut at
  // its first zero, so such callers pass the length explicitly, as in std::string("ab\0\0", 4).
  BodyBuilder& Raw(const std::string& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  BodyBuilder& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  // The link is an offset from the start of the body, not from the entry. With one entry the first
  // free offset is 4 + 28 = 32, with two it is 60, with three 88. Many tests leave linkSize at 0
  // and still expect the item to be read, so the item's extent has to come from its type and
  // count.
  BodyBuilder& LinkEntry(const GUID& tag, uint8_t elementType,
                         uint8_t physicalType, int32_t link,
                         int32_t linkSize = 0) {
    Head(tag, elementType, physicalType, 0);
    return I32(link).I32(linkSize);
  }
  BodyBuilder& EmbeddedEntry(const GUID& tag, uint8_t physicalType,
                             const std::string& value8) {
    Head(tag, kElementScalar, physicalType, 1);
    std::string value = value8;
    // Pads a short value with zeros and cuts a long one, so the entry keeps its fixed size and the
    // offsets of later items hold.
    value.resize(kEntryEmbeddedSize, '\0');
    return Raw(value);
  }
  // An embedded UNS_INTEGER4 scalar: a simple marker entry.
  BodyBuilder& Marker(const GUID& tag, uint32_t v) {
    // The length 4 is passed on explicitly because small values contain zero bytes: 7 is stored as
    // 07 00 00 00.
    uint8_t b[4];
    EncodeFixed32(b, v);
    return EmbeddedEntry(tag, ID_PHYS_TYPE_UNS_INTEGER4,
                         std::string(reinterpret_cast<char*>(b), 4));
  }

  // Public so that a test can hand the raw bytes to ParseWith or overwrite single ones after the
  // layout is done.
  std::vector<uint8_t> bytes;

 private:
  // Writes the first 20 bytes of an entry: 16 of tag, then element type, physical type, the
  // embedded flag and a zero. The caller must append exactly 8 more, either link and link size or
  // the embedded value, or every later offset shifts.
  void Head(const GUID& tag, uint8_t elementType, uint8_t physicalType,
            uint8_t embedded) {
    bytes.insert(bytes.end(), tag.bytes, tag.bytes + 16);
    bytes.push_back(elementType);
    bytes.push_back(physicalType);
    bytes.push_back(embedded);
    bytes.push_back(0);
  }
};

// The tree and the return value are kept apart because they can disagree: a root may hold children
// while the result is false.
struct Parsed {
  std::unique_ptr<CPQDIF_E_Collection> root;
  bool result = false;
};

// The copy is freed on return while the tree lives on, so the controller must be one that copies
// values. With a BorrowingController the vectors of the returned tree would point into freed
// memory.
Parsed ParseWith(PQController& controller, const std::vector<uint8_t>& body) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[body.size()]);
  // An empty vector may give a null data(), which memcpy must not receive even for 0 bytes.
  if (!body.empty()) std::memcpy(copy.get(), body.data(), body.size());
  Parsed parsed;
  parsed.root = std::make_unique<CPQDIF_E_Collection>();
  parsed.result =
      controller.ParseBody(copy.get(), int32_t(body.size()), parsed.root.get());
  return parsed;
}

// The controller may die here before the tree is used, because the default one has no arena and
// its elements are owned through the root.
Parsed Parse(const BodyBuilder& body) {
  PQController controller;
  return ParseWith(controller, body.bytes);
}

// The marker value of the embedded scalar with this tag, or -1.
int64_t MarkerOf(const CPQDIF_E_Collection* c, const GUID& tag) {
  auto* scalar = static_cast<CPQDIF_E_Scalar*>(c->Find(tag, kElementScalar));
  uint32_t v = 0;
  // Absence and a scalar of another physical type both give -1. The wider signed return type keeps
  // that apart from every marker value, 0xFFFFFFFF included.
  if (scalar == nullptr || !scalar->GetUnsInteger4(v)) return -1;
  return v;
}

// Totals over a whole tree, used to check that hostile sharing of blocks or vectors stays within
// the parse budget. The root itself is not counted, and valueBytes covers vectors only.
struct TreeStats {
  int64_t elements = 0;
  int64_t vectors = 0;
  int64_t valueBytes = 0;
};

// Adds to stats without clearing it, which lets the recursion share one total; the caller starts
// with a fresh TreeStats. The recursion goes as deep as the tree, which the parser's depth limit
// bounds.
void Measure(const CPQDIF_E_Collection* c, TreeStats* stats) {
  for (int i = 0; i < c->GetCount(); ++i) {
    CPQDIF_Element* child = c->GetAt(i);
    ++stats->elements;
    if (child->GetElementType() == kElementCollection) {
      Measure(static_cast<CPQDIF_E_Collection*>(child), stats);
    } else if (child->GetElementType() == kElementVector) {
      ++stats->vectors;
      stats->valueBytes += static_cast<CPQDIF_E_Vector*>(child)->ByteSize();
    }
  }
}

// Number of collections in the chain of first children below c.
int ChainDepth(const CPQDIF_E_Collection* c) {
  // Looks at child 0 only, and children are in tag order, so a test using this must make the
  // nested collection the lowest tag of its block or its sole child.
  int depth = 0;
  while (c->GetCount() > 0 &&
         c->GetAt(0)->GetElementType() == kElementCollection) {
    c = static_cast<CPQDIF_E_Collection*>(c->GetAt(0));
    ++depth;
  }
  return depth;
}

// Layout: count at 0, entries at 4 and 32, the vector's count word at 60, its three characters at
// 64 to 66, one padding byte at 67, and the timestamp at 68 to 79. The count 3 includes the
// terminating zero, which GetText leaves out of "ab". The timestamp is a 4-byte day followed by an
// 8-byte double, whose last bytes E0 3F make 0.5.
TEST(BodyParser, ParsesTheObservationExample) {
  BodyBuilder body;
  body.I32(2)
      .LinkEntry(tagObservationName, kElementVector, ID_PHYS_TYPE_CHAR1, 60, 8)
      .LinkEntry(tagTimeStart, kElementScalar, ID_PHYS_TYPE_TIMESTAMPPQDIF, 68,
                 12)
      .I32(3)
      .Raw(std::string("ab\0\0", 4))
      .Raw(std::string("\x01\0\0\0\0\0\0\0\0\0\xE0\x3F", 12));
  ASSERT_EQ(body.Size(), 80);
  Parsed p = Parse(body);
  EXPECT_TRUE(p.result);
  ASSERT_EQ(p.root->GetCount(), 2);

  auto* name = static_cast<CPQDIF_E_Vector*>(p.root->GetAt(0));
  ASSERT_EQ(name->GetElementType(), kElementVector);
  EXPECT_EQ(name->GetTag(), tagObservationName);
  EXPECT_EQ(name->GetPhysicalType(), ID_PHYS_TYPE_CHAR1);
  EXPECT_EQ(name->Count(), 3);
  std::string text;
  ASSERT_TRUE(name->GetText(text));
  EXPECT_EQ(text, "ab");

  auto* start = static_cast<CPQDIF_E_Scalar*>(p.root->GetAt(1));
  ASSERT_EQ(start->GetElementType(), kElementScalar);
  EXPECT_EQ(start->GetTag(), tagTimeStart);
  TIMESTAMPPQDIF time;
  ASSERT_TRUE(start->GetTimestamp(time));
  EXPECT_EQ(time.day, 1u);
  EXPECT_EQ(time.sec, 0.5);
}

// A count of 0 is well formed but makes no element, and the result is false just as for a damaged
// body. Callers cannot tell the two apart by the result.
TEST(BodyParser, CountZeroLeavesTheRootEmpty) {
  BodyBuilder body;
  body.I32(0);
  Parsed p = Parse(body);
  EXPECT_FALSE(p.result);
  EXPECT_EQ(p.root->GetCount(), 0);
}

TEST(BodyParser, BodiesWithoutEntriesLeaveTheRootEmpty) {
  const std::vector<std::vector<uint8_t>> kBodies = {
      {0x01},                    // too short for the count
      {0x01, 0x00, 0x00},        // still too short
      {0xFF, 0xFF, 0xFF, 0xFF},  // count -1
      {0x00, 0x00, 0x00, 0x80},  // count INT_MIN
  };
  // A new controller for each body keeps the counters and gathered children of one parse out of
  // the next.
  for (const auto& body : kBodies) {
    PQController controller;
    Parsed p = ParseWith(controller, body);
    EXPECT_FALSE(p.result);
    EXPECT_EQ(p.root->GetCount(), 0);
  }
}

// Each call breaks one argument and leaves the others valid, so a failure points at the check
// concerned. Sizes of 0 and below must be refused before the body is read.
TEST(BodyParser, RefusesMissingArguments) {
  const uint8_t body[4] = {};
  CPQDIF_E_Collection root;
  PQController controller;
  EXPECT_FALSE(controller.ParseBody(nullptr, 4, &root));
  EXPECT_FALSE(controller.ParseBody(body, 0, &root));
  EXPECT_FALSE(controller.ParseBody(body, -4, &root));
  EXPECT_FALSE(controller.ParseBody(body, 4, nullptr));
}

// A collection link outside the body, or to the root at 0, leaves an empty
// collection and ends its block: the marker after it is not read.
TEST(BodyParser, CollectionLinkThatCannotBeFollowedEndsItsBlock) {
  // The body is 60 bytes, so the link kSize is the first offset outside it. INT_MIN and INT_MAX
  // check that the range test holds where adding to the link would overflow 32 bits.
  const int32_t kSize = 4 + 2 * kEntrySize;
  const int32_t kLinks[] = {0, kSize, kSize + 100, -4, INT_MIN, INT_MAX};
  for (int32_t link : kLinks) {
    BodyBuilder body;
    body.I32(2)
        .LinkEntry(Tag(1), kElementCollection, 0, link)
        .Marker(Tag(2), 7);
    ASSERT_EQ(body.Size(), kSize);
    Parsed p = Parse(body);
    // The result is true although the block was cut short, because the collection itself was made.
    // It therefore does not show whether everything was read.
    EXPECT_TRUE(p.result) << link;
    ASSERT_EQ(p.root->GetCount(), 1) << link;
    CPQDIF_Element* child = p.root->GetAt(0);
    EXPECT_EQ(child->GetElementType(), kElementCollection);
    EXPECT_EQ(static_cast<CPQDIF_E_Collection*>(child)->GetCount(), 0);
  }
}

// A stop ends only the block in which it happens. The nested block stops at its link to 0, so
// Tag(4) is lost, but the root goes on to its second entry and finds 22.
TEST(BodyParser, ParsingOfTheEnclosingBlockGoesOn) {
  BodyBuilder body;
  body.I32(2)
      .LinkEntry(Tag(1), kElementCollection, 0, 60)
      .Marker(Tag(2), 22)
      // Offset 60: the nested block, whose first entry links to the root.
      .I32(2)
      .LinkEntry(Tag(3), kElementCollection, 0, 0)
      .Marker(Tag(4), 44);
  Parsed p = Parse(body);
  ASSERT_EQ(p.root->GetCount(), 2);
  EXPECT_EQ(MarkerOf(p.root.get(), Tag(2)), 22);
  auto* nested = static_cast<CPQDIF_E_Collection*>(p.root->GetAt(0));
  ASSERT_EQ(nested->GetCount(), 1);
  EXPECT_EQ(nested->GetAt(0)->GetTag(), Tag(3));
  EXPECT_EQ(MarkerOf(nested, Tag(4)), -1);
}

// The outer block at 32 takes 4 + 2 * 28 = 60 bytes, which puts the inner one at 92. Tag(4)
// follows Tag(5) in the file but comes out at index 0, so nested blocks are put in tag order too.
TEST(BodyParser, ParsesNestedCollections) {
  BodyBuilder body;
  body.I32(1)
      .LinkEntry(Tag(1), kElementCollection, 0, 32, 60)
      // Offset 32.
      .I32(2)
      .Marker(Tag(5), 50)
      .LinkEntry(Tag(4), kElementCollection, 0, 92, 32)
      // Offset 92.
      .I32(1)
      .Marker(Tag(6), 60);
  Parsed p = Parse(body);
  EXPECT_TRUE(p.result);
  auto* outer = static_cast<CPQDIF_E_Collection*>(p.root->GetAt(0));
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->GetCount(), 2);
  EXPECT_EQ(MarkerOf(outer, Tag(5)), 50);
  auto* inner = static_cast<CPQDIF_E_Collection*>(outer->GetAt(0));
  EXPECT_EQ(inner->GetTag(), Tag(4));
  EXPECT_EQ(MarkerOf(inner, Tag(6)), 60);
}

// Offset 0 is a valid place for a scalar, though a collection link to 0 is refused: reading the
// count as a value cannot cause recursion. The REAL8 sits at 60, right after the two entries.
TEST(BodyParser, LinkedScalarIsReadWhereItsLinkPoints) {
  BodyBuilder body;
  body.I32(2)
      .LinkEntry(Tag(1), kElementScalar, ID_PHYS_TYPE_UNS_INTEGER4, 0)
      .LinkEntry(Tag(2), kElementScalar, ID_PHYS_TYPE_REAL8, 60, 8)
      .Raw(std::string("\0\0\0\0\0\0\xF8\xBF", 8));  // -1.5
  Parsed p = Parse(body);
  ASSERT_EQ(p.root->GetCount(), 2);
  // Offset 0 is the root's count, 2.
  EXPECT_EQ(MarkerOf(p.root.get(), Tag(1)), 2);
  double r8 = 0.0;
  ASSERT_TRUE(static_cast<CPQDIF_E_Scalar*>(p.root->GetAt(1))->GetReal8(r8));
  EXPECT_EQ(r8, -1.5);
}

// A linked scalar whose value does not lie wholly inside the body creates
// nothing and ends its block.
TEST(BodyParser, LinkedScalarOutsideTheBodyEndsItsBlock) {
  struct Case {
    int physicalType;
    int32_t link;  // relative to the body size when negative offsets
  };
  // The body is 64 bytes. A REAL8 at 60 would need bytes up to 68, a timestamp at 56 also up to
  // 68, and a GUID at 49 up to 65, a single byte too many. INT_MAX covers a link whose end does
  // not fit in 32 bits.
  const int32_t kSize = 4 + 2 * kEntrySize + 4;
  const Case kCases[] = {
      {ID_PHYS_TYPE_UNS_INTEGER4, kSize},
      {ID_PHYS_TYPE_UNS_INTEGER4, kSize + 1},
      {ID_PHYS_TYPE_UNS_INTEGER4, -1},
      {ID_PHYS_TYPE_REAL8, kSize - 4},  // straddles the end
      {ID_PHYS_TYPE_TIMESTAMPPQDIF, kSize - 8},
      {ID_PHYS_TYPE_GUID, kSize - 15},
      {ID_PHYS_TYPE_UNS_INTEGER4, INT_MAX},
  };
  for (const Case& c : kCases) {
    BodyBuilder body;
    body.I32(2)
        .LinkEntry(Tag(1), kElementScalar, uint8_t(c.physicalType), c.link)
        .Marker(Tag(2), 9)
        .Zeros(4);
    ASSERT_EQ(body.Size(), kSize);
    Parsed p = Parse(body);
    // The marker that follows would have made the result true and the count 1, so both checks show
    // that it was not reached.
    EXPECT_FALSE(p.result) << c.physicalType << " at " << c.link;
    EXPECT_EQ(p.root->GetCount(), 0) << c.physicalType << " at " << c.link;
  }
}

// Guards the other side of the limit: the GUID takes bytes 32 to 47 of a 48-byte body, so a bounds
// check that is too strict by one would drop it.
TEST(BodyParser, LinkedScalarEndingExactlyAtTheEndIsRead) {
  BodyBuilder body;
  body.I32(1)
      .LinkEntry(Tag(1), kElementScalar, ID_PHYS_TYPE_GUID, 32, 16)
      .Raw(
          std::string(reinterpret_cast<const char*>(ID_QT_WAVEFORM.bytes), 16));
  Parsed p = Parse(body);
  GUID g{};
  ASSERT_EQ(p.root->GetCount(), 1);
  ASSERT_TRUE(static_cast<CPQDIF_E_Scalar*>(p.root->GetAt(0))->GetGuid(g));
  EXPECT_EQ(g, ID_QT_WAVEFORM);
}

// An embedded value has only the 8 bytes of its entry; wider types get
// zeros after them, and nothing past the entry is read.
TEST(BodyParser, WideEmbeddedScalarTakesOnlyTheEntryBytes) {
  const int kWideTypes[] = {ID_PHYS_TYPE_COMPLEX16, ID_PHYS_TYPE_TIMESTAMPPQDIF,
                            ID_PHYS_TYPE_GUID};
  for (int type : kWideTypes) {
    BodyBuilder body;
    body.I32(1).EmbeddedEntry(Tag(1), uint8_t(type),
                              "\x11\x22\x33\x44\x55\x66\x77\x88");
    Parsed p = Parse(body);
    ASSERT_EQ(p.root->GetCount(), 1) << type;
    auto* scalar = static_cast<CPQDIF_E_Scalar*>(p.root->GetAt(0));
    int got = 0;
    // All 16 bytes are checked even for the 12-byte timestamp, so GetValue is expected to fill the
    // whole buffer whatever the type.
    uint8_t value[16];
    ASSERT_TRUE(scalar->GetValue(got, value));
    EXPECT_EQ(got, type);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(value[i], 0x11 * (i + 1)) << i;
    for (int i = 8; i < 16; ++i) EXPECT_EQ(value[i], 0) << i;
  }
}

// FE FF is -2 as a little-endian 16-bit integer. The 01 02 after it must not leak into the value:
// only the first two of the eight embedded bytes belong to an INTEGER2.
TEST(BodyParser, EmbeddedScalarTakesItsWidthFromTheEntry) {
  BodyBuilder body;
  body.I32(1).EmbeddedEntry(Tag(1), ID_PHYS_TYPE_INTEGER2, "\xFE\xFF\x01\x02");
  Parsed p = Parse(body);
  ASSERT_EQ(p.root->GetCount(), 1);
  int16_t v = 0;
  ASSERT_TRUE(static_cast<CPQDIF_E_Scalar*>(p.root->GetAt(0))->GetInteger2(v));
  EXPECT_EQ(v, -2);
}

// Vectors of 0 values or of a negative count hold nothing and are
// dropped; the next entry is parsed. Each body holds 16 value bytes, so
// the drop is not for want of room.
TEST(BodyParser, VectorWithoutValuesIsDroppedAndParsingGoesOn) {
  struct Case {
    int physicalType;
    int32_t count;
  };
  // The GUID count is chosen for its product: -0x10000000 * 16 is -2^32, which becomes 0 in 32
  // bits. The sign of the count therefore has to be judged before or apart from the byte size.
  const Case kCases[] = {
      {ID_PHYS_TYPE_UNS_INTEGER1, 0},   {ID_PHYS_TYPE_UNS_INTEGER1, -1},
      {ID_PHYS_TYPE_REAL8, -2},         {ID_PHYS_TYPE_UNS_INTEGER1, INT_MIN},
      {ID_PHYS_TYPE_GUID, -0x10000000}, {ID_PHYS_TYPE_REAL8, 0},
  };
  for (const Case& c : kCases) {
    BodyBuilder body;
    body.I32(2)
        .LinkEntry(Tag(1), kElementVector, uint8_t(c.physicalType), 60)
        .Marker(Tag(2), 5)
        .I32(c.count)
        .Zeros(16);
    Parsed p = Parse(body);
    // True because the marker is the last entry processed; a body ending with the dropped vector
    // would give false.
    EXPECT_TRUE(p.result) << c.count;
    ASSERT_EQ(p.root->GetCount(), 1) << c.count;
    EXPECT_EQ(MarkerOf(p.root.get(), Tag(2)), 5) << c.count;
  }
}

// A waveform of 10 MB (1,310,720 REAL8 samples) is kept whole: only the
// body bounds a vector.
TEST(BodyParser, VectorIsBoundedOnlyByItsBody) {
  const int32_t kValues = 10 * 1024 * 1024 / 8;
  BodyBuilder body;
  body.I32(2)
      .LinkEntry(Tag(1), kElementVector, ID_PHYS_TYPE_REAL8, 60)
      .Marker(Tag(2), 5)
      .I32(kValues)
      .Zeros(size_t(kValues) * 8);
  // Offset 64 is the first value byte, after the count word at 60. Marking the first and last
  // bytes shows that the values start at the right place and reach the very end of the body.
  body.bytes[64] = 0xAB;
  body.bytes.back() = 0xCD;
  Parsed p = Parse(body);
  ASSERT_EQ(p.root->GetCount(), 2);
  auto* vector =
      static_cast<CPQDIF_E_Vector*>(p.root->Find(Tag(1), kElementVector));
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(vector->Count(), kValues);
  ASSERT_EQ(vector->ByteSize(), 10 * 1024 * 1024);
  EXPECT_EQ(vector->GetData()[0], 0xAB);
  EXPECT_EQ(vector->GetData()[vector->ByteSize() - 1], 0xCD);
  EXPECT_EQ(MarkerOf(p.root.get(), Tag(2)), 5);
}

// A vector whose count word or values do not lie wholly inside the body
// creates nothing and ends its block, whatever its size.
TEST(BodyParser, VectorOutsideTheBodyEndsItsBlock) {
  struct Case {
    const char* what;
    int32_t link;
    int32_t count;
    int physicalType = ID_PHYS_TYPE_UNS_INTEGER1;
  };
  // Root block (60 bytes), then a count word and 5 value bytes.
  const int32_t kSize = 60 + 4 + 5;
  // The last three counts need 64-bit arithmetic: 0x40000001 * 4 is 0x100000004, which cut to 32
  // bits is 4 and would fit in the 5 value bytes. The other two products are both 0x100000010, cut
  // to 16.
  const Case kCases[] = {
      {"link at the end", kSize, 1},
      {"link past the end", kSize + 8, 1},
      {"negative link", -8, 1},
      {"count word straddles the end", kSize - 2, 1},
      {"values straddle the end", 60, 6},
      {"values far past the end", 60, 999999},
      {"a million bytes", 60, 1000000},
      {"a million bytes of UNS_INTEGER4", 60, 250000,
       ID_PHYS_TYPE_UNS_INTEGER4},
      {"the largest count", 60, INT_MAX},
      // Counts whose byte size wraps to a few bytes in 32 bits.
      {"4 bytes if it wrapped", 60, 0x40000001, ID_PHYS_TYPE_UNS_INTEGER4},
      {"16 bytes if it wrapped", 60, 0x10000001, ID_PHYS_TYPE_GUID},
      {"16 bytes of REAL8 if it wrapped", 60, 0x20000002, ID_PHYS_TYPE_REAL8},
  };
  for (const Case& c : kCases) {
    BodyBuilder body;
    body.I32(2)
        .LinkEntry(Tag(1), kElementVector, uint8_t(c.physicalType), c.link)
        .Marker(Tag(2), 5)
        .I32(c.count)
        .Zeros(5);
    ASSERT_EQ(body.Size(), kSize);
    Parsed p = Parse(body);
    EXPECT_EQ(p.root->GetCount(), 0) << c.what;
    EXPECT_FALSE(p.result) << c.what;
  }
}

// The count word at 32 and three 2-byte values fill the 42-byte body exactly. Reading index 2 as
// 3.0 shows that the last value is whole.
TEST(BodyParser, VectorEndingExactlyAtTheEndIsRead) {
  BodyBuilder body;
  body.I32(1)
      .LinkEntry(Tag(1), kElementVector, ID_PHYS_TYPE_UNS_INTEGER2, 32)
      .I32(3)
      .Raw(std::string("\x01\x00\x02\x00\x03\x00", 6));
  Parsed p = Parse(body);
  ASSERT_EQ(p.root->GetCount(), 1);
  auto* vector = static_cast<CPQDIF_E_Vector*>(p.root->GetAt(0));
  EXPECT_EQ(vector->GetPhysicalType(), ID_PHYS_TYPE_UNS_INTEGER2);
  ASSERT_EQ(vector->Count(), 3);
  double v = 0.0;
  ASSERT_TRUE(vector->GetValueAsReal8(2, v));
  EXPECT_EQ(v, 3.0);
}

// An unknown element type is passed over, unlike a bad link, which ends the block. The second body
// has nothing else in it, so its false result shows that a skipped entry does not count as a
// success.
TEST(BodyParser, EntriesOfOtherElementTypesAreSkipped) {
  const uint8_t kTypes[] = {0, 4, 255};
  for (uint8_t type : kTypes) {
    BodyBuilder body;
    body.I32(2).LinkEntry(Tag(1), type, 0, 0).Marker(Tag(2), 3);
    Parsed p = Parse(body);
    ASSERT_EQ(p.root->GetCount(), 1) << int(type);
    EXPECT_EQ(MarkerOf(p.root.get(), Tag(2)), 3);

    BodyBuilder alone;
    alone.I32(1).LinkEntry(Tag(1), type, 0, 0);
    Parsed q = Parse(alone);
    EXPECT_FALSE(q.result);
    EXPECT_EQ(q.root->GetCount(), 0);
  }
}

// The byte 200 is read as 200 - 256 = -56. Such an unknown type is kept with a size of 1 byte per
// value, which is why the vector of count 3 holds exactly "xyz".
TEST(BodyParser, PhysicalTypeByteIsSigned) {
  BodyBuilder body;
  body.I32(2)
      .EmbeddedEntry(Tag(1), 200, "\x7F")
      .LinkEntry(Tag(2), kElementVector, 200, 60)
      .I32(3)
      .Raw("xyz");
  Parsed p = Parse(body);
  ASSERT_EQ(p.root->GetCount(), 2);
  EXPECT_EQ(p.root->GetAt(0)->GetPhysicalType(), -56);
  EXPECT_EQ(p.root->GetAt(0)->GetTypeSize(), 1);
  auto* vector = static_cast<CPQDIF_E_Vector*>(p.root->GetAt(1));
  EXPECT_EQ(vector->GetPhysicalType(), -56);
  EXPECT_EQ(vector->Count(), 3);
}

// Each marker's value is its place in the file. Sorting the tags 9, 7, 5, 7, 3 gives the places 5,
// 3, 2, 4, 1; the two entries with tag 7 must stay as 2 before 4, which an unstable sort would not
// ensure.
TEST(BodyParser, ChildrenComeOutInTagOrderEqualTagsInFileOrder) {
  BodyBuilder body;
  body.I32(5)
      .Marker(Tag(9), 1)
      .Marker(Tag(7), 2)
      .Marker(Tag(5), 3)
      .Marker(Tag(7), 4)
      .Marker(Tag(3), 5);
  Parsed p = Parse(body);
  ASSERT_EQ(p.root->GetCount(), 5);
  const uint32_t kMarkers[] = {5, 3, 2, 4, 1};
  for (int i = 0; i < 5; ++i) {
    uint32_t v = 0;
    ASSERT_TRUE(
        static_cast<CPQDIF_E_Scalar*>(p.root->GetAt(i))->GetUnsInteger4(v));
    EXPECT_EQ(v, kMarkers[i]) << i;
  }
}

TEST(BodyParser, CountPastTheEndReadsOnlyTheWholeEntries) {
  struct Case {
    int32_t count;
    size_t tail;  // bytes of a cut entry after two whole ones
  };
  // A tail of 27 is one byte short of an entry. INT_MAX times the entry size does not fit in 32
  // bits, so the count has to be held against the bytes that remain without such a product.
  const Case kCases[] = {{3, 0}, {3, 10}, {3, 27}, {1000000, 0}, {INT_MAX, 20}};
  for (const Case& c : kCases) {
    BodyBuilder body;
    body.I32(c.count).Marker(Tag(1), 1).Marker(Tag(2), 2);
    body.Raw(std::string(c.tail, '\x02'));  // would be a scalar entry
    Parsed p = Parse(body);
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.root->GetCount(), 2) << c.count << " " << c.tail;
  }
}

// A collection that links to its own block nests until the depth limit;
// the deepest collection stays empty.
TEST(BodyParser, SelfLinkingCollectionStopsAtTheDepthLimit) {
  // The block at 32 holds one entry that links to 32 again. Each level makes one collection, so
  // the element count equals the depth limit; the last one is made, but its block is not entered.
  BodyBuilder body;
  body.I32(1)
      .LinkEntry(Tag(1), kElementCollection, 0, 32)
      .I32(1)
      .LinkEntry(Tag(1), kElementCollection, 0, 32);
  Parsed p = Parse(body);
  EXPECT_EQ(ChainDepth(p.root.get()), kMaxCollectionDepth);
  TreeStats stats;
  Measure(p.root.get(), &stats);
  EXPECT_EQ(stats.elements, kMaxCollectionDepth);
}

// Unlike a self-link, each level here is a block of its own: 4 + 28 = 32 bytes, so block n starts
// at 32 * n. This shows that the limit counts levels rather than detecting loops. kLevels must
// stay above kMaxCollectionDepth for the test to mean anything.
TEST(BodyParser, DeepNestingStopsAtTheDepthLimit) {
  const int kLevels = 100;
  BodyBuilder body;
  body.I32(1).LinkEntry(Tag(1), kElementCollection, 0, 32);
  for (int level = 1; level < kLevels; ++level) {
    int32_t next = 32 + 32 * level;
    body.I32(1).LinkEntry(Tag(1), kElementCollection, 0, next);
  }
  body.I32(0);
  Parsed p = Parse(body);
  EXPECT_EQ(ChainDepth(p.root.get()), kMaxCollectionDepth);
}

TEST(BodyParser, NestingBelowTheDepthLimitIsParsedWhole) {
  // The deepest depth whose block is still read, with the root at depth 0. The marker lies in that
  // block, so a limit that is too strict by one would lose it.
  const int kLevels = kMaxCollectionDepth - 1;
  BodyBuilder body;
  body.I32(1).LinkEntry(Tag(1), kElementCollection, 0, 32);
  for (int level = 1; level < kLevels; ++level) {
    body.I32(1).LinkEntry(Tag(1), kElementCollection, 0, 32 + 32 * level);
  }
  body.I32(1).Marker(Tag(2), 77);
  Parsed p = Parse(body);
  EXPECT_EQ(ChainDepth(p.root.get()), kLevels);
  const CPQDIF_E_Collection* c = p.root.get();
  for (int i = 0; i < kLevels; ++i) {
    c = static_cast<const CPQDIF_E_Collection*>(c->GetAt(0));
  }
  EXPECT_EQ(MarkerOf(c, Tag(2)), 77);
}

// A block whose eight entries all link back to it would take 8^64 steps;
// the work limit stops the parse after a share of the body's size.
TEST(BodyParser, FanOutOfSharedBlocksIsBounded) {
  const int kFanOut = 8;
  BodyBuilder body;
  body.I32(1).LinkEntry(Tag(1), kElementCollection, 0, 32).I32(kFanOut);
  for (int i = 0; i < kFanOut; ++i) {
    body.LinkEntry(Tag(1), kElementCollection, 0, 32);
  }
  Parsed p = Parse(body);
  TreeStats stats;
  Measure(p.root.get(), &stats);
  EXPECT_GT(stats.elements, 1);
  // Each element costs at least the bytes of its own entry, so the budget divided by the entry
  // size is an upper bound on the number of elements.
  EXPECT_LE(stats.elements, ParseBudget(body.Size()) / kEntrySize);
}

// One large vector linked from every entry would copy it a thousand
// times; the work limit keeps the copies to the body's size.
TEST(BodyParser, VectorSharedByManyEntriesIsBounded) {
  const int kEntries = 1000;
  const int32_t kValues = 100000;
  // The vector starts right after the entries, at 4 + 1000 * 28 = 28004. Copying it for every
  // entry would take 100,000,000 bytes from a body of 128,008.
  const int32_t kVectorOffset = 4 + kEntries * kEntrySize;
  BodyBuilder body;
  body.I32(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    body.LinkEntry(Tag(1), kElementVector, ID_PHYS_TYPE_UNS_INTEGER1,
                   kVectorOffset);
  }
  body.I32(kValues).Zeros(kValues);
  Parsed p = Parse(body);
  TreeStats stats;
  Measure(p.root.get(), &stats);
  EXPECT_GE(stats.vectors, 1);
  EXPECT_LE(stats.valueBytes, ParseBudget(body.Size()));
}

// Bodies whose items do not overlap stay far below the work limit, even
// when they are made of nothing but entries.
TEST(BodyParser, ManySmallEntriesAreAllParsed) {
  const int kEntries = 20000;
  BodyBuilder body;
  body.I32(kEntries);
  // Tags repeat after 251 entries, so the block also has long runs of equal tags to put in order,
  // about 80 for each.
  for (int i = 0; i < kEntries; ++i) body.Marker(Tag(uint8_t(i % 251)), 1);
  Parsed p = Parse(body);
  EXPECT_EQ(p.root->GetCount(), kEntries);
}

// A skipped entry leaves the earlier result alone, while a dropped vector replaces it with false.
// A collection whose block is entered takes the result of that block, so an empty block gives
// false even though the collection is in the tree.
TEST(BodyParser, ResultIsThatOfTheLastEntryProcessed) {
  struct Case {
    const char* what;
    BodyBuilder body;
    bool result;
  };
  std::vector<Case> cases;
  {
    Case c{"scalar then skipped entry", {}, true};
    c.body.I32(2).Marker(Tag(1), 1).LinkEntry(Tag(2), 9, 0, 0);
    cases.push_back(c);
  }
  {
    Case c{"scalar then dropped vector", {}, false};
    c.body.I32(2)
        .Marker(Tag(1), 1)
        .LinkEntry(Tag(2), kElementVector, ID_PHYS_TYPE_UNS_INTEGER1, 60)
        .I32(0);
    cases.push_back(c);
  }
  {
    Case c{"collection with an empty block", {}, false};
    c.body.I32(1).LinkEntry(Tag(1), kElementCollection, 0, 32).I32(0);
    cases.push_back(c);
  }
  {
    Case c{"collection with a scalar", {}, true};
    c.body.I32(1)
        .LinkEntry(Tag(1), kElementCollection, 0, 32)
        .I32(1)
        .Marker(Tag(2), 1);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.body).result, c.result) << c.what;
  }
}

// A controller whose callbacks decline some entries: a declined
// collection skips its subtree, and parsing goes on with the next entry.
class DecliningController : public PQController {
 public:
  CPQDIF_Element* NewCollection(CPQDIF_E_Collection* parent, int index,
                                const uint8_t* entry) override {
    // An entry begins with its tag, so the tag can be read from the entry pointer directly.
    // Returning null makes no element, and the parser must then leave the linked block unread.
    if (GuidFromBytes(entry) == Tag(1)) return nullptr;
    return PQController::NewCollection(parent, index, entry);
  }
  CPQDIF_Element* NewScalar(CPQDIF_E_Collection* parent, int index,
                            const uint8_t* entry, int physicalType,
                            const uint8_t* value) override {
    // Records every scalar the parser offers, before any element is made, so a test sees calls
    // that the finished tree alone would not show.
    scalarIndexes.push_back(index);
    return PQController::NewScalar(parent, index, entry, physicalType, value);
  }
  std::vector<int> scalarIndexes;
};

TEST(BodyParser, DeclinedCollectionSkipsItsSubtree) {
  BodyBuilder body;
  body.I32(3)
      .LinkEntry(Tag(1), kElementCollection, 0, 88)
      .Marker(Tag(2), 1)
      .Marker(Tag(3), 2)
      // Offset 88: the declined collection's block.
      .I32(1)
      .Marker(Tag(4), 3);
  DecliningController controller;
  Parsed p = ParseWith(controller, body.bytes);
  ASSERT_EQ(p.root->GetCount(), 2);
  EXPECT_EQ(MarkerOf(p.root.get(), Tag(2)), 1);
  EXPECT_EQ(MarkerOf(p.root.get(), Tag(3)), 2);
  // The indexes are places in the block, and the declined entry still uses up place 0. The scalar
  // in the declined block would have added another 0, so its absence shows that the block was not
  // parsed at all.
  EXPECT_EQ(controller.scalarIndexes, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace corvalt
