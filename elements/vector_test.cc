// Tests of vector storage, type changes, indexed access and text.
#include "elements/vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "base/coding.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

// A vector of the given type holding the given bytes.
void Fill(CPQDIF_E_Vector& vector, int type, const std::string& bytes) {
  // The type goes in first because SetCount multiplies the count by the width of the type in force
  // at that moment.
  vector.SetPhysicalType(type);
  // An ASSERT that fails here returns only from Fill; the calling test carries on with whatever
  // the vector then holds.
  ASSERT_TRUE(vector.SetCount(int(bytes.size()) / vector.GetTypeSize()));
  std::memcpy(vector.GetData(), bytes.data(), bytes.size());
}

TEST(Vector, BorrowedValuesAreReadInPlaceAndCopiedOnWrite) {
  const uint8_t body[6] = {1, 0, 2, 0, 3, 0};
  CPQDIF_E_Vector vector;
  vector.SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER2);
  // Borrow comes after the type is set, since a change of type runs Own, which would replace the
  // borrowed bytes with a copy. Six bytes at width 2 give the count of 3 below.
  vector.Borrow(body, 6);
  EXPECT_TRUE(vector.IsBorrowed());
  EXPECT_EQ(vector.Count(), 3);
  EXPECT_EQ(vector.Data(), body);
  EXPECT_EQ(vector.ValueAddress(2), body + 4);
  double value = 0.0;
  ASSERT_TRUE(vector.GetValueAsReal8(1, value));
  EXPECT_EQ(value, 2.0);
  // Each kind of write takes a copy first and leaves the body alone.
  struct Write {
    const char* name;
    void (*write)(CPQDIF_E_Vector&);
  };
  // GetData and SetCount call Own directly; the other two reach it through the type change.
  // SetPhysicalType therefore needs a code other than the one already set, because an equal code
  // returns before Own and leaves the vector borrowing.
  const Write writes[] = {
      {"GetData", [](CPQDIF_E_Vector& v) { v.GetData()[0] = 9; }},
      {"SetCount", [](CPQDIF_E_Vector& v) { v.SetCount(4); }},
      {"SetPhysicalType",
       [](CPQDIF_E_Vector& v) { v.SetPhysicalType(ID_PHYS_TYPE_INTEGER2); }},
      {"SetReal8At", [](CPQDIF_E_Vector& v) { v.SetReal8At(0, 9.0); }},
  };
  for (const Write& w : writes) {
    // A fresh vector for each write, since one write ends the borrowing and the next would have
    // nothing left to copy.
    CPQDIF_E_Vector v;
    v.SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER2);
    v.Borrow(body, 6);
    w.write(v);
    EXPECT_FALSE(v.IsBorrowed()) << w.name;
    EXPECT_NE(v.Data(), body) << w.name;
    EXPECT_EQ(body[0], 1) << w.name;
  }
  CPQDIF_E_Vector copied;
  copied.SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER2);
  copied.Borrow(body, 6);
  copied.GetData()[0] = 9;
  EXPECT_EQ(copied.Data()[0], 9);
  // The other five bytes can only match through the memcpy in Own, which runs before GetData hands
  // out the pointer.
  EXPECT_EQ(std::memcmp(copied.Data() + 1, body + 1, 5), 0);
}

TEST(Vector, NewVectorHasNoStorage) {
  CPQDIF_E_Vector vector;
  EXPECT_EQ(vector.GetElementType(), 3);
  EXPECT_EQ(vector.GetPhysicalType(), 0);
  int count = -1;
  EXPECT_TRUE(vector.GetCount(count));
  // Count divides by the type's width even here, so type 0 must have a width other than zero.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(vector.GetData(), nullptr);
  EXPECT_EQ(vector.ValueAddress(0), nullptr);
  double out = 9.0;
  EXPECT_FALSE(vector.GetValueAsReal8(0, out));
  // ExistingValue returns null before the conversion is called, so the caller's variable keeps its
  // old value.
  EXPECT_EQ(out, 9.0);
  vector.SetReal8At(0, 1.0);  // nothing to write into
  // SetReal8At has already made the type REAL8 by now, so this read fails for want of a value and
  // not because of the type.
  EXPECT_FALSE(vector.GetReal8At(0, out));
  EXPECT_EQ(out, 9.0);
}

