// Tests of the general record: its header bytes, header and body reads on
// damaged input, the container's compression settings and body writes.
#include "storage/record.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/coding.h"
#include "elements/body_parser.h"
#include "elements/collection.h"
#include "elements/element_factory.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "storage/chunk_stream.h"
#include "storage/storage_factory.h"
#include "storage/stream_processor.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace {

using testfile::Record;

// Spelled out here and not taken from kRecordSignature, so that a wrong constant in the program
// cannot agree with itself.
const uint8_t kSignatureBytes[16] = {0x40, 0x14, 0x11, 0x4A, 0x9F, 0xE4,
                                     0xCF, 0x11, 0x99, 0x00, 0x50, 0x51,
                                     0x44, 0x49, 0x46, 0x00};
const uint8_t kContainerTagBytes[16] = {0x06, 0x86, 0x73, 0x89, 0xC3, 0xF1,
                                        0xCF, 0x11, 0x9D, 0x89, 0x00, 0x80,
                                        0xC7, 0x2E, 0x70, 0xA3};

// A memory stream that counts the seeks and reads made on it.
class CountingStream : public CPQDIF_S_Chunk {
 public:
  // Counts and passes on, which lets a test show that a call did not touch the stream.
  bool Seek(int32_t p) override {
    ++seeks;
    return CPQDIF_S_Chunk::Seek(p);
  }
  const uint8_t* ReadBlock(int32_t size, int32_t& n) override {
    ++reads;
    return CPQDIF_S_Chunk::ReadBlock(size, n);
  }
  int seeks = 0;
  int reads = 0;
};

// A file image and a pass-through memory stream over it.
struct Image {
  // Needs a layout that builds; the stream is attached only once the file bytes exist.
  explicit Image(const testfile::FileLayout& layout)
      : file(testfile::Build(layout)) {
    EXPECT_TRUE(file.ok);
    Attach();
  }
  void Attach() {
    stream.SetProcessor(&plain);
    stream.AttachMemory(file.bytes.data(), int32_t(file.bytes.size()));
  }
  // Record `index` of the image with its header read.
  std::unique_ptr<CPQDIF_R_General> Header(int index) {
    // The seek sets where ReadHeader starts, and the record remembers that place for its body.
    std::unique_ptr<CPQDIF_R_General> r(NewRecord(0));
    stream.Seek(file.recordOffsets.at(size_t(index)));
    EXPECT_TRUE(r->ReadHeader(&stream));
    return r;
  }

  // The stream comes last, so it is destroyed before the processor and the bytes it was given.
  testfile::BuiltFile file;
  CPQDIF_SP_Nothing plain;
  CountingStream stream;
};

// Without a container the record lies at offset 0, so offsets in its header are also offsets in
// the file.
testfile::FileLayout OneRecord(Record r) {
  testfile::FileLayout layout;
  layout.container.reset();
  layout.records.push_back(std::move(r));
  return layout;
}

// One scalar and one vector, so a whole tree has two children.
Record Sample() {
  return Record{tagRecObservation,
                {testfile::Scalar(tagTriggerMethodID, testfile::Uns4(7)),
                 testfile::Vector(tagObservationName, testfile::Text("ab"))}};
}

// Gives 0 when the scalar is missing or of another type; the sample's 7 therefore shows that the
// value was really read.
uint32_t TriggerMethod(CPQDIF_R_General* r) {
  uint8_t value[16] = {};
  if (!GetScalarOfType(r->GetRoot(), tagTriggerMethodID,
                       ID_PHYS_TYPE_UNS_INTEGER4, value)) {
    return 0;
  }
  return DecodeFixed32(value);
}

