// Shared arrays of decoded values.
#include "model/value_array.h"

#include <algorithm>

namespace corvalt {
namespace model {
namespace {

std::shared_ptr<const double> CopyOf(const double* values, size_t count) {
  std::unique_ptr<double[]> copy(new double[count > 0 ? count : 1]);
  std::copy(values, values + count, copy.get());
  return std::shared_ptr<const double>(copy.release(),
                                       std::default_delete<double[]>());
}

}  // namespace

ValueArray::ValueArray(reader::DoubleArray values, size_t count)
    : count_(values != nullptr ? count : 0) {
  // Released first: should the share's control block fail to allocate,
  // the deleter frees the array.
  data_ = std::shared_ptr<const double>(values.release(),
                                        reader::DoubleArrayFree());
}

ValueArray::ValueArray(const std::vector<double>& values)
    : data_(CopyOf(values.data(), values.size())), count_(values.size()) {}

ValueArray::ValueArray(std::initializer_list<double> values)
    : data_(CopyOf(values.begin(), values.size())), count_(values.size()) {}

bool operator==(const ValueArray& a, const ValueArray& b) {
  if (a.count_ != b.count_) return false;
  return a.data_ == b.data_ || std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace model
}  // namespace corvalt