TEST(Vector, SetCountSizesByTheWidth) {
  CPQDIF_E_Vector vector;
  vector.SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER4);
  ASSERT_TRUE(vector.SetCount(5));
  EXPECT_EQ(vector.Count(), 5);
  EXPECT_EQ(vector.ByteSize(), 20);
  ASSERT_TRUE(vector.SetCount(2));
  EXPECT_EQ(vector.ByteSize(), 8);
}

TEST(Vector, SetCountRefusesNegativeAndOversizedCounts) {
  CPQDIF_E_Vector vector;
  vector.SetPhysicalType(ID_PHYS_TYPE_REAL8);
  ASSERT_TRUE(vector.SetCount(3));
  // ResizeValues refuses before it touches the buffer, which is why the three values are still
  // there at the end.
  EXPECT_FALSE(vector.SetCount(-1));
  EXPECT_FALSE(vector.SetCount(INT_MAX));  // 8 * (2^31 - 1) bytes
  // The smallest count refused at width 8: 268435456 * 8 is 2^31 bytes, one more than a 32-bit
  // size can hold. The product is formed in 64 bits, so it cannot wrap round to a small size.
  EXPECT_FALSE(vector.SetCount(INT_MAX / 8 + 1));
  EXPECT_EQ(vector.Count(), 3);
  EXPECT_EQ(vector.ByteSize(), 24);
}

TEST(Vector, TypeChangeKeepsTheNumberOfValues) {
  CPQDIF_E_Vector vector;
  Fill(vector, ID_PHYS_TYPE_UNS_INTEGER1, std::string("\x01\x02\x03", 3));
  // SetPhysicalType takes the count while the old width still applies, 3 / 1 = 3, and then resizes
  // to 3 * 8 = 24 bytes.
  vector.SetPhysicalType(ID_PHYS_TYPE_REAL8);
  EXPECT_EQ(vector.Count(), 3);
  ASSERT_EQ(vector.ByteSize(), 24);
  // The bytes are not converted.
  EXPECT_EQ(vector.GetData()[0], 1);
  EXPECT_EQ(vector.GetData()[1], 2);
  EXPECT_EQ(vector.GetData()[2], 3);
}

TEST(Vector, CountSetBeforeAnyTypeSurvivesTheFirstTypeChange) {
  CPQDIF_E_Vector vector;
  // Type 0 sizes the storage by its own width; the type change then carries over the count of 6,
  // not the byte size, giving 6 * 2 = 12 bytes.
  ASSERT_TRUE(vector.SetCount(6));
  vector.SetPhysicalType(ID_PHYS_TYPE_INTEGER2);
  EXPECT_EQ(vector.Count(), 6);
  EXPECT_EQ(vector.ByteSize(), 12);
}

TEST(Vector, ValueAddressFallsBackToTheFirstValue) {
  CPQDIF_E_Vector vector;
  vector.SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER2);
  ASSERT_TRUE(vector.SetCount(4));
  uint8_t* data = vector.GetData();
  EXPECT_EQ(vector.ValueAddress(0), data);
  EXPECT_EQ(vector.ValueAddress(3), data + 6);
  // Index 4 is one past the last value. It fails the range check just as -1 does, and the result
  // is the start of the data, not null.
  EXPECT_EQ(vector.ValueAddress(4), data);
  EXPECT_EQ(vector.ValueAddress(-1), data);
}

TEST(Vector, OutOfRangeReadsGiveTheFirstValue) {
  CPQDIF_E_Vector vector;
  Fill(vector, ID_PHYS_TYPE_INTEGER2,
       std::string("\xF6\xFF\x14\x00\x1E\x00", 6));  // -10, 20, 30
  struct Case {
    int index;
    double expected;
  };
  // INT_MIN is turned away by the range check before any offset is computed from it.
  const Case kCases[] = {{0, -10.0},  {1, 20.0},  {2, 30.0},
                         {-1, -10.0}, {3, -10.0}, {INT_MIN, -10.0}};
  for (const Case& c : kCases) {
    double out = 0.0;
    ASSERT_TRUE(vector.GetValueAsReal8(c.index, out)) << c.index;
    EXPECT_EQ(out, c.expected) << c.index;
  }
}

