// The general record: reading and writing its 64-byte header, reading its
// body once into an element tree, writing the tree back as a body, and the
// container's compression settings.
#include "storage/record.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/coding.h"
#include "elements/body_parser.h"
#include "elements/body_writer.h"
#include "elements/collection.h"
#include "elements/element_factory.h"
#include "elements/element_search.h"
#include "storage/record_checksum.h"
#include "storage/spare_block.h"
#include "storage/storage_factory.h"
#include "storage/stream_io.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// The body's offset, position + headerSize, or -1 when the sum is negative
// or does not fit a position: a damaged header never wraps a seek.
int32_t BodyPosition(int32_t position, int32_t headerSize) {
  // The sum is taken in 64 bits, where it cannot overflow: position 1000 with a headerSize of
  // 2147483647 gives 2147484647, which is past the int32_t range and so yields -1.
  int64_t at = int64_t(position) + headerSize;
  if (at < 0 || at > std::numeric_limits<int32_t>::max()) return -1;
  return int32_t(at);
}

}  // namespace

// A new record has a header that can be written as it stands: signature, blank tag and header size
// 64, with the other fields zero.
CPQDIF_R_General::CPQDIF_R_General() {
  header.signature = kRecordSignature;
  header.tag = tagBlank;
  header.headerSize = kRecordHeaderSize;
}

// The tree is deleted here, in the body of the destructor, while the arena and the bytes it
// borrows from are still alive.
CPQDIF_R_General::~CPQDIF_R_General() { DropBody(); }

// Reads from wherever the stream stands and keeps that place, from which ReadBody, WriteHeader and
// WriteBody later work out their seeks.
bool CPQDIF_R_General::ReadHeader(CPQDIF_StreamIO* s) {
  // Cleared first, so that a failed read leaves zeros and not the sizes of a header read earlier.
  header = RecordHeader{};
  int32_t at = 0;
  if (s == nullptr || !s->Tell(at)) return false;
  // Kept before the block is read, so a header cut short still tells where it was looked for.
  position = at;
  int32_t n = 0;
  const uint8_t* block = s->ReadBlock(kRecordHeaderSize, n);
  if (block == nullptr || n < kRecordHeaderSize) return false;
  header = DecodeRecordHeader(block);
  // The decoded fields stay in place when the signature differs; the caller gets false but can
  // still look at them.
  return header.signature == kRecordSignature;
}

// Makes the root first and then fills it from the body, so true means that there is a tree, not
// that the body was whole. Checksum, DroppedVectors and StoppedBlocks tell what was wrong with it.
bool CPQDIF_R_General::ReadBody(CPQDIF_StreamIO* s) {
  // A tree that is already there, read or given by SetRoot, is kept and the stream is not touched.
  // FreeBody must come first for a new read.
  if (root != nullptr) return true;
  if (s == nullptr) return false;
  CPQDIF_Element* created = NewElement(kElementCollection);
  if (created == nullptr) return false;
  root = static_cast<CPQDIF_E_Collection*>(created);
  root->SetOwner(this);
  root->SetTag(header.tag);
  modified = true;
  // Reset so that a read after FreeBody does not show the verdict of the read before.
  checksum = ChecksumVerdict::kNotChecked;
  int32_t bodyAt = BodyPosition(position, header.headerSize);
  if (bodyAt < 0 || !s->Seek(bodyAt)) return false;
  int32_t n = 0;
  const uint8_t* block = s->ReadBlock(header.bodySize, n);
  // An unreadable or empty body leaves the root empty; a body that stops
  // parsing part way keeps what was built.
  if (block == nullptr || n <= 0) return true;
  int32_t storedSize = 0;
  const uint8_t* stored = s->StoredBlock(storedSize);
  // A body cut short by the medium's end is a loss of its own; what its
  // checksum says adds nothing.
  if (storedSize == header.bodySize) {
    checksum =
        CheckRecordChecksum(header.checksum, stored, storedSize, block, n)
            .verdict;
  }
  // The record takes the bytes over before parsing, because the vectors keep pointers into them
  // and the stream will go on to other blocks.
  s->TakeBlock(body);
  int64_t limit = ElementArena::kNoLimit;
  if (use.memoryLeft >= 0) {
    // With 1000 bytes left and a decoded body of 300 that counts, the elements may take 700; with
    // a body of 1200 the limit is 0, not a negative number. A negative memoryLeft keeps kNoLimit.
    limit = std::max<int64_t>(0, use.memoryLeft - (use.decodedCounts ? n : 0));
  }
  // Elements of a body take about as much again as its bytes.
  arena = std::make_unique<ElementArena>();
  arena->Start(limit, size_t(n));
  BorrowingController parser(arena.get());
  parser.ParseBody(body.data, n, root);
  droppedVectors = parser.DroppedVectors();
  stoppedBlocks = parser.StoppedBlocks();
  return true;
}

// Writes the header as it is in memory, so WriteBody and SetNextPosition have to come before it
// for their values to be stored.
bool CPQDIF_R_General::WriteHeader(CPQDIF_StreamIO* s) {
  if (s == nullptr || !s->Seek(position)) return false;
  uint8_t image[kRecordHeaderSize];
  EncodeRecordHeader(header, image);
  int32_t n = 0;
  return WriteOneBlock(s, image, kRecordHeaderSize, n);
}

