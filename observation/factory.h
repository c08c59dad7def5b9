// CPQDIF_Factory: the one stateless object through which the storage,
// element and observation objects are created by kind. It sits above the
// layers whose objects it makes and forwards to each layer's own
// functions. Each operation gives null for a kind it does not serve; the
// caller owns the result.
#ifndef CORVALT_OBSERVATION_FACTORY_H_
#define CORVALT_OBSERVATION_FACTORY_H_

namespace corvalt {

class CPQDIF_PersistController;
class CPQDIF_StreamIO;
class CPQDIF_R_General;
class CPQDIF_StreamProcessor;
class CPQDIF_Element;
class CPQDIF_R_Observation;

class CPQDIF_Factory {
 public:
  // 0: CPQDIF_PC_FlatFile.
  static CPQDIF_PersistController* NewPersistController(int kind);
  // 0: CPQDIF_S_FlatFile, 1: CPQDIF_S_Chunk.
  static CPQDIF_StreamIO* NewStream(int kind);
  // 0 blank, 1 container, 2 data source, 3 monitor settings, 4 observation.
  static CPQDIF_R_General* NewRecord(int kind);
  // The compression algorithm: 0 pass-through, 1 zlib.
  static CPQDIF_StreamProcessor* NewStreamProcessor(int kind);
  // 1 collection, 2 scalar, 3 vector.
  static CPQDIF_Element* NewElement(int type);
  static CPQDIF_R_Observation* NewObservation(CPQDIF_R_General* record,
                                              CPQDIF_R_General* dataSource,
                                              CPQDIF_R_General* settings);
};

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_FACTORY_H_
