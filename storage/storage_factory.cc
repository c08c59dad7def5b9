// The storage objects by kind: controllers, streams, records and stream
// processors.
#include "storage/storage_factory.h"

#include "storage/chunk_stream.h"
#include "storage/flat_file_controller.h"
#include "storage/flat_file_stream.h"
#include "storage/record.h"
#include "storage/stream_processor.h"
#include "tags/tag_ids.h"

namespace corvalt {

// Maps small integer kinds to newly allocated objects, with null for a kind outside the served
// set, so callers must test the result. Records differ from the rest: one class serves every kind
// and only its tag changes.
CPQDIF_PersistController* NewPersistController(int kind) {
  if (kind == 0) return new CPQDIF_PC_FlatFile();
  return nullptr;
}

CPQDIF_StreamIO* NewStream(int kind) {
  switch (kind) {
    case 0:
      return new CPQDIF_S_FlatFile();
    case 1:
      return new CPQDIF_S_Chunk();
    default:
      return nullptr;
  }
}

CPQDIF_R_General* NewRecord(int kind) {
  // The position in this table is the kind, so reordering it changes what callers get. The bound
  // below follows its length: kind 4 gives tagRecObservation, kind 5 null.
  static const GUID* const kTags[] = {&tagBlank, &tagContainer,
                                      &tagRecDataSource, &tagRecMonitorSettings,
                                      &tagRecObservation};
  if (kind < 0 || kind >= int(sizeof kTags / sizeof kTags[0])) return nullptr;
  auto* record = new CPQDIF_R_General();
  record->SetTag(*kTags[kind]);
  return record;
}

CPQDIF_StreamProcessor* NewStreamProcessor(int kind) {
  switch (kind) {
    case ID_COMP_ALG_NONE:
      return new CPQDIF_SP_Nothing();
    case ID_COMP_ALG_ZLIB:
      return new CPQDIF_SP_ZLIB();
    default:
      return nullptr;
  }
}

}  // namespace corvalt
