// Tests of the body writer: exact bytes of small bodies, the layout of
// blocks, and write-then-parse round trips.
#include "elements/body_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/coding.h"
#include "elements/body_parser.h"
#include "elements/collection.h"
#include "elements/element_entry.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"
#include "testing/test_tags.h"

namespace corvalt {
namespace {

// The body of a root collection, laid out the way a record writes it.
std::vector<uint8_t> Write(const CPQDIF_E_Collection& root) {
  BodyWriter writer;
  uint8_t* entries = writer.AddRootCollection(root.GetCount());
  // EXPECT is used because gtest's fatal ASSERT checks work only in functions that return void.
  EXPECT_NE(entries, nullptr);
  EXPECT_TRUE(LayoutCollection(writer, &root, entries));
  // The running total must agree with the bytes actually joined from the blocks.
  EXPECT_EQ(writer.TotalSize(), int64_t(writer.Bytes().size()));
  return writer.Bytes();
}

// The copy and the controller are both destroyed on return, so callers inspect the tree after the
// bytes it was parsed from have been freed.
std::unique_ptr<CPQDIF_E_Collection> ParseBack(
    const std::vector<uint8_t>& body) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[body.size()]);
  std::memcpy(copy.get(), body.data(), body.size());
  auto root = std::make_unique<CPQDIF_E_Collection>();
  PQController controller;
  controller.ParseBody(copy.get(), int32_t(body.size()), root.get());
  return root;
}

// Reads two hex digits per byte and skips spaces, so "0A 3C" gives the bytes 10 and 60. A space
// may stand between pairs but not inside one.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// Copies n bytes starting at from; from + n must not pass the end of bytes.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from,
                           size_t n) {
  return std::vector<uint8_t>(bytes.begin() + std::ptrdiff_t(from),
                              bytes.begin() + std::ptrdiff_t(from + n));
}

// The timestamp is added first, yet the name leads in the expected bytes, because children are
// kept in tag order and 8A sorts before 8C. The sizes add up as 4 + 2 * 28 = 60 for the root
// block, then 8 and 12, which gives 80.
TEST(BodyWriter, WritesTheObservationExampleByteForByte) {
  CPQDIF_E_Collection root;
  TIMESTAMPPQDIF start;
  start.day = 1;
  start.sec = 0.5;
  root.PutTimestamp(tagTimeStart, start, false);
  root.PutText(tagObservationName, "ab", false);

  const std::vector<uint8_t> expected =
      Hex("02000000"
          // tagObservationName: vector, CHAR1, link 60, size 8
          "8A6F783D6EF7CF119D890080C72E70A3 030A0000 3C000000 08000000"
          // tagTimeStart: scalar, TIMESTAMPPQDIF, link 68, size 12
          "8C6F783D6EF7CF119D890080C72E70A3 02320000 44000000 0C000000"
          // offset 60: three values, 'a', 'b', 0, one byte of padding
          "03000000 61620000"
          // offset 68: day 1, 0.5 seconds
          "01000000 000000000000E03F");
  ASSERT_EQ(expected.size(), 80u);
  EXPECT_EQ(Write(root), expected);
}

// The body is just the root block: 4 bytes of count and one entry of 28. In the tail, 02 is the
// scalar element type, 20 the physical type, 01 the embedded flag and 00 the reserved byte. The
// value bytes follow in the order they were given, then four zeros fill the field.
TEST(BodyWriter, SingleUnsInteger4ScalarIsEmbedded) {
  CPQDIF_E_Collection root;
  auto* scalar = new CPQDIF_E_Scalar();
  scalar->SetTag(tagCompressionStyleID);
  const uint8_t value[16] = {0x02, 0x01, 0x00, 0x80};
  scalar->SetValue(ID_PHYS_TYPE_UNS_INTEGER4, value);
  root.Add(scalar);

  std::vector<uint8_t> expected = Hex("01000000");
  expected.insert(expected.end(), tagCompressionStyleID.bytes,
                  tagCompressionStyleID.bytes + 16);
  const std::vector<uint8_t> tail = Hex("02200100 02010080 00000000");
  expected.insert(expected.end(), tail.begin(), tail.end());
  ASSERT_EQ(expected.size(), 32u);
  EXPECT_EQ(Write(root), expected);
}