TEST(Vector, StorageWithoutValuesHasNoFirstValue) {
  CPQDIF_E_Vector vector;
  vector.SetPhysicalType(ID_PHYS_TYPE_REAL8);
  ASSERT_TRUE(vector.SetCount(1));
  // Going from one value to none leaves storage allocated with a size of 0. Data is then not null,
  // so only the Count check in ExistingValue keeps the calls below from using a value that is not
  // there.
  ASSERT_TRUE(vector.SetCount(0));
  ASSERT_NE(vector.GetData(), nullptr);
  double out = 5.0;
  EXPECT_FALSE(vector.GetValueAsReal8(0, out));
  EXPECT_FALSE(vector.GetReal8At(0, out));
  EXPECT_EQ(out, 5.0);
  vector.SetReal8At(0, 1.0);  // must not write past the empty storage
  EXPECT_EQ(vector.Count(), 0);
}

TEST(Vector, ValuesAsReal8TakeARangeThatLiesInside) {
  CPQDIF_E_Vector vector;
  Fill(vector, ID_PHYS_TYPE_INTEGER2,
       std::string("\xF6\xFF\x14\x00\x1E\x00", 6));  // -10, 20, 30
  struct Case {
    int first;
    int count;
    bool ok;
  };
  // The range check compares count with Count() - first. An empty range at the end passes (0 > 3 -
  // 3 is false), one beyond it fails (0 > 3 - 4), and INT_MAX is compared with 2 without an
  // addition that could overflow.
  const Case kCases[] = {{0, 3, true},   {1, 2, true},  {3, 0, true},
                         {0, 4, false},  {2, 2, false}, {-1, 1, false},
                         {0, -1, false}, {4, 0, false}, {1, INT_MAX, false}};
  const double kAll[] = {-10.0, 20.0, 30.0};
  for (const Case& c : kCases) {
    // One entry more than the vector has values, so that a write past the requested range shows up
    // as a changed 5.0.
    double out[4] = {5.0, 5.0, 5.0, 5.0};
    EXPECT_EQ(vector.GetValuesAsReal8(c.first, c.count, out), c.ok)
        << c.first << "+" << c.count;
    for (int k = 0; k < 4; ++k) {
      const bool written = c.ok && k < c.count;
      EXPECT_EQ(out[k], written ? kAll[c.first + k] : 5.0)
          << c.first << "+" << c.count << " at " << k;
    }
  }
  CPQDIF_E_Vector empty;
  double out = 5.0;
  // Without storage even an empty range is refused, unlike the range {3, 0} above.
  EXPECT_FALSE(empty.GetValuesAsReal8(0, 0, &out));
  CPQDIF_E_Vector unknown;
  Fill(unknown, 4, "\x05\x06");
  double two[2] = {5.0, 5.0};
  EXPECT_FALSE(unknown.GetValuesAsReal8(0, 2, two));
  // Zeros instead of 5.0 show that the range was accepted and the conversion itself failed; a
  // refused range leaves the output alone.
  EXPECT_EQ(two[0], 0.0);
  EXPECT_EQ(two[1], 0.0);
}

TEST(Vector, ValueInUnknownTypeConvertsToZeroAndFails) {
  CPQDIF_E_Vector vector;
  Fill(vector, 4, "\x05");
  double out = 9.0;
  EXPECT_FALSE(vector.GetValueAsReal8(0, out));
  // The value exists, so the conversion runs and clears the output; a missing value would have
  // left 9.0 in place.
  EXPECT_EQ(out, 0.0);
}

TEST(Vector, Real8AccessNeedsTheReal8Type) {
  CPQDIF_E_Vector vector;
  // Eight bytes are two REAL4 values. GetReal8At checks the type before anything else, so it does
  // not read them as one REAL8.
  Fill(vector, ID_PHYS_TYPE_REAL4, std::string(8, '\0'));
  double out = 3.0;
  EXPECT_FALSE(vector.GetReal8At(0, out));
  EXPECT_EQ(out, 3.0);

  vector.SetReal8At(1, 2.5);  // makes it REAL8, keeping two values
  EXPECT_EQ(vector.GetPhysicalType(), ID_PHYS_TYPE_REAL8);
  EXPECT_EQ(vector.Count(), 2);
  ASSERT_TRUE(vector.GetReal8At(1, out));
  EXPECT_EQ(out, 2.5);
  // A write falls back in the same way as a read: index 7 lands on value 0, and value 1 keeps its
  // 2.5.
  vector.SetReal8At(7, -1.0);  // out of range: the first value
  ASSERT_TRUE(vector.GetReal8At(0, out));
  EXPECT_EQ(out, -1.0);
  ASSERT_TRUE(vector.GetReal8At(1, out));
  EXPECT_EQ(out, 2.5);
  EXPECT_EQ(DecodeDouble(vector.GetData() + 8), 2.5);
}

