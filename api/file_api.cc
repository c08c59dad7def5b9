// The exported functions that open a file or a memory image and describe
// its records.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "api/frame.h"
#include "api/handle.h"
#include "api/host_trace.h"
#include "api/last_error.h"
#include "api/open_failure.h"
#include "api/query_failure.h"
#include "tags/tag_dictionary.h"

using corvalt::Refuse;
using corvalt::Reported;

extern "C" {

CORVALT_EXPORT int pqdif_open(pqdif_handle h, const char* path) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    if (path == nullptr) return Refuse(h, 0, "the path is null");
    // Every open starts from a fresh reader, so a handle never lists the
    // records of two files.
    corvalt::ResetHandle(h);
    corvalt::HostTrace trace(*h);
    h->file = corvalt::reader::FileReader::Open(path, &trace, h->decodedCap);
    if (!h->file->Walked()) {
      return Refuse(h, 0, corvalt::PathOpenFailure(path, *h->file));
    }
    return 1;
  });
}

CORVALT_EXPORT int pqdif_open_memory(pqdif_handle h, const void* data,
                                     size_t size) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    if (data == nullptr) return Refuse(h, 0, "the memory image is null");
    if (size > size_t(std::numeric_limits<int32_t>::max())) {
      return Refuse(h, 0,
                    "memory image of " + std::to_string(size) +
                        " bytes: more than a file can hold (2147483647)");
    }
    // The copy is made before the handle lets go of its file, so that
    // running out of memory here leaves the handle as it was.
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> image(bytes, bytes + size);
    corvalt::ResetHandle(h);
    h->image.swap(image);
    corvalt::HostTrace trace(*h);
    h->file = corvalt::reader::FileReader::OpenMemory(
        h->image.data(), int32_t(h->image.size()), &trace, h->decodedCap);
    if (!h->file->Walked()) {
      return Refuse(h, 0, corvalt::MemoryOpenFailure(*h->file));
    }
    return 1;
  });
}

CORVALT_EXPORT int pqdif_record_info(pqdif_handle h, int index, char* tag_text,
                                     int tag_text_size, char* name_text,
                                     int name_text_size) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    if (h->file == nullptr) return Refuse(h, 0, corvalt::kNoReader);
    corvalt::reader::RecordInfo record;
    if (!h->file->Record(index, record)) {
      return Refuse(h, 0, corvalt::RecordIndexFailure(*h->file, index));
    }
    const char* name =
        corvalt::TagDictionary::Instance().LookupTagName(record.tag);
    const std::string tag =
        corvalt::GuidText(record.tag, tag_text, tag_text_size);
    corvalt::CopyText(tag, tag_text, tag_text_size);
    corvalt::CopyText(name, name_text, name_text_size);
    return 1;
  });
}

}  // extern "C"
