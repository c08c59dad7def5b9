// Each factory operation forwards to the layer that owns the object.
#include "observation/factory.h"

#include "elements/element_factory.h"
#include "observation/observation_factory.h"
#include "storage/storage_factory.h"

namespace corvalt {

CPQDIF_PersistController* CPQDIF_Factory::NewPersistController(int kind) {
  // The corvalt:: qualifier selects the namespace function. Without it the name would find this
  // member first, and the call would recurse without end.
  return corvalt::NewPersistController(kind);
}

CPQDIF_StreamIO* CPQDIF_Factory::NewStream(int kind) {
  return corvalt::NewStream(kind);
}

CPQDIF_R_General* CPQDIF_Factory::NewRecord(int kind) {
  return corvalt::NewRecord(kind);
}

CPQDIF_StreamProcessor* CPQDIF_Factory::NewStreamProcessor(int kind) {
  return corvalt::NewStreamProcessor(kind);
}

CPQDIF_Element* CPQDIF_Factory::NewElement(int type) {
  return corvalt::NewElement(type);
}

CPQDIF_R_Observation* CPQDIF_Factory::NewObservation(
    CPQDIF_R_General* record, CPQDIF_R_General* dataSource,
    CPQDIF_R_General* settings) {
  // No kind is chosen here. All three arguments share one pointer type, so the compiler would not
  // notice if their order were changed.
  return corvalt::NewObservation(record, dataSource, settings);
}

}  // namespace corvalt
