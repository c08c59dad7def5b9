// The exported functions that open a file and describe its records.
#include <cstdio>
#include <string>

#include "api/corvalt.h"
#include "api/frame.h"
#include "api/handle.h"
#include "storage/walk_trace.h"
#include "tags/tag_dictionary.h"

using corvalt::Guarded;

extern "C" {

CORVALT_EXPORT int pqdif_open(pqdif_handle h, const char* path) {
  if (h == nullptr || path == nullptr) return 0;
  return Guarded(0, [&] {
    // Every open starts from a fresh reader, so a handle never lists the
    // records of two files.
    corvalt::ResetHandle(h);
    corvalt::StdioWalkTrace trace(stdout);
    h->file = corvalt::reader::FileReader::Open(path, &trace, h->decodedCap);
    return h->file->Walked() ? 1 : 0;
  });
}

CORVALT_EXPORT int pqdif_record_info(pqdif_handle h, int index, char* tag_text,
                                     int tag_text_size, char* name_text,
                                     int name_text_size) {
  if (h == nullptr || h->file == nullptr) return 0;
  return Guarded(0, [&] {
    corvalt::reader::RecordInfo record;
    if (!h->file->Record(index, record)) return 0;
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
