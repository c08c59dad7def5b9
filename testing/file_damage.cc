// Finding and rewriting the stored bytes of built files.
#include "testing/file_damage.h"

#include <zlib.h>

#include <stdexcept>

#include "base/coding.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace testfile {

namespace {

// Locates records, entries and linked items in the byte image of a built file and makes damaged or
// compressed variants of it. Lookups start from recordOffsets and the header words stored there,
// so a header edited in place changes what they return. PutWord, AppendHeader and Reseal edit the
// given image; WithBody and Deflated copy the bodies out and let Relayout write a new image with
// matching sizes, links and checksums. Damage by path has to come before Deflated, because EntryAt
// reads plain entries.
constexpr size_t kEntryBytes = 28;
constexpr size_t kCountBytes = 4;

size_t HeaderAt(const BuiltFile& file, int index) {
  return size_t(file.recordOffsets.at(size_t(index)));
}

int32_t HeaderWord(const BuiltFile& file, int index, int field) {
  return int32_t(WordAt(file, HeaderAt(file, index) + size_t(field)));
}

// Lays the records out again, one after the other, with the given bodies.
BuiltFile Relayout(const BuiltFile& file,
                   const std::vector<std::vector<uint8_t>>& bodies) {
  BuiltFile out;
  out.ok = file.ok;
  const int count = int(file.recordOffsets.size());
  for (int i = 0; i < count; ++i) {
    const size_t at = HeaderAt(file, i);
    const int32_t headerSize = HeaderWord(file, i, kHeaderHeaderSizeOffset);
    // AppendHeader can store a small or negative header size for a body that lies elsewhere; such
    // a record cannot be laid out in sequence.
    if (headerSize < kRecordHeaderSize) {
      throw std::out_of_range("header size below 64");
    }
    const size_t start = out.bytes.size();
    out.recordOffsets.push_back(int32_t(start));
    out.bytes.insert(out.bytes.end(), file.bytes.begin() + long(at),
                     file.bytes.begin() + long(at) + kRecordHeaderSize);
    // Extra header bytes keep their number but not their content: a header size of 80 gives 64
    // copied bytes and 16 zeros.
    out.bytes.resize(start + size_t(headerSize), 0);
    const std::vector<uint8_t>& body = bodies.at(size_t(i));
    out.bytes.insert(out.bytes.end(), body.begin(), body.end());
    // Taken after the inserts, since growing the vector may move its bytes.
    uint8_t* header = &out.bytes[start];
    EncodeFixed32(header + kHeaderBodySizeOffset, uint32_t(body.size()));
    const bool last = i == count - 1;
    EncodeFixed32(header + kHeaderNextPositionOffset,
                  last ? 0u : uint32_t(out.bytes.size()));
    EncodeFixed32(header + kHeaderChecksumOffset,
                  uint32_t(adler32(1, body.data(), uInt(body.size()))));
  }
  return out;
}

std::vector<std::vector<uint8_t>> Bodies(const BuiltFile& file) {
  std::vector<std::vector<uint8_t>> bodies;
  for (int i = 0; i < int(file.recordOffsets.size()); ++i) {
    bodies.push_back(StoredBody(file, i));
  }
  return bodies;
}

}  // namespace

void PutWord(BuiltFile& file, size_t at, uint32_t value) {
  file.bytes.at(at + 3);  // throws when the word lies outside the image
  EncodeFixed32(&file.bytes[at], value);
}

uint32_t WordAt(const BuiltFile& file, size_t at) {
  file.bytes.at(at + 3);
  return DecodeFixed32(&file.bytes[at]);
}

size_t BodyStart(const BuiltFile& file, int index) {
  return HeaderAt(file, index) +
         size_t(HeaderWord(file, index, kHeaderHeaderSizeOffset));
}

int32_t BodyLength(const BuiltFile& file, int index) {
  return HeaderWord(file, index, kHeaderBodySizeOffset);
}