// Kinds 0 to 4 give the tags in the order of the table, and the numbers on either side of that
// range give null.
TEST(Record, FactoryTagsRecordsByKind) {
  const GUID* tags[] = {&tagBlank, &tagContainer, &tagRecDataSource,
                        &tagRecMonitorSettings, &tagRecObservation};
  for (int kind = 0; kind < 5; ++kind) {
    std::unique_ptr<CPQDIF_R_General> r(NewRecord(kind));
    ASSERT_NE(r, nullptr);
    GUID tag;
    r->GetTag(tag);
    EXPECT_EQ(tag, *tags[kind]) << kind;
    EXPECT_EQ(r->GetRoot(), nullptr);
    // A record straight from the factory is unmodified, although its tag was chosen for it.
    EXPECT_FALSE(r->IsModified());
  }
  EXPECT_EQ(NewRecord(5), nullptr);
  EXPECT_EQ(NewRecord(-1), nullptr);
}

TEST(Record, NewHeaderBytesAreSignatureTagAndSixtyFour) {
  std::unique_ptr<CPQDIF_R_General> r(NewRecord(1));
  CPQDIF_SP_Nothing plain;
  CPQDIF_S_Chunk s;
  s.SetProcessor(&plain);
  ASSERT_TRUE(r->WriteHeader(&s));
  ASSERT_EQ(s.Written().size, 64);
  uint8_t expected[64] = {};
  std::memcpy(expected, kSignatureBytes, 16);
  std::memcpy(expected + 16, kContainerTagBytes, 16);
  // The header size 64 is 0x40 in the lowest byte, at offset 32. The remaining bytes stay zero, as
  // sizes, link and checksum have not been set.
  expected[32] = 0x40;
  EXPECT_EQ(std::memcmp(s.Written().data, expected, 64), 0);
}