// Exactly the width of each format type is written: embedded up to 8
// bytes, in a block rounded up to 4 bytes beyond; codes that name no type
// are embedded with zero value bytes.
TEST(BodyWriter, ScalarWritesExactlyTheWidthOfItsType) {
  struct Case {
    int type;
    // How many leading bytes of value must show up in the output, whether in the entry or in a
    // block.
    int written;
    int block;  // 0: embedded
  };
  const Case kCases[] = {
      {ID_PHYS_TYPE_BOOLEAN1, 1, 0},
      {ID_PHYS_TYPE_CHAR1, 1, 0},
      {ID_PHYS_TYPE_INTEGER1, 1, 0},
      {ID_PHYS_TYPE_UNS_INTEGER1, 1, 0},
      {ID_PHYS_TYPE_BOOLEAN2, 2, 0},
      {ID_PHYS_TYPE_CHAR2, 2, 0},
      {ID_PHYS_TYPE_INTEGER2, 2, 0},
      {ID_PHYS_TYPE_UNS_INTEGER2, 2, 0},
      {ID_PHYS_TYPE_BOOLEAN4, 4, 0},
      {ID_PHYS_TYPE_INTEGER4, 4, 0},
      {ID_PHYS_TYPE_UNS_INTEGER4, 4, 0},
      {ID_PHYS_TYPE_REAL4, 4, 0},
      {ID_PHYS_TYPE_REAL8, 8, 0},
      {ID_PHYS_TYPE_COMPLEX8, 8, 0},
      {ID_PHYS_TYPE_TIMESTAMPPQDIF, 12, 12},
      {ID_PHYS_TYPE_COMPLEX16, 16, 16},
      {ID_PHYS_TYPE_GUID, 16, 16},
      {4, 0, 0},
      {69, 0, 0},
      {-56, 0, 0},
  };
  uint8_t value[16];
  // The bytes run from A1 to B0, none of them zero, so a copied byte cannot be mistaken for zero
  // fill.
  for (int i = 0; i < 16; ++i) value[i] = uint8_t(0xA1 + i);
  for (const Case& c : kCases) {
    // A fresh writer for each case puts a wide value's block at offset 0, which the link check
    // below expects.
    BodyWriter writer;
    uint8_t entry[kEntrySize];
    // Filling the entry with EE first shows that AddScalar writes the flags and the unused value
    // bytes itself and does not count on a zeroed entry.
    std::memset(entry, 0xEE, sizeof entry);
    ASSERT_TRUE(writer.AddScalar(c.type, value, Tag(3), entry)) << c.type;
    EXPECT_EQ(GuidFromBytes(entry), Tag(3));
    EXPECT_EQ(entry[kEntryElementTypeOffset], 2);
    // Only the low 8 bits of the code are stored, so -56 is expected as 200.
    EXPECT_EQ(entry[kEntryPhysicalTypeOffset], uint8_t(c.type));
    EXPECT_EQ(entry[kEntryReservedOffset], 0);
    if (c.block == 0) {
      EXPECT_EQ(entry[kEntryEmbeddedOffset], 1) << c.type;
      EXPECT_EQ(writer.TotalSize(), 0) << c.type;
      for (int i = 0; i < kEntryEmbeddedSize; ++i) {
        EXPECT_EQ(entry[kEntryValueOffset + i], i < c.written ? value[i] : 0)
            << c.type << " byte " << i;
      }
    } else {
      EXPECT_EQ(entry[kEntryEmbeddedOffset], 0) << c.type;
      EXPECT_EQ(DecodeSigned32(entry + kEntryLinkOffsetOffset), 0);
      EXPECT_EQ(DecodeSigned32(entry + kEntryLinkSizeOffset), c.block);
      std::vector<uint8_t> block = writer.Bytes();
      ASSERT_EQ(block.size(), size_t(c.block));
      // The block can be compared with the bare value because 12 and 16 are already multiples of
      // 4, leaving no padding to account for.
      EXPECT_EQ(block, std::vector<uint8_t>(value, value + c.written));
    }
  }
}

// A scalar whose type was never set is written as a well-formed entry:
// physical type 0, embedded, eight zero value bytes.
TEST(BodyWriter, ScalarWithoutTypeIsWrittenEmbeddedWithZeros) {
  CPQDIF_E_Collection root;
  auto* scalar = new CPQDIF_E_Scalar();
  scalar->SetTag(Tag(5));
  root.Add(scalar);
  std::vector<uint8_t> body = Write(root);
  ASSERT_EQ(body.size(), 32u);
  // The slice skips the count word (4) and the tag (16), leaving the last 12 bytes of the only
  // entry: four head bytes and the eight value bytes.
  EXPECT_EQ(Slice(body, 4 + 16, 12), Hex("02000100 00000000 00000000"));

  auto back = ParseBack(body);
  ASSERT_EQ(back->GetCount(), 1);
  EXPECT_EQ(back->GetAt(0)->GetElementType(), 2);
  // Type 0 must survive parsing as it was written.
  EXPECT_EQ(back->GetAt(0)->GetPhysicalType(), 0);
}

