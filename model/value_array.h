// The decoded values of a series as the commands hold them: one array,
// shared by every series that shows the same values (a series shared by
// many, a series read twice), and never copied out of the array the
// reader decoded.
#ifndef CORVALT_MODEL_VALUE_ARRAY_H_
#define CORVALT_MODEL_VALUE_ARRAY_H_

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "reader/observation_reader.h"

namespace corvalt {
namespace model {

class ValueArray {
 public:
  ValueArray() = default;
  // Takes the reader's array of count values.
  ValueArray(reader::DoubleArray values, size_t count);
  // A copy of values (computed series, tests).
  ValueArray(const std::vector<double>& values);  // NOLINT: a copy of them
  ValueArray(std::initializer_list<double> values);

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const double* data() const { return data_.get(); }
  const double* begin() const { return data_.get(); }
  const double* end() const { return data_.get() + count_; }
  double operator[](size_t i) const { return data_.get()[i]; }
  double front() const { return data_.get()[0]; }
  double back() const { return data_.get()[count_ - 1]; }
  std::vector<double> ToVector() const { return {begin(), end()}; }

  // Equal values; the same array is equal at once.
  friend bool operator==(const ValueArray& a, const ValueArray& b);
  friend bool operator!=(const ValueArray& a, const ValueArray& b) {
    return !(a == b);
  }

 private:
  std::shared_ptr<const double> data_;
  size_t count_ = 0;
};

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_VALUE_ARRAY_H_