TEST(Vector, TextOutOfChar1StopsAtTheFirstZero) {
  struct Case {
    std::string stored;
    std::string text;
  };
  // Strings with zeros inside need an explicit length; built from the literal alone they would end
  // at the first zero and lose the bytes under test.
  const Case kCases[] = {
      {std::string("ab\0", 3), "ab"},
      {std::string("a\0b\0", 4), "a"},
      {"abc", "abc"},  // no zero: exactly the stored bytes
      {std::string("\0", 1), ""},
  };
  for (const Case& c : kCases) {
    CPQDIF_E_Vector vector;
    Fill(vector, ID_PHYS_TYPE_CHAR1, c.stored);
    std::string text;
    ASSERT_TRUE(vector.GetText(text));
    EXPECT_EQ(text, c.text);
  }
}

TEST(Vector, TextOutOfChar2IsUtf16UpToTheFirstZeroUnit) {
  struct Case {
    std::string stored;
    std::string text;
  };
  // The literal with \x01 is split in two because a hex escape takes in every hex digit that
  // follows, and B is one.
  const Case kCases[] = {
      {std::string("A\0B\0\0\0", 6), "AB"},
      {std::string("A\0\0\0B\0\0\0", 8), "A"},  // ends at the first zero
      {std::string("A\0", 2), "A"},             // no terminator stored
      {std::string("\0\0", 2), ""},
      {std::string("A\x01"
                   "B\x02\0\0",
                   6),
       "\xC5\x81\xC9\x82"},  // U+0141 U+0242: high bytes kept
      {std::string("V\0\xE9\0\0\0", 6), "V\xC3\xA9"},  // U+00E9
      {std::string("A\0B\0C", 5), "AB"},  // an odd last byte is no unit
  };
  for (const Case& c : kCases) {
    CPQDIF_E_Vector vector;
    Fill(vector, ID_PHYS_TYPE_CHAR2, c.stored);
    std::string text;
    ASSERT_TRUE(vector.GetText(text));
    EXPECT_EQ(text, c.text);
  }
}

// A bounded read gives a prefix of the whole text that holds at least the
// bytes asked for (CHAR1 exactly those).
TEST(Vector, TextOutBoundedIsAPrefixHoldingTheLengthAskedFor) {
  struct Case {
    int type;
    std::string stored;
    size_t maxLength;
  };
  // For CHAR2 one unit more than maxLength is converted. "ABCD" with 2 gives three units, "ABC".
  // The last case has five units and asks for 3, so four are converted: U+00E9, both halves of the
  // pair and Z, 7 bytes in all.
  const Case kCases[] = {
      {ID_PHYS_TYPE_CHAR1, "abcdef", 3},
      {ID_PHYS_TYPE_CHAR1, std::string("ab\0cd", 5), 4},
      {ID_PHYS_TYPE_CHAR1, "abc", 10},
      {ID_PHYS_TYPE_CHAR1, "abc", 0},
      {ID_PHYS_TYPE_CHAR2, std::string("A\0B\0C\0D\0\0\0", 10), 2},
      {ID_PHYS_TYPE_CHAR2, std::string("A\0B\0\0\0", 6), 5},
      {ID_PHYS_TYPE_CHAR2, std::string("A\0B\0\0\0", 6), 0},
      // U+00E9 (two bytes) and a surrogate pair (four) cut after 2 bytes.
      {ID_PHYS_TYPE_CHAR2, std::string("\xE9\0=\xD8\0\xDEZ\0\0\0", 10), 3},
  };
  for (const Case& c : kCases) {
    CPQDIF_E_Vector vector;
    Fill(vector, c.type, c.stored);
    std::string whole;
    ASSERT_TRUE(vector.GetText(whole));
    // Text left over from before would fail the prefix check, so this also shows that GetText
    // replaces the string.
    std::string text = "old";
    ASSERT_TRUE(vector.GetText(text, c.maxLength));
    const size_t wanted = std::min(c.maxLength, whole.size());
    EXPECT_EQ(whole.compare(0, text.size(), text), 0) << c.maxLength;
    EXPECT_GE(text.size(), wanted) << c.maxLength;
    if (c.type == ID_PHYS_TYPE_CHAR1) {
      EXPECT_EQ(text.size(), wanted);
    }
  }
}

