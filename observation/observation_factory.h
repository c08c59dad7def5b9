// The observation that wraps a loaded observation record.
#ifndef CORVALT_OBSERVATION_OBSERVATION_FACTORY_H_
#define CORVALT_OBSERVATION_OBSERVATION_FACTORY_H_

namespace corvalt {

class CPQDIF_R_General;
class CPQDIF_R_Observation;

// dataSource and settings may be null. The caller owns the result.
CPQDIF_R_Observation* NewObservation(CPQDIF_R_General* record,
                                     CPQDIF_R_General* dataSource,
                                     CPQDIF_R_General* settings);

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_OBSERVATION_FACTORY_H_
