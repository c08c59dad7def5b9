// Series queries of an observation other than the values: the series
// definition from the data source, and the scale, offset and physical type
// that decoding of the series instance takes.
#include "elements/collection.h"
#include "elements/vector.h"
#include "observation/definition_table.h"
#include "observation/observation_record.h"
#include "observation/series_parts.h"

namespace corvalt {

bool CPQDIF_R_Observation::GetSeriesInfo(int channel, int series,
                                         int& quantityUnits,
                                         GUID& characteristic,
                                         GUID& valueType) {
  int defnIdx = 0;
  if (!GetChannelDefnIdx(channel, defnIdx)) return false;
  if (dataSource == nullptr) return false;
  // The definition is described whether or not the instance exists; the
  // storage method is not part of this description.
  int storageMethod = 0;
  return Definitions()->SeriesInfo(defnIdx, series, quantityUnits, valueType,
                                   characteristic, storageMethod);
}

bool CPQDIF_R_Observation::GetDecodedSeriesParts(int channel, int series,
                                                 SeriesParts& parts) {
  const CPQDIF_E_Collection* instance = GetSeriesInstance(channel, series);
  if (instance == nullptr) return false;
  parts = ReadSeriesParts(*instance);
  if (!parts.Shares()) return true;
  // Followed once, as decoding follows it; a share of a share decodes to
  // nothing, and so does one of a missing series.
  const CPQDIF_E_Collection* shared =
      GetSeriesInstance(parts.shareChannel, parts.shareSeries);
  parts = shared != nullptr ? ReadSeriesParts(*shared) : SeriesParts{};
  if (parts.Shares()) parts = SeriesParts{};
  return true;
}

bool CPQDIF_R_Observation::GetSeriesScaleOffset(int channel, int series,
                                                double& scale, double& offset) {
  SeriesParts parts;
  if (!GetDecodedSeriesParts(channel, series, parts)) return false;
  scale = parts.scale;
  offset = parts.offset;
  return true;
}

bool CPQDIF_R_Observation::GetSeriesPhysicalType(int channel, int series,
                                                 int& physicalType) {
  SeriesParts parts;
  if (!GetDecodedSeriesParts(channel, series, parts)) return false;
  // Nothing is written when decoding takes no vector; the caller presets
  // -1.
  if (parts.values != nullptr) physicalType = parts.values->GetPhysicalType();
  return true;
}

}  // namespace corvalt
