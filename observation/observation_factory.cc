// The factory operation that wraps a loaded record in an observation.
#include "observation/observation_factory.h"

#include "observation/observation_record.h"

namespace corvalt {

CPQDIF_R_Observation* NewObservation(CPQDIF_R_General* record,
                                     CPQDIF_R_General* dataSource,
                                     CPQDIF_R_General* settings) {
  auto* observation = new CPQDIF_R_Observation(record);
  if (dataSource != nullptr) observation->SetDataSource(dataSource);
  if (settings != nullptr) observation->SetMonitorSettings(settings);
  return observation;
}

}  // namespace corvalt