void AppendHeader(BuiltFile& file, const GUID& tag, int64_t bodyAt,
                  int32_t bodySize) {
  const int64_t at = int64_t(file.bytes.size());
  PutWord(file,
          HeaderAt(file, int(file.recordOffsets.size()) - 1) +
              kHeaderNextPositionOffset,
          uint32_t(at));
  RecordHeader header;
  header.signature = kRecordSignature;
  header.tag = tag;
  // BodyStart adds this to the header's offset, so a body before the header needs a negative size:
  // at 1000 with bodyAt 400 it is -600.
  header.headerSize = int32_t(bodyAt - at);
  header.bodySize = bodySize;
  uint8_t image[kRecordHeaderSize];
  EncodeRecordHeader(header, image);
  file.bytes.insert(file.bytes.end(), image, image + kRecordHeaderSize);
  file.recordOffsets.push_back(int32_t(at));
}

std::vector<uint8_t> StoredBody(const BuiltFile& file, int index) {
  const size_t start = BodyStart(file, index);
  const size_t end = start + size_t(BodyLength(file, index));
  if (end > file.bytes.size()) throw std::out_of_range("body past the file");
  return std::vector<uint8_t>(file.bytes.begin() + long(start),
                              file.bytes.begin() + long(end));
}

size_t EntryAt(const BuiltFile& file, int index,
               const std::vector<PathStep>& path) {
  const size_t body = BodyStart(file, index);
  size_t block = body;
  for (size_t step = 0; step < path.size(); ++step) {
    const uint32_t count = WordAt(file, block);
    int seen = 0;
    // Zero can mean not found because an entry starts at least four bytes after its block.
    size_t found = 0;
    for (uint32_t i = 0; i < count && found == 0; ++i) {
      const size_t entry = block + kCountBytes + i * kEntryBytes;
      // Checks the entry's last byte, so a count that is too large throws here before the tag is
      // read.
      file.bytes.at(entry + kEntryBytes - 1);
      // The tag is compared first, so seen counts matching entries alone: with nth 1 the first
      // match compares 0 and is passed over, the second compares 1 and is taken.
      if (GuidFromBytes(&file.bytes[entry]) == path[step].tag &&
          seen++ == path[step].nth) {
        found = entry;
      }
    }
    if (found == 0) throw std::out_of_range("no entry on the path");
    if (step + 1 == path.size()) return found;
    if (file.bytes[found + kEntryTypeByte] != 1) {
      throw std::out_of_range("path through an entry that is no collection");
    }
    // Links count from the start of the body, not from the block or the file, which lets Relayout
    // move bodies without touching them.
    block = body + WordAt(file, found + kEntryLinkWord);
  }
  throw std::out_of_range("empty path");
}

size_t LinkedItem(const BuiltFile& file, int index, size_t entry) {
  return BodyStart(file, index) + WordAt(file, entry + kEntryLinkWord);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes, int level) {
  uLongf size = compressBound(uLong(bytes.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), level) !=
      Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  // size went in as the buffer's capacity and came back as the compressed length.
  out.resize(size);
  return out;
}

BuiltFile Deflated(const BuiltFile& plain) {
  std::vector<std::vector<uint8_t>> bodies = Bodies(plain);
  // Starts at 1 because record 0, the container, stays plain.
  for (size_t i = 1; i < bodies.size(); ++i) bodies[i] = Deflate(bodies[i]);
  return Relayout(plain, bodies);
}

void Reseal(BuiltFile& file, int index) {
  const std::vector<uint8_t> body = StoredBody(file, index);
  EncodeFixed32(&file.bytes[HeaderAt(file, index) + kHeaderChecksumOffset],
                uint32_t(adler32(1, body.data(), uInt(body.size()))));
}

BuiltFile WithBody(const BuiltFile& file, int index,
                   const std::vector<uint8_t>& body) {
  std::vector<std::vector<uint8_t>> bodies = Bodies(file);
  // Relayout also recomputes the checksum, so a damaged body passed here still matches its header.
  bodies.at(size_t(index)) = body;
  return Relayout(file, bodies);
}

}  // namespace testfile
}  // namespace corvalt