TEST(BodyWriter, BytesPastTheWidthAreNotWritten) {
  CPQDIF_E_Collection root;
  auto* scalar = new CPQDIF_E_Scalar();
  uint8_t wide[16];
  std::memset(wide, 0xAA, sizeof wide);
  scalar->SetValue(ID_PHYS_TYPE_GUID, wide);
  const uint8_t narrow[16] = {0x07};
  scalar->SetValue(ID_PHYS_TYPE_UNS_INTEGER2, narrow);
  // This guards the test's own premise: SetValue with a 2-byte type replaces two bytes and leaves
  // the rest. Without stale AA bytes in the scalar, the check on the written entry would prove
  // nothing.
  ASSERT_EQ(scalar->RawValue()[2], 0xAA);  // left over from the GUID
  root.Add(scalar);
  std::vector<uint8_t> body = Write(root);
  // The value field starts 20 bytes into the entry, after the tag and four head bytes. Two bytes
  // come from the value and the other six must be zero.
  EXPECT_EQ(Slice(body, 4 + 20, 8), Hex("07000000 00000000"));
}

TEST(BodyWriter, VectorBlockHoldsCountAndValuesRoundedUpTo4) {
  struct Case {
    int type;
    int count;
    int block;
  };
  // The block is the 4-byte count plus the values, rounded up: five 1-byte values need 9 bytes and
  // take 12, two REAL8 values need exactly 20, and an empty vector still takes 4 for its count.
  const Case kCases[] = {
      {ID_PHYS_TYPE_UNS_INTEGER1, 0, 4},    {ID_PHYS_TYPE_UNS_INTEGER1, 1, 8},
      {ID_PHYS_TYPE_UNS_INTEGER1, 4, 8},    {ID_PHYS_TYPE_UNS_INTEGER1, 5, 12},
      {ID_PHYS_TYPE_CHAR2, 3, 12},          {ID_PHYS_TYPE_REAL8, 2, 20},
      {ID_PHYS_TYPE_TIMESTAMPPQDIF, 1, 16}, {ID_PHYS_TYPE_GUID, 2, 36},
  };
  for (const Case& c : kCases) {
    std::vector<uint8_t> values(size_t(c.count * PhysicalTypeSize(c.type)));
    // Values start at 1 and stay nonzero, as the longest case has 32 bytes, so they differ from
    // zero padding.
    for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(i + 1);
    BodyWriter writer;
    int32_t first;
    // Eight bytes placed ahead of the vector make its offset nonzero, so the link check can tell a
    // real body offset from a field left at zero.
    ASSERT_NE(writer.Allocate(8, &first), nullptr);
    uint8_t entry[kEntrySize] = {};
    // In the case with count 0 the values vector is empty and data() may be null, which AddVector
    // accepts because there are no bytes to copy.
    ASSERT_TRUE(
        writer.AddVector(c.type, c.count, values.data(), Tag(4), entry));
    EXPECT_EQ(entry[kEntryElementTypeOffset], 3);
    EXPECT_EQ(entry[kEntryPhysicalTypeOffset], uint8_t(c.type));
    EXPECT_EQ(entry[kEntryEmbeddedOffset], 0);
    EXPECT_EQ(DecodeSigned32(entry + kEntryLinkOffsetOffset), 8);
    EXPECT_EQ(DecodeSigned32(entry + kEntryLinkSizeOffset), c.block);
    std::vector<uint8_t> body = writer.Bytes();
    ASSERT_EQ(body.size(), size_t(8 + c.block)) << c.type << " " << c.count;
    EXPECT_EQ(DecodeSigned32(body.data() + 8), c.count);
    // Values begin at 12: the 8 bytes allocated first, then the 4-byte count.
    EXPECT_EQ(Slice(body, 12, values.size()), values);
    for (size_t i = 12 + values.size(); i < body.size(); ++i) {
      EXPECT_EQ(body[i], 0) << "padding byte " << i;
    }
  }
}

