// Walks the collection blocks of a body as the parser does, through the
// bounds-checked reader, and names each item that does not fit.
#include "tool/body_verifier.h"

#include <set>

#include "base/bounded_reader.h"
#include "elements/element_entry.h"
#include "elements/physical_type.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {
namespace {

// Walks the element tree of a decoded body depth first and gathers a message for each count, link
// or type that does not fit, going on after a problem where it can. Collection reads a block's
// entry count and passes the entries that fit to Entry, which goes by element type to Scalar,
// Vector or back to Collection one level deeper. Bytes are fetched through reader_, and a null
// pointer from it becomes a problem. The recursion shares seen_ and open_, so one Verifier serves
// one body.
class Verifier {
 public:
  Verifier(const uint8_t* body, int64_t size, size_t limit)
      : reader_(body, size), limit_(limit) {}

  void Collection(int64_t at, int depth);
  std::vector<BodyProblem> TakeProblems() { return std::move(problems_); }

 private:
  void Entry(int64_t collection, int index, int64_t at, int depth);
  void Scalar(int64_t at, const std::string& what, const uint8_t* entry);
  void Vector(int64_t at, const std::string& what, const uint8_t* entry);
  void Problem(int64_t offset, const std::string& message) {
    // Problems beyond the limit are dropped here, while the walk itself goes on.
    if (problems_.size() < limit_) problems_.push_back({offset, message});
  }
  std::string Size() const { return std::to_string(reader_.size()); }

  BoundedReader reader_;
  size_t limit_;
  std::vector<BodyProblem> problems_;
  // Collection blocks already checked, so that shared blocks cost nothing
  // twice and cycles end.
  std::set<int64_t> seen_;
  // The blocks on the path from the root to the current one. An offset met again while it is in
  // here is a cycle; one that is only in seen_ is a shared block.
  std::set<int64_t> open_;
};

void Verifier::Collection(int64_t at, int depth) {
  // This test has to come before the one on seen_: an open block is in both sets and would
  // otherwise be passed over as shared, its cycle unreported.
  if (open_.count(at) != 0) {
    Problem(at, "the collection at body offset " + std::to_string(at) +
                    " contains itself (its links form a cycle)");
    return;
  }
  if (!seen_.insert(at).second) return;
  // The root has depth 0, so with a maximum of 64 the levels 0 to 63 are walked and a block at
  // depth 64 is reported.
  if (depth >= kMaxCollectionDepth) {
    Problem(at, "collections nest deeper than " +
                    std::to_string(kMaxCollectionDepth) + " levels");
    return;
  }
  const uint8_t* countBytes = reader_.At(at, kCollectionCountSize);
  if (countBytes == nullptr) {
    Problem(at, "the collection at body offset " + std::to_string(at) +
                    " lies outside the body (" + Size() + " bytes)");
    return;
  }
  const int32_t count = DecodeSigned32(countBytes);
  const int64_t entries = at + kCollectionCountSize;
  // Whole entries that fit behind the count: in a 64-byte body the root leaves 60 bytes, room for
  // 2 entries of 28.
  const int64_t room = (reader_.size() - entries) / kEntrySize;
  if (count > room) {
    Problem(at, "the collection at body offset " + std::to_string(at) +
                    " holds " + std::to_string(count) + " entries, only " +
                    std::to_string(room) + " of which fit in the body");
  }
  open_.insert(at);
  // After too large a count has been reported, the entries that do fit are still checked.
  const int64_t checked = count < room ? count : room;
  for (int64_t i = 0; i < checked; ++i) {
    Entry(at, int(i), entries + i * kEntrySize, depth);
  }
  // The block stays in seen_, so a later link to it is neither a cycle nor a second walk.
  open_.erase(at);
}

void Verifier::Entry(int64_t collection, int index, int64_t at, int depth) {
  // Not null, as Collection passes only entries that lie wholly inside the body.
  const uint8_t* entry = reader_.At(at, kEntrySize);
  const std::string what = "entry " + std::to_string(index) +
                           " of the collection at body offset " +
                           std::to_string(collection);
  const int type = entry[kEntryElementTypeOffset];
  const int32_t link = DecodeSigned32(entry + kEntryLinkOffsetOffset);
  switch (type) {
    case kElementCollection:
      // Offset 0 is the root, so a link back to it is reported here and does not reach the cycle
      // test.
      if (link <= 0 || link >= reader_.size()) {
        Problem(at, what + " links to offset " + std::to_string(link) +
                        ", outside the body (" + Size() + " bytes)");
        return;
      }
      Collection(link, depth + 1);
      return;
    case kElementScalar:
      Scalar(at, what, entry);
      return;
    case kElementVector:
      Vector(at, what, entry);
      return;
    default:
      Problem(at,
              what + " has the unknown element type " + std::to_string(type));
  }
}

void Verifier::Scalar(int64_t at, const std::string& what,
                      const uint8_t* entry) {
  // The byte is taken as signed, so a stored 200 is reported as -56.
  const int code = int8_t(entry[kEntryPhysicalTypeOffset]);
  if (!IsDefinedPhysicalType(code)) {
    Problem(at,
            what + " has the unknown physical type " + std::to_string(code));
  }
  const int width = PhysicalTypeSize(code);
  if (entry[kEntryEmbeddedOffset] != 0) {
    // An embedded value has only the entry's 8 bytes, too few for a 12-byte timestamp.
    if (width > kEntryEmbeddedSize) {
      Problem(at, what + " embeds a value of " + std::to_string(width) +
                      " bytes, more than the entry's " +
                      std::to_string(kEntryEmbeddedSize));
    }
    return;
  }
  const int32_t link = DecodeSigned32(entry + kEntryLinkOffsetOffset);
  if (reader_.At(link, width) == nullptr) {
    Problem(at, what + " links to a value of " + std::to_string(width) +
                    " bytes at offset " + std::to_string(link) +
                    ", outside the body (" + Size() + " bytes)");
  }
}

void Verifier::Vector(int64_t at, const std::string& what,
                      const uint8_t* entry) {
  const int code = int8_t(entry[kEntryPhysicalTypeOffset]);
  if (!IsDefinedPhysicalType(code)) {
    Problem(at,
            what + " has the unknown physical type " + std::to_string(code));
  }
  const int32_t link = DecodeSigned32(entry + kEntryLinkOffsetOffset);
  const uint8_t* countBytes = reader_.At(link, kVectorCountSize);
  if (countBytes == nullptr) {
    Problem(at, what + " links to offset " + std::to_string(link) +
                    ", outside the body (" + Size() + " bytes)");
    return;
  }
  const int32_t count = DecodeSigned32(countBytes);
  // Widened before multiplying, as a large count times the value size can exceed 32 bits.
  const int64_t bytes = int64_t(count) * PhysicalTypeSize(code);
  // Tested first, so that a negative count never becomes a length asked of the reader.
  if (count < 0) {
    Problem(at,
            what + " gives a negative value count " + std::to_string(count));
  } else if (reader_.At(link + kVectorCountSize, bytes) == nullptr) {
    Problem(at, what + " holds " + std::to_string(count) + " values (" +
                    std::to_string(bytes) + " bytes) at offset " +
                    std::to_string(link + kVectorCountSize) +
                    ", past the end of the body (" + Size() + " bytes)");
  }
}

}  // namespace

std::vector<BodyProblem> VerifyBody(const uint8_t* body, int64_t size,
                                    size_t limit) {
  Verifier verifier(body, size, limit);
  verifier.Collection(0, 0);
  return verifier.TakeProblems();
}

}  // namespace tool
}  // namespace corvalt
