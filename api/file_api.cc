// The exported functions that open a file and describe its records.
#include <cstdio>

#include "api/corvalt.h"
#include "api/frame.h"
#include "api/handle.h"
#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "tags/tag_dictionary.h"

using corvalt::Guarded;

extern "C" {

CORVALT_EXPORT int pqdif_open(pqdif_handle h, const char* path) {
  if (h == nullptr || path == nullptr) return 0;
  return Guarded(0, [&] {
    // Every open starts from a fresh controller, so a handle never lists
    // the records of two files.
    if (!corvalt::ResetController(h)) return 0;
    h->controller->SetPath(path);
    return h->controller->ReadHeaders(stdout) == corvalt::kWalkOk ? 1 : 0;
  });
}

CORVALT_EXPORT int pqdif_record_info(pqdif_handle h, int index, char* tag_text,
                                     int tag_text_size, char* name_text,
                                     int name_text_size) {
  if (h == nullptr || h->controller == nullptr) return 0;
  return Guarded(0, [&] {
    corvalt::CPQDIF_R_General* record = h->controller->GetRecord(index);
    if (record == nullptr) return 0;
    corvalt::GUID tag;
    record->GetTag(tag);
    const char* name = corvalt::TagDictionary::Instance().LookupTagName(tag);
    corvalt::CopyGuidText(tag, tag_text, tag_text_size);
    corvalt::CopyText(name, name_text, name_text_size);
    return 1;
  });
}

}  // extern "C"