// Blocks follow the root in depth-first pre-order, children in tag order:
// root (60 bytes) at 0, the collection (32) at 60, its vector (8) at 92,
// then the sibling vector (12) at 100.
TEST(BodyWriter, LaysBlocksOutDepthFirst) {
  // The vector with Tag(2) is added before the collection with Tag(1), so the expected layout also
  // shows that tag order, not the order of adding, decides which block comes first.
  CPQDIF_E_Collection root;
  auto* sibling = new CPQDIF_E_Vector();
  sibling->SetTag(Tag(2));
  sibling->SetPhysicalType(ID_PHYS_TYPE_REAL8);
  sibling->SetCount(1);
  sibling->SetReal8At(0, 1.0);
  root.Add(sibling);
  auto* collection = new CPQDIF_E_Collection();
  collection->SetTag(Tag(1));
  auto* inner = new CPQDIF_E_Vector();
  inner->SetTag(Tag(9));
  inner->SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER1);
  inner->SetCount(3);
  std::memcpy(inner->GetData(), "\x01\x02\x03", 3);
  collection->Add(inner);
  root.Add(collection);

  std::vector<uint8_t> body = Write(root);
  ASSERT_EQ(body.size(), 112u);
  EXPECT_EQ(Slice(body, 0, 4), Hex("02000000"));
  // The links are little-endian hex: 3C is offset 60 and 20 is size 32, one count word plus one
  // entry of 28.
  EXPECT_EQ(Slice(body, 4 + 16, 12), Hex("01000000 3C000000 20000000"));
  // The root's second entry starts at 4 + 28 = 32. Its link is 64 hex, offset 100, because the
  // first child's whole subtree, 32 + 8 bytes, lies between the root and this vector.
  EXPECT_EQ(Slice(body, 32 + 16, 12), Hex("03290000 64000000 0C000000"));
  EXPECT_EQ(Slice(body, 60, 4), Hex("01000000"));
  // The nested collection's entry follows its count word, at 60 + 4 = 64, and links to offset 92.
  // Three 1-byte values and the count need 7 bytes, rounded up to 8.
  EXPECT_EQ(Slice(body, 64 + 16, 12), Hex("031E0000 5C000000 08000000"));
  EXPECT_EQ(Slice(body, 92, 8), Hex("03000000 01020300"));
  EXPECT_EQ(Slice(body, 100, 12), Hex("01000000 000000000000F03F"));
}

TEST(BodyWriter, EmptyCollectionGetsACountOnlyBlock) {
  CPQDIF_E_Collection root;
  auto* empty = new CPQDIF_E_Collection();
  empty->SetTag(Tag(1));
  root.Add(empty);
  std::vector<uint8_t> body = Write(root);
  ASSERT_EQ(body.size(), 36u);
  // The link points to offset 32, right behind the root's single entry, with size 4. A collection
  // is linked even when it has no children, so the parser finds a count of 0 there.
  EXPECT_EQ(Slice(body, 4 + 16, 12), Hex("01000000 20000000 04000000"));
  EXPECT_EQ(Slice(body, 32, 4), Hex("00000000"));
  auto back = ParseBack(body);
  ASSERT_EQ(back->GetCount(), 1);
  EXPECT_EQ(static_cast<CPQDIF_E_Collection*>(back->GetAt(0))->GetCount(), 0);
}

// A plain element matches none of the cases in LayoutChild, so not even its tag is written. Its
// entry still takes up 28 bytes, since the root's count includes it.
TEST(BodyWriter, ChildWithoutElementTypeLeavesItsEntryZero) {
  CPQDIF_E_Collection root;
  auto* plain = new CPQDIF_Element();
  plain->SetTag(Tag(1));
  root.Add(plain);
  std::vector<uint8_t> body = Write(root);
  ASSERT_EQ(body.size(), 32u);
  EXPECT_EQ(Slice(body, 4, 28), std::vector<uint8_t>(28, 0));
}

