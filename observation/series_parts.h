// What a series instance holds for the decoding of its values: the values
// vector, scale, offset and share indices, read by one rule for every
// query that reports them.
#ifndef CORVALT_OBSERVATION_SERIES_PARTS_H_
#define CORVALT_OBSERVATION_SERIES_PARTS_H_

namespace corvalt {

class CPQDIF_E_Collection;
class CPQDIF_E_Scalar;
class CPQDIF_E_Vector;

struct SeriesParts {
  double scale = 1.0;
  double offset = 0.0;
  int shareChannel = 0;
  int shareSeries = 0;
  bool sharesChannel = false;
  bool sharesSeries = false;
  // The last tagSeriesValues vector, or null.
  const CPQDIF_E_Vector* values = nullptr;

  // Whether the instance takes its values from another series.
  bool Shares() const { return sharesChannel && sharesSeries; }
};

// The number a scale or offset scalar holds: booleans, integers and reals
// convert as their stored values do; false, out untouched, for any other
// physical type (text, timestamps, complex values, GUIDs, unknown codes),
// which counts as no scale or offset at all.
bool SeriesScalarNumber(const CPQDIF_E_Scalar& scalar, double* out);

// Walks the instance's children in order. A scale or offset of a numeric
// type replaces the one before it; a share scalar of any type sets its
// marker, and its index when it is UNS_INTEGER4; of several values vectors
// the last counts.
SeriesParts ReadSeriesParts(const CPQDIF_E_Collection& instance);

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_SERIES_PARTS_H_
