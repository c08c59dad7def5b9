// The values of series that show another series' values in one
// observation (a series shared by many, series whose values entries link
// to one stored vector): decoded once, kept while the observation lives,
// and handed out as one array.
#ifndef CORVALT_PYTHON_NATIVE_SHARED_VALUES_H_
#define CORVALT_PYTHON_NATIVE_SHARED_VALUES_H_

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "observation/observation_record.h"
#include "reader/observation_reader.h"

namespace corvalt {
namespace python {

// What one series gives: its outcome, and its values when there are some,
// either its own array or its group's, shared by pointer.
struct DecodedSeries {
  SeriesOutcome outcome = SeriesOutcome::kNoValuesStored;
  reader::DoubleArray own;
  std::shared_ptr<const double> shared;
  int count = 0;

  const double* data() const {
    return shared != nullptr ? shared.get() : own.get();
  }
};

class SharedValues {
 public:
  // The series' values: a group's, decoded on the group's first request,
  // or the series' own, decoded now. The series are grouped on the first
  // call. REQUIRES: reader is the observation's, for every call.
  DecodedSeries Read(reader::ObservationReader& reader, int channel,
                     int series);
  // Forgets the groups and their values.
  void Clear();

 private:
  using Key = std::tuple<const void*, int, int, uint64_t, uint64_t>;
  struct Group {
    std::shared_ptr<const double> values;  // null until decoded
    int count = 0;
  };

  void GroupSeries(reader::ObservationReader& reader);

  bool grouped_ = false;
  // The group of each series that belongs to one of two or more.
  std::map<std::pair<int, int>, size_t> groupOf_;
  std::vector<Group> groups_;
};

}  // namespace python
}  // namespace corvalt

#endif  // CORVALT_PYTHON_NATIVE_SHARED_VALUES_H_