TEST(BodyWriter, AllocateKeepsTheBodyWithin32Bits) {
  BodyWriter writer;
  int32_t offset = -1;
  ASSERT_NE(writer.Allocate(12, &offset), nullptr);
  EXPECT_EQ(offset, 0);
  // A zero-byte block is valid: the result is non-null and the total does not move, so the next
  // block gets offset 12 as well.
  ASSERT_NE(writer.Allocate(0, &offset), nullptr);
  EXPECT_EQ(offset, 12);
  uint8_t* block = writer.Allocate(8, &offset);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 8), std::vector<uint8_t>(8, 0));

  EXPECT_EQ(writer.Allocate(-1, &offset), nullptr);
  // With 20 bytes laid out the room left is INT_MAX - 20, so this asks for exactly one byte too
  // many.
  EXPECT_EQ(writer.Allocate(int64_t(INT_MAX) - 19, &offset), nullptr);
  // The low 32 bits of 2^40 are zero, so a size narrowed too early would look like an acceptable
  // request for nothing.
  EXPECT_EQ(writer.Allocate(int64_t(1) << 40, &offset), nullptr);
  // Refused requests leave the total at 12 + 0 + 8.
  EXPECT_EQ(writer.TotalSize(), 20);
}

TEST(BodyWriter, RefusesCountsThatCannotBeLaidOut) {
  BodyWriter writer;
  uint8_t entry[kEntrySize] = {};
  // Eight bytes are enough even for the INT_MAX case, because AddVector gives up at the
  // allocation, before it reads any values.
  const uint8_t values[8] = {};
  EXPECT_EQ(writer.AddRootCollection(-1), nullptr);
  EXPECT_EQ(writer.AddRootCollection(INT_MAX), nullptr);
  EXPECT_EQ(writer.AddCollection(-1, Tag(1), entry), nullptr);
  EXPECT_EQ(writer.AddCollection(INT_MAX, Tag(1), entry), nullptr);
  EXPECT_FALSE(
      writer.AddVector(ID_PHYS_TYPE_UNS_INTEGER1, -1, values, Tag(1), entry));
  EXPECT_FALSE(
      writer.AddVector(ID_PHYS_TYPE_GUID, INT_MAX, values, Tag(1), entry));
  EXPECT_FALSE(
      writer.AddVector(ID_PHYS_TYPE_UNS_INTEGER1, 4, nullptr, Tag(1), entry));
  // None of the refused calls may leave a block behind, or later offsets would be shifted.
  EXPECT_EQ(writer.TotalSize(), 0);
}

// Fills a collection with every kind of child: scalars of all format
// types, vectors of several types and lengths, equal tags and nesting.
void FillTree(CPQDIF_E_Collection* c, int depth) {
  int n = 0;
  for (int type : kPhysicalTypeCodes) {
    uint8_t value[16];
    // The bytes depend on type, position and depth, so a value that ends up under the wrong scalar
    // is likely to show.
    for (int i = 0; i < 16; ++i) value[i] = uint8_t(type * 7 + i + depth);
    auto* scalar = new CPQDIF_E_Scalar();
    // Scalar tag arguments fall from 200 while the vector ones rise from 100, so children are not
    // added in one steady order.
    scalar->SetTag(Tag(uint8_t(200 - n), uint8_t(depth)));
    scalar->SetValue(type, value);
    c->Add(scalar);

    auto* vector = new CPQDIF_E_Vector();
    vector->SetTag(Tag(uint8_t(100 + n)));
    vector->SetPhysicalType(type);
    // Lengths cycle through 1 to 5, which varies the padding needed behind 1-byte and 2-byte
    // types.
    vector->SetCount(n % 5 + 1);
    for (int i = 0; i < vector->ByteSize(); ++i) {
      vector->GetData()[i] = uint8_t(i * 3 + type);
    }
    c->Add(vector);
    ++n;
  }
  c->PutText(tagObservationName, "first", false);
  // The two texts differ in length, so if children with equal tags came back swapped,
  // ExpectSameTree would fail on their byte size.
  c->PutText(tagObservationName, "second, same tag", false);
  TIMESTAMPPQDIF time;
  time.day = 44000;
  time.sec = 12.25;
  c->PutTimestamp(tagTimeStart, time, false);
  const uint32_t numbers[] = {1, 2, 3, 4, 5, 6, 7};
  c->PutUnsInteger4Array(tagChannelTriggerIdx, numbers, 7, false);
  auto* empty = new CPQDIF_E_Collection();
  empty->SetTag(tagChannelInstances);
  c->Add(empty);
  // Two nested collections per level down to depth 3 make 1 + 2 + 4 + 8 = 15 filled collections
  // when the caller starts at depth 0.
  if (depth < 3) {
    for (int i = 0; i < 2; ++i) {
      auto* nested = new CPQDIF_E_Collection();
      nested->SetTag(tagOneChannelInst);
      FillTree(nested, depth + 1);
      c->Add(nested);
    }
  }
}