// Lays the whole tree out in memory, writes it as one block, and only then fills in body size,
// link and checksum. Those fields keep their old values on failure.
bool CPQDIF_R_General::WriteBody(CPQDIF_StreamIO* s) {
  if (root == nullptr || s == nullptr) return false;
  // The stream's checksum runs on over what it writes; without the reset, earlier blocks would
  // count into this body's value.
  s->ResetChecksum();
  int32_t bodyAt = BodyPosition(position, header.headerSize);
  if (bodyAt < 0 || !s->Seek(bodyAt)) return false;
  BodyWriter writer;
  uint8_t* entries = writer.AddRootCollection(root->GetCount());
  if (entries == nullptr || !LayoutCollection(writer, root, entries)) {
    return false;
  }
  // This local hides the member of the same name, whose bytes the tree's vectors may still borrow
  // while they are laid out.
  const std::vector<uint8_t> body = writer.Bytes();
  int32_t n = 0;
  if (!WriteOneBlock(s, body.data(), int32_t(body.size()), n) || n <= 0) {
    return false;
  }
  // The next record is taken to follow at once: position 1000, a header of 64 and 50 stored bytes
  // give 1114.
  int64_t next = int64_t(bodyAt) + n;
  if (next > std::numeric_limits<int32_t>::max()) return false;
  header.bodySize = n;
  header.nextPosition = int32_t(next);
  header.checksum = s->GetChecksum();
  return true;
}

// Cannot fail; like the plain field accessors down to SetNextPosition, it returns true to fit the
// interface.
bool CPQDIF_R_General::GetPosition(int32_t& p) {
  p = position;
  return true;
}

bool CPQDIF_R_General::SetPosition(int32_t p) {
  position = p;
  return true;
}

bool CPQDIF_R_General::GetTag(GUID& t) {
  t = header.tag;
  return true;
}

// Changes the header alone: a root built earlier keeps the tag it got in ReadBody.
bool CPQDIF_R_General::SetTag(const GUID& t) {
  header.tag = t;
  return true;
}

bool CPQDIF_R_General::GetSizes(int32_t& headerSize, int32_t& bodySize) {
  headerSize = header.headerSize;
  bodySize = header.bodySize;
  return true;
}

// Takes any values; BodyPosition checks the header size when it is used, and WriteBody replaces
// the body size.
bool CPQDIF_R_General::SetSizes(int32_t headerSize, int32_t bodySize) {
  header.headerSize = headerSize;
  header.bodySize = bodySize;
  return true;
}

bool CPQDIF_R_General::GetRecordChecksum(uint32_t& c) {
  c = header.checksum;
  return true;
}

bool CPQDIF_R_General::SetRecordChecksum(uint32_t c) {
  header.checksum = c;
  return true;
}

bool CPQDIF_R_General::GetNextPosition(int32_t& p) {
  p = header.nextPosition;
  return true;
}

// WriteBody sets this link too, so a different one must be set after it.
bool CPQDIF_R_General::SetNextPosition(int32_t p) {
  header.nextPosition = p;
  return true;
}

// Null before a body is read or set and after FreeBody. The record keeps ownership.
CPQDIF_E_Collection* CPQDIF_R_General::GetRoot() { return root; }

int64_t CPQDIF_R_General::BodyOffsetOf(const uint8_t* bytes) const {
  // Compared as integers: pointers into different objects do not order.
  const uintptr_t at = reinterpret_cast<uintptr_t>(bytes);
  const uintptr_t start = reinterpret_cast<uintptr_t>(body.data);
  if (body.data == nullptr || at < start ||
      at - start >= uintptr_t(body.size)) {
    // In a body of 100 bytes, a pointer 40 past the start gives 40, and one 100 past it is already
    // outside.
    return -1;
  }
  return int64_t(at - start);
}

void CPQDIF_R_General::DropBody() {
  // The tree goes first: its elements may lie in the arena and its vectors may point into the
  // body.
  delete root;
  root = nullptr;
  arena.reset();
  KeepSpareBlock(body);
}

// Takes ownership of the new tree and frees the old one; null just empties the record.
bool CPQDIF_R_General::SetRoot(CPQDIF_E_Collection* c) {
  // Without this return, setting the current root again would delete the very tree being set.
  if (c == root) return true;
  DropBody();
  root = c;
  if (root != nullptr) root->SetOwner(this);
  return true;
}

bool CPQDIF_R_General::IsModified() { return modified; }

void CPQDIF_R_General::SetModified(bool m) { modified = m; }

bool CPQDIF_R_General::GetCompressionInfo(int& style, int& algorithm) {
  // Other records and containers without a tree have no settings to report, which is no failure:
  // the outputs stay as preset.
  if (header.tag != tagContainer || root == nullptr) return true;
  uint8_t value[16];
  if (!GetScalarOfType(root, tagCompressionStyleID, ID_PHYS_TYPE_UNS_INTEGER4,
                       value)) {
    return false;
  }
  // Stored before the algorithm is looked up, so a container with a style alone returns false with
  // style already changed.
  style = DecodeSigned32(value);
  if (!GetScalarOfType(root, tagCompressionAlgorithmID,
                       ID_PHYS_TYPE_UNS_INTEGER4, value)) {
    return false;
  }
  algorithm = DecodeSigned32(value);
  return true;
}

}  // namespace corvalt
