// The storage objects by kind: controllers, streams, records and stream
// processors. Each gives null for a kind it does not serve; the caller
// owns the result.
#ifndef CORVALT_STORAGE_STORAGE_FACTORY_H_
#define CORVALT_STORAGE_STORAGE_FACTORY_H_

namespace corvalt {

class CPQDIF_PersistController;
class CPQDIF_StreamIO;
class CPQDIF_R_General;
class CPQDIF_StreamProcessor;

// 0: CPQDIF_PC_FlatFile.
CPQDIF_PersistController* NewPersistController(int kind);
// 0: CPQDIF_S_FlatFile, 1: CPQDIF_S_Chunk.
CPQDIF_StreamIO* NewStream(int kind);
// 0 blank, 1 container, 2 data source, 3 monitor settings, 4 observation.
CPQDIF_R_General* NewRecord(int kind);
// The compression algorithm: 0 pass-through, 1 zlib.
CPQDIF_StreamProcessor* NewStreamProcessor(int kind);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_STORAGE_FACTORY_H_