void ExpectSameTree(const CPQDIF_E_Collection* a, const CPQDIF_E_Collection* b,
                    const std::string& path) {
  // Equal counts are required before the loop, since the index i is used on both trees. A fatal
  // failure ends only the current call, so a caller higher up goes on with its next child.
  ASSERT_EQ(a->GetCount(), b->GetCount()) << path;
  for (int i = 0; i < a->GetCount(); ++i) {
    CPQDIF_Element* x = a->GetAt(i);
    CPQDIF_Element* y = b->GetAt(i);
    // The path is built from child indexes, so a failure at "/3/0" means the first child of the
    // root's fourth child.
    std::string where = path + "/" + std::to_string(i);
    ASSERT_EQ(x->GetTag(), y->GetTag()) << where;
    // This has to be fatal: the casts below apply the type of x to y as well.
    ASSERT_EQ(x->GetElementType(), y->GetElementType()) << where;
    EXPECT_EQ(x->GetPhysicalType(), y->GetPhysicalType()) << where;
    switch (x->GetElementType()) {
      case kElementCollection:
        ExpectSameTree(static_cast<CPQDIF_E_Collection*>(x),
                       static_cast<CPQDIF_E_Collection*>(y), where);
        break;
      case kElementScalar:
        // All 16 bytes are compared, so those past the type's width, which are not written, must
        // also agree between a scalar set in memory and a parsed one.
        EXPECT_EQ(0, std::memcmp(static_cast<CPQDIF_E_Scalar*>(x)->RawValue(),
                                 static_cast<CPQDIF_E_Scalar*>(y)->RawValue(),
                                 kScalarValueSize))
            << where;
        break;
      case kElementVector: {
        auto* v = static_cast<CPQDIF_E_Vector*>(x);
        auto* w = static_cast<CPQDIF_E_Vector*>(y);
        // Equal sizes must be established first, because memcmp reads the size of v from both
        // buffers.
        ASSERT_EQ(v->ByteSize(), w->ByteSize()) << where;
        EXPECT_EQ(
            0, std::memcmp(v->GetData(), w->GetData(), size_t(v->ByteSize())))
            << where;
        break;
      }
    }
  }
}

TEST(BodyWriter, WriteThenParseGivesTheSameTree) {
  CPQDIF_E_Collection root;
  FillTree(&root, 0);
  std::vector<uint8_t> body = Write(root);
  auto back = ParseBack(body);
  ExpectSameTree(&root, back.get(), "");
  // And the parsed tree writes the same bytes again.
  EXPECT_EQ(Write(*back), body);
}

// Walks a written body and checks that every linked block starts where the
// previous one ended, in depth-first pre-order, at a multiple of 4, with
// the size its link states.
void CheckBlocks(const std::vector<uint8_t>& body, int32_t block,
                 int64_t* next) {
  // Here block is the offset of a collection block, and next holds the offset at which the next
  // linked block must start. The recursion shares next, so it moves through the body once in step
  // with the walk.
  int32_t count = DecodeSigned32(body.data() + block);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = body.data() + block + 4 + i * kEntrySize;
    int type = entry[kEntryElementTypeOffset];
    // An embedded scalar has no link; its last 8 bytes are the value and must not be read as an
    // offset and size. An all-zero entry would be taken for a link and fail, so the walk needs a
    // tree whose children all have an element type.
    if (type == kElementScalar && entry[kEntryEmbeddedOffset] != 0) continue;
    int32_t link = DecodeSigned32(entry + kEntryLinkOffsetOffset);
    int32_t size = DecodeSigned32(entry + kEntryLinkSizeOffset);
    ASSERT_EQ(link, *next);
    ASSERT_EQ(link % 4, 0);
    ASSERT_EQ(size % 4, 0);
    *next += size;
    // Descending after next has moved past this collection's own block matches the layout: its
    // children's blocks come directly behind it, and the next sibling's block follows the whole
    // subtree.
    if (type == kElementCollection) CheckBlocks(body, link, next);
  }
}

TEST(BodyWriter, BlocksFollowEachOtherWithoutGaps) {
  CPQDIF_E_Collection root;
  FillTree(&root, 0);
  std::vector<uint8_t> body = Write(root);
  // The first linked block must start right after the root's count word and entries.
  int64_t next = 4 + int64_t(root.GetCount()) * kEntrySize;
  CheckBlocks(body, 0, &next);
  // Ending exactly at the body's size shows that no unlinked bytes trail the last block.
  EXPECT_EQ(next, int64_t(body.size()));
}

}  // namespace
}  // namespace corvalt
