// Test support: finds the stored bytes of record bodies in a built file
// (entries by their path of tags, the items they link to) so that tests
// can damage a well-formed file on purpose, and compresses plain bodies
// after the damage.
#ifndef CORVALT_TESTING_FILE_DAMAGE_H_
#define CORVALT_TESTING_FILE_DAMAGE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tags/guid.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace testfile {

// File offset of record `index`'s body, and its stored size.
size_t BodyStart(const BuiltFile& file, int index);
int32_t BodyLength(const BuiltFile& file, int index);

// One step of a path from a record's root collection: the nth entry (in
// stored order) that carries the tag.
struct PathStep {
  GUID tag;
  int nth = 0;
};

// File offset of the 28-byte entry that the path ends at; every step but
// the last must name a collection entry. Throws std::out_of_range when the
// path leads nowhere.
size_t EntryAt(const BuiltFile& file, int index,
               const std::vector<PathStep>& path);

// File offset of the item an entry links to (a collection block, a vector's
// count word, a linked scalar's value).
size_t LinkedItem(const BuiltFile& file, int index, size_t entry);

// Offset of the field within an entry.
constexpr size_t kEntryTypeByte = 16;
constexpr size_t kEntryPhysicalByte = 17;
constexpr size_t kEntryEmbeddedByte = 18;
constexpr size_t kEntryLinkWord = 20;

void PutWord(BuiltFile& file, size_t at, uint32_t value);
uint32_t WordAt(const BuiltFile& file, size_t at);

// The file with every body after the container deflated as one zlib
// stream, headers relinked to the new sizes. The container must already
// ask for record-level zlib compression (build with compressBodies false).
BuiltFile Deflated(const BuiltFile& plain);

// The same file with body `index` replaced by `body` (stored as given) and
// the headers after it relinked.
BuiltFile WithBody(const BuiltFile& file, int index,
                   const std::vector<uint8_t>& body);

// Appends a header tagged `tag` to the end of the image whose body is the
// `bodySize` bytes at file offset `bodyAt` (which may be the body of
// another record, or any other bytes) and links the last record to it.
void AppendHeader(BuiltFile& file, const GUID& tag, int64_t bodyAt,
                  int32_t bodySize);

// Stores the Adler-32 of body `index` as it now lies in its header, so a
// body damaged in place loses only what the damage itself takes.
void Reseal(BuiltFile& file, int index);

// Body `index` as stored.
std::vector<uint8_t> StoredBody(const BuiltFile& file, int index);

// zlib's compress at the given level.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes, int level = 9);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_FILE_DAMAGE_H_
