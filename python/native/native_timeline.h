// The timeline of chosen series of many observations for the Python
// package: the reader's merge and column names, so that the package's
// timeline has the tool's rows, values and headers.
#ifndef CORVALT_PYTHON_NATIVE_NATIVE_TIMELINE_H_
#define CORVALT_PYTHON_NATIVE_NATIVE_TIMELINE_H_

#include <string>
#include <vector>

#include "model/timeline.h"
#include "reader/observation_reader.h"

namespace corvalt {
namespace python {

// How a series is named as a column: the channel's label, the value
// type's label and the flat header ("Va AVG [V]").
struct ColumnKey {
  std::string channel;
  std::string valueType;
  std::string name;
};

// The keys of series[i] of channels[i] of the observation.
std::vector<ColumnKey> ColumnKeys(reader::ObservationReader& observation,
                                  const std::vector<int>& channels,
                                  const std::vector<int>& series);

class NativeTimeline {
 public:
  // A column and where it first appeared: the part (the observation's
  // position among those added), channel and series.
  struct Column {
    ColumnKey key;
    int part = 0;
    int channel = 0;
    int series = 0;
  };

  // Places series[i] of channels[i] of the observation as part `part`.
  void Add(reader::ObservationReader& observation, int part,
           const std::vector<int>& channels, const std::vector<int>& series);

  const std::vector<Column>& Columns() const { return columns_; }
  model::Timeline& Merged() { return timeline_; }

 private:
  std::vector<Column> columns_;
  model::Timeline timeline_;
};

}  // namespace python
}  // namespace corvalt

#endif  // CORVALT_PYTHON_NATIVE_NATIVE_TIMELINE_H_