// The values have different bytes throughout, so a swapped field or a wrong byte order shows up.
TEST(Record, HeaderFieldsAreLittleEndianAtTheirOffsets) {
  std::unique_ptr<CPQDIF_R_General> r(NewRecord(0));
  r->SetSizes(0x11223344, 0x55667788);
  r->SetNextPosition(0x01020304);
  r->SetRecordChecksum(0xA1B2C3D4u);
  CPQDIF_SP_Nothing plain;
  CPQDIF_S_Chunk s;
  s.SetProcessor(&plain);
  ASSERT_TRUE(r->WriteHeader(&s));
  const uint8_t* b = s.Written().data;
  // 0x11223344 is stored as 44 33 22 11, and the other three fields follow in the same way.
  const uint8_t fields[16] = {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55,
                              0x04, 0x03, 0x02, 0x01, 0xD4, 0xC3, 0xB2, 0xA1};
  EXPECT_EQ(std::memcmp(b + 32, fields, 16), 0);
  for (int i = 48; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;

  // Read back, reserved bytes included, exactly as written.
  std::vector<uint8_t> image(b, b + 64);
  // Each reserved byte gets its own offset as its value, so reserved[15], at offset 63, must read
  // back as 63.
  for (int i = 48; i < 64; ++i) image[size_t(i)] = uint8_t(i);
  CPQDIF_S_Chunk in;
  in.SetProcessor(&plain);
  in.AttachMemory(image.data(), 64);
  std::unique_ptr<CPQDIF_R_General> back(NewRecord(0));
  ASSERT_TRUE(back->ReadHeader(&in));
  EXPECT_EQ(back->Header().headerSize, 0x11223344);
  EXPECT_EQ(back->Header().bodySize, 0x55667788);
  EXPECT_EQ(back->Header().nextPosition, 0x01020304);
  EXPECT_EQ(back->Header().checksum, 0xA1B2C3D4u);
  EXPECT_EQ(back->Header().reserved[15], 63);
  CPQDIF_S_Chunk out;
  out.SetProcessor(&plain);
  ASSERT_TRUE(back->WriteHeader(&out));
  // The comparison takes in the reserved bytes, which have no setter and survive only because the
  // header carries them along.
  EXPECT_EQ(std::memcmp(out.Written().data, image.data(), 64), 0);
}

TEST(Record, HeaderWithoutTheSignatureIsRefusedAsRead) {
  Image image(OneRecord(Sample()));
  // The last of the 16 signature bytes, so a comparison that stopped early would miss the change.
  image.file.bytes[15] = 0x01;
  std::unique_ptr<CPQDIF_R_General> r(NewRecord(0));
  EXPECT_FALSE(r->ReadHeader(&image.stream));
  // The refused header is still decoded: its tag and size can be read after the false.
  EXPECT_EQ(r->Header().tag, tagRecObservation);
  EXPECT_EQ(r->Header().headerSize, 64);
}

TEST(Record, HeaderCutByTheEndIsRefusedAndLeftZero) {
  Image image(OneRecord(Sample()));
  const int32_t size = int32_t(image.file.bytes.size());
  // No byte at all in the first case, and 30 of the 64 in the second.
  for (int32_t at : {size, size - 30}) {
    std::unique_ptr<CPQDIF_R_General> r(NewRecord(0));
    image.stream.Seek(at);
    EXPECT_FALSE(r->ReadHeader(&image.stream)) << at;
    // A new record starts with header size 64, so the zero shows that ReadHeader cleared it.
    EXPECT_EQ(r->Header().headerSize, 0) << at;
    EXPECT_EQ(r->Header().signature, GUID{}) << at;
    int32_t position = -1;
    r->GetPosition(position);
    // The position is taken before the read fails.
    EXPECT_EQ(position, at);
  }
}

TEST(Record, BodyLiesHeaderSizeBytesAfterTheHeader) {
  Record r = Sample();
  // The body starts 80 bytes after the header's position, not 64; parsing from 64 would start
  // inside the gap.
  r.headerSize = 80;
  Image image(OneRecord(r));
  std::unique_ptr<CPQDIF_R_General> record = image.Header(0);
  EXPECT_EQ(record->Header().headerSize, 80);
  EXPECT_EQ(record->Header().nextPosition, 0);
  ASSERT_TRUE(record->ReadBody(&image.stream));
  EXPECT_EQ(TriggerMethod(record.get()), 7u);
  EXPECT_EQ(record->GetRoot()->GetCount(), 2);
}

// A second ReadBody must return at once with the same root, since callers may hold pointers into
// the tree.
TEST(Record, BodyIsReadOnce) {
  Image image(OneRecord(Sample()));
  std::unique_ptr<CPQDIF_R_General> r = image.Header(0);
  ASSERT_TRUE(r->ReadBody(&image.stream));
  CPQDIF_E_Collection* root = r->GetRoot();
  EXPECT_TRUE(r->IsModified());
  // Taken after the first read, so that any further access shows as a difference.
  const int seeks = image.stream.seeks;
  const int reads = image.stream.reads;
  ASSERT_TRUE(r->ReadBody(&image.stream));
  EXPECT_EQ(r->GetRoot(), root);
  EXPECT_EQ(image.stream.seeks, seeks);
  EXPECT_EQ(image.stream.reads, reads);
}

// A bad size in the header costs children at worst; the read still succeeds and gives a root with
// the record's tag.
TEST(Record, DamagedBodySizesNeverFailTheRead) {
  struct Case {
    const char* name;
    uint32_t bodySize;
    int children;
  };
  // 0xFFFFFFF0 is -16 as a signed size and gives no bytes. 0x7FFFFFFF asks for far more than there
  // is, and the bytes up to the end still hold both children.
  const Case kCases[] = {
      {"zero", 0, 0},
      {"negative", 0xFFFFFFF0u, 0},
      {"past the end", 0x7FFFFFFFu, 2},
  };
  for (const Case& c : kCases) {
    Image image(OneRecord(Sample()));
    // Patched after the image is built but before Header reads it, so the record sees the damaged
    // size.
    testfile::SetHeaderField(image.file, 0, kHeaderBodySizeOffset, c.bodySize);
    std::unique_ptr<CPQDIF_R_General> r = image.Header(0);
    ASSERT_TRUE(r->ReadBody(&image.stream)) << c.name;
    ASSERT_NE(r->GetRoot(), nullptr) << c.name;
    EXPECT_EQ(r->GetRoot()->GetCount(), c.children) << c.name;
    EXPECT_EQ(r->GetRoot()->GetTag(), tagRecObservation) << c.name;
  }
}

TEST(Record, BodyPositionThatWouldWrapFailsTheRead) {
  struct Case {
    int32_t position;
    int32_t headerSize;
  };
  // The sums are -1, -2147483548 and 2147484647, none of which is a valid position. In 32 bits the
  // last would wrap to a negative number.
  const Case kCases[] = {{0, -1}, {100, INT32_MIN}, {1000, INT32_MAX}};
  for (const Case& c : kCases) {
    Image image(OneRecord(Sample()));
    std::unique_ptr<CPQDIF_R_General> r = image.Header(0);
    r->SetPosition(c.position);
    r->SetSizes(c.headerSize, 10);
    // Header has already made one read, so the count is compared with this value and not with 0.
    const int reads = image.stream.reads;
    EXPECT_FALSE(r->ReadBody(&image.stream)) << c.headerSize;
    EXPECT_EQ(image.stream.reads, reads);
  }
}

// The outputs start at -7, which no case stores, so a -7 afterwards means that the output was left
// alone. A true result does not mean that settings were found.
TEST(Record, CompressionInfoOfContainersOnly) {
  using testfile::Scalar;
  struct Case {
    const char* name;
    GUID tag;
    bool readBody;
    std::vector<testfile::Node> children;
    bool result;
    int style;
    int algorithm;
  };
  const Case kCases[] = {
      {"data source",
       tagRecDataSource,
       true,
       {Scalar(tagCompressionStyleID, testfile::Uns4(2)),
        Scalar(tagCompressionAlgorithmID, testfile::Uns4(1))},
       true,
       -7,
       -7},
      {"body not read", tagContainer, false, {}, true, -7, -7},
      {"both settings",
       tagContainer,
       true,
       {Scalar(tagCompressionStyleID, testfile::Uns4(2)),
        Scalar(tagCompressionAlgorithmID, testfile::Uns4(64))},
       true,
       2,
       64},
      {"style as INTEGER4",
       tagContainer,
       true,
       {Scalar(tagCompressionStyleID, testfile::Int4(2)),
        Scalar(tagCompressionAlgorithmID, testfile::Uns4(1))},
       false,
       -7,
       -7},
      {"style without algorithm",
       tagContainer,
       true,
       {Scalar(tagCompressionStyleID, testfile::Uns4(2))},
       false,
       2,
       -7},
      {"neither", tagContainer, true, {}, false, -7, -7},
  };
  for (const Case& c : kCases) {
    std::unique_ptr<CPQDIF_R_General> r(NewRecord(0));
    r->SetTag(c.tag);
    if (c.readBody)
      r->SetRoot(testfile::BuildTree({c.tag, c.children}).release());
    // The tree is set directly, so no stream takes part; without it the record has no root, as
    // before its body is read.
    int style = -7;
    int algorithm = -7;
    EXPECT_EQ(r->GetCompressionInfo(style, algorithm), c.result) << c.name;
    EXPECT_EQ(style, c.style) << c.name;
    EXPECT_EQ(algorithm, c.algorithm) << c.name;
  }
}

// Runs the same checks for a plain and a compressed body, as size, link and checksum all go by the
// stored bytes.
TEST(Record, WrittenBodyCarriesSizesLinkAndChecksum) {
  CPQDIF_SP_Nothing plain;
  CPQDIF_SP_ZLIB zlib;
  for (CPQDIF_StreamProcessor* p :
       std::vector<CPQDIF_StreamProcessor*>{&plain, &zlib}) {
    std::unique_ptr<CPQDIF_R_General> r(NewRecord(4));
    r->SetRoot(testfile::BuildTree(Sample()).release());
    // A position other than 0 shows that the link counts from it: 1000 + 64 + the stored size.
    r->SetPosition(1000);
    CPQDIF_S_Chunk s;
    s.SetProcessor(p);
    p->ResetChecksum();
    s.BeginBlock();
    s.AppendBlock("stale", 5);  // counted before the body, then reset
    int32_t n = 0;
    // Leaves in n how many bytes the first block took, which is where the body starts in the
    // written bytes.
    s.WriteBlock(n);
    ASSERT_TRUE(r->WriteBody(&s));
    const CPQDIF_Buffer& w = s.Written();
    // Copied out without the first block, so that size and checksum can be compared with the body
    // alone.
    std::vector<uint8_t> body(w.data + n, w.data + w.size);
    EXPECT_EQ(r->Header().bodySize, int32_t(body.size()));
    EXPECT_EQ(r->Header().nextPosition, 1000 + 64 + int32_t(body.size()));
    EXPECT_EQ(r->Header().checksum,
              uint32_t(adler32(1, body.data(), uInt(body.size()))));

    // The body reads back into the same tree through the same processor.
    std::unique_ptr<CPQDIF_R_General> back(NewRecord(4));
    // Position 0 and header size 0 put the body at offset 0, which is right for a memory block
    // that holds nothing but the body.
    back->SetSizes(0, int32_t(body.size()));
    CPQDIF_S_Chunk in;
    in.SetProcessor(p);
    in.AttachMemory(body.data(), int32_t(body.size()));
    ASSERT_TRUE(back->ReadBody(&in));
    EXPECT_EQ(TriggerMethod(back.get()), 7u);
  }
}

// The same tree is written twice, and inflating the second result must give the bytes of the
// first: compression changes how the body is stored, not how it is laid out.
TEST(Record, CompressedBodyIsTheZlibStreamOfThePlainBody) {
  CPQDIF_SP_Nothing plain;
  CPQDIF_SP_ZLIB zlib;
  std::unique_ptr<CPQDIF_R_General> r(NewRecord(4));
  r->SetRoot(testfile::BuildTree(Sample()).release());
  CPQDIF_S_Chunk a;
  a.SetProcessor(&plain);
  ASSERT_TRUE(r->WriteBody(&a));
  // Read before the second WriteBody, which replaces the body size with the compressed one.
  const int32_t plainSize = r->Header().bodySize;
  CPQDIF_S_Chunk b;
  b.SetProcessor(&zlib);
  ASSERT_TRUE(r->WriteBody(&b));
  EXPECT_EQ(r->Header().bodySize, b.Written().size);
  // The 100 spare bytes let a result that is a little too long inflate and then fail on its size.
  std::vector<uint8_t> inflated(size_t(plainSize) + 100);
  uLongf n = uLongf(inflated.size());
  ASSERT_EQ(uncompress(inflated.data(), &n, b.Written().data,
                       uLong(b.Written().size)),
            Z_OK);
  ASSERT_EQ(n, uLongf(plainSize));
  EXPECT_EQ(std::memcmp(inflated.data(), a.Written().data, n), 0);
}

TEST(Record, WriteBodyNeedsARootAndARoomyPosition) {
  CPQDIF_SP_Nothing plain;
  CPQDIF_S_Chunk s;
  s.SetProcessor(&plain);
  std::unique_ptr<CPQDIF_R_General> r(NewRecord(4));
  // A new record has no root, and WriteBody refuses it before using the stream.
  EXPECT_FALSE(r->WriteBody(&s));
  r->SetRoot(testfile::BuildTree(Sample()).release());
  // The body would start at 2147483641, which is still a position, but only 6 bytes fit after it.
  // This refusal comes after the layout, from the check on the next position.
  r->SetPosition(INT32_MAX - 70);  // the body would end past 2^31 - 1
  EXPECT_FALSE(r->WriteBody(&s));
  // One more than fits: 2147483584 + 64 is 2^31, so BodyPosition gives -1 and nothing is laid out.
  r->SetPosition(INT32_MAX - 63);
  EXPECT_FALSE(r->WriteBody(&s));
  // Neither failed write has touched the link.
  EXPECT_EQ(r->Header().nextPosition, 0);
}

TEST(Record, SetRootReplacesTheTree) {
  Image image(OneRecord(Sample()));
  std::unique_ptr<CPQDIF_R_General> r = image.Header(0);
  ASSERT_TRUE(r->ReadBody(&image.stream));
  CPQDIF_E_Collection* root = r->GetRoot();
  // Giving back the current root must not free it; the count below reads the tree to make sure.
  EXPECT_TRUE(r->SetRoot(root));  // the same root stays
  EXPECT_EQ(r->GetRoot(), root);
  EXPECT_EQ(root->GetCount(), 2);
  EXPECT_TRUE(r->SetRoot(nullptr));
  EXPECT_EQ(r->GetRoot(), nullptr);
  const int reads = image.stream.reads;
  // The header and position outlive the tree, so the body can be read again without another
  // ReadHeader.
  ASSERT_TRUE(r->ReadBody(&image.stream));
  EXPECT_EQ(image.stream.reads, reads + 1);
  EXPECT_EQ(TriggerMethod(r.get()), 7u);
  // A new root belongs to the record: changing the tree marks it.
  r->SetModified(false);
  // The call goes to the root alone; the record learns of it because ReadBody made it the root's
  // owner.
  r->GetRoot()->Add(NewElement(2));
  EXPECT_TRUE(r->IsModified());
}

// Follows one vector from borrowed bytes to a copy of its own, and then through a written body
// into a second tree.
TEST(Record, BodyVectorsBorrowFromTheBodyAndCopyWhenWritten) {
  Image image(OneRecord(Sample()));
  std::unique_ptr<CPQDIF_R_General> r = image.Header(0);
  ASSERT_TRUE(r->ReadBody(&image.stream));
  auto* name = static_cast<CPQDIF_E_Vector*>(
      FindVector(r->GetRoot(), tagObservationName));
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->IsBorrowed());
  // The stream's next block does not disturb the values borrowed.
  int32_t n = 0;
  // Makes the stream read another block, which would overwrite the name if the vector still
  // pointed into the stream's buffer.
  image.stream.Seek(0);
  ASSERT_NE(image.stream.ReadBlock(64, n), nullptr);
  std::string text;
  ASSERT_TRUE(name->GetText(text));
  EXPECT_EQ(text, "ab");
  // Written, the vector holds its own copy; the body keeps its bytes and
  // the written tree goes out with the new value.
  const uint8_t* borrowed = name->Data();
  // The new text is longer than the old one and must not be written into the record's body.
  ASSERT_TRUE(name->SetText("xyz"));
  EXPECT_FALSE(name->IsBorrowed());
  EXPECT_NE(name->Data(), borrowed);
  // Three bytes are compared, the two letters and the zero that ends them.
  EXPECT_EQ(std::memcmp(borrowed, "ab", 3), 0);
  CPQDIF_S_Chunk out;
  CPQDIF_SP_Nothing plain;
  out.SetProcessor(&plain);
  ASSERT_TRUE(r->WriteBody(&out));
  CPQDIF_E_Collection written;
  // PQController copies the values it parses, unlike the BorrowingController in ReadBody, so this
  // tree does not depend on the output stream's buffer.
  ASSERT_TRUE(PQController().ParseBody(out.Written().data, out.Written().size,
                                       &written));
  auto* copy =
      static_cast<CPQDIF_E_Vector*>(FindVector(&written, tagObservationName));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsBorrowed());
  ASSERT_TRUE(copy->GetText(text));
  EXPECT_EQ(text, "xyz");
}

}  // namespace
}  // namespace corvalt