TEST(Vector, TextNeedsStorageAndACharacterType) {
  CPQDIF_E_Vector empty;
  // The type is a character type, so the refusal can only come from the missing storage; the
  // second vector has storage but a numeric type.
  empty.SetPhysicalType(ID_PHYS_TYPE_CHAR1);
  std::string text = "keep";
  EXPECT_FALSE(empty.GetText(text));
  EXPECT_EQ(text, "keep");

  CPQDIF_E_Vector numbers;
  Fill(numbers, ID_PHYS_TYPE_UNS_INTEGER1, "ab");
  EXPECT_FALSE(numbers.GetText(text));
  EXPECT_EQ(text, "keep");
  // SetText looks at the type before it resizes, so a refusal leaves both stored bytes as they
  // were.
  EXPECT_FALSE(numbers.SetText("xyz"));
  ASSERT_EQ(numbers.ByteSize(), 2);
  EXPECT_EQ(numbers.GetData()[0], 'a');
  EXPECT_FALSE(numbers.SetText(nullptr));
}

TEST(Vector, SetTextChar1AddsTheTerminator) {
  CPQDIF_E_Vector vector;
  vector.SetPhysicalType(ID_PHYS_TYPE_CHAR1);
  ASSERT_TRUE(vector.SetText("ab"));
  ASSERT_EQ(vector.ByteSize(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(vector.GetData()), 3),
            std::string("ab\0", 3));
  // A shorter text shrinks the vector, and an empty one still stores its terminator: 0 + 1 bytes.
  ASSERT_TRUE(vector.SetText(""));
  ASSERT_EQ(vector.ByteSize(), 1);
  EXPECT_EQ(vector.GetData()[0], 0);
}

TEST(Vector, SetTextChar2SignExtendsEachByte) {
  CPQDIF_E_Vector vector;
  vector.SetPhysicalType(ID_PHYS_TYPE_CHAR2);
  // Two characters and a zero unit make 3 * 2 = 6 bytes. 0xE9 is negative as a signed byte and so
  // gets a high byte of 0xFF, while 'A' gets 0x00.
  ASSERT_TRUE(vector.SetText("A\xE9"));
  ASSERT_EQ(vector.ByteSize(), 6);
  EXPECT_EQ(DecodeFixed16(vector.GetData()), 0x0041);
  EXPECT_EQ(DecodeFixed16(vector.GetData() + 2), 0xFFE9);
  EXPECT_EQ(DecodeFixed16(vector.GetData() + 4), 0x0000);
  // Read back, the widened unit is the character U+FFE9.
  std::string text;
  ASSERT_TRUE(vector.GetText(text));
  EXPECT_EQ(text, "A\xEF\xBF\xA9");
}

TEST(Vector, SetUnsInteger4ArrayStoresLittleEndian) {
  const uint32_t values[] = {1, 0x01020304, 0xFFFFFFFF};
  CPQDIF_E_Vector vector;
  // No type is set beforehand, because the method switches to UNS_INTEGER4 itself before it sizes
  // the storage.
  vector.SetUnsInteger4Array(values, 3);
  EXPECT_EQ(vector.GetPhysicalType(), ID_PHYS_TYPE_UNS_INTEGER4);
  ASSERT_EQ(vector.Count(), 3);
  const uint8_t* data = vector.GetData();
  // The second value fills bytes 4 to 7, its low byte 0x04 first and its high byte 0x01 last.
  EXPECT_EQ(data[4], 0x04);
  EXPECT_EQ(data[7], 0x01);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(DecodeFixed32(data + 4 * i), values[i]);
  }
  double out = 0.0;
  ASSERT_TRUE(vector.GetValueAsReal8(2, out));
  // 2^32 - 1 shows that the value is read as unsigned; a signed reading would give -1.
  EXPECT_EQ(out, 4294967295.0);
}

TEST(Vector, SetUnsInteger4ArrayIgnoresANegativeCount) {
  const uint32_t values[] = {1};
  CPQDIF_E_Vector vector;
  // The type changes before the count is refused, so the new type stays although no value is
  // stored and the source is not read.
  vector.SetUnsInteger4Array(values, -3);
  EXPECT_EQ(vector.GetPhysicalType(), ID_PHYS_TYPE_UNS_INTEGER4);
  EXPECT_EQ(vector.Count(), 0);
}

}  // namespace
}  // namespace corvalt
