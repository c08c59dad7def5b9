// Accessors of a data source record's body: its channel definitions and
// the series definitions under them.
#ifndef CORVALT_OBSERVATION_DATA_SOURCE_ACCESS_H_
#define CORVALT_OBSERVATION_DATA_SOURCE_ACCESS_H_

#include <string>

#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;
class CPQDIF_R_General;

// The channel definitions collection of the root, added when missing.
CPQDIF_E_Collection* GetChannelDefns(CPQDIF_R_General& record);
// The name holds at least the first maxName bytes of the stored one (all
// of it when shorter).
bool GetChannelDefnInfo(CPQDIF_R_General& record, int defnIdx,
                        std::string& name, int& phaseId, GUID& quantityType,
                        int& quantityMeasured,
                        size_t maxName = std::string::npos);
CPQDIF_E_Collection* GetSeriesDefn(CPQDIF_R_General& record, int defnIdx,
                                   int seriesIdx);
bool GetSeriesDefnInfo(CPQDIF_R_General& record, int defnIdx, int seriesIdx,
                       int& quantityUnits, GUID& valueType,
                       GUID& characteristic, int& storageMethod);

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_DATA_SOURCE_ACCESS_H_
