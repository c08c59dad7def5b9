// Test support for the exported observation functions: a file written by
// the test file builder and opened on a handle, and the records of a
// standard observation with its data source and monitor settings.
#ifndef CORVALT_TESTING_OBSERVATION_FILES_H_
#define CORVALT_TESTING_OBSERVATION_FILES_H_

#include <string>
#include <vector>

#include "api/corvalt.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace observation_test_files {

namespace tf = testfile;

// A file written to a temporary path and opened on a new handle.
class OpenedFile {
 public:
  explicit OpenedFile(const tf::FileLayout& layout)
      : file_("observation-api.pqd"), h_(pqdif_create()) {
    ok_ = h_ != nullptr && tf::WriteFile(layout, file_.path()) &&
          pqdif_open(h_, file_.path().c_str()) == 1;
  }
  ~OpenedFile() { pqdif_destroy(h_); }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool ok() const { return ok_; }
  pqdif_handle h() const { return h_; }
  const std::string& path() const { return file_.path(); }

 private:
  tf::TempFile file_;
  pqdif_handle h_;
  bool ok_ = false;
};

// The records of the standard sample file (testing/sample_files.h):
// channel 0 "Va" with a plain series and a scaled one, channel 1 "Ib"
// without quantity type and quantity measured; calibration on, with a
// transducer of 14400 : 120 for definition 0.
using tf::CalibratedSettings;
using tf::StandardDataSource;
inline tf::Observation StandardObservationFields() {
  return tf::StandardObservation();
}

inline tf::FileLayout LayoutOf(std::vector<tf::Record> records) {
  tf::FileLayout layout;
  layout.records = std::move(records);
  return layout;
}

// Container, data source, monitor settings, observation.
inline tf::FileLayout StandardLayout() { return tf::StandardSampleLayout(); }

inline std::vector<double> SeriesValues(pqdif_handle h, pqdif_observation obs,
                                        int channel, int series) {
  double* values = nullptr;
  int count = 0;
  if (pqdif_observation_series_data(h, obs, channel, series, &values, &count) !=
      1) {
    return {};
  }
  std::vector<double> copy(values, values + count);
  pqdif_free_double_array(values);
  return copy;
}

}  // namespace observation_test_files
}  // namespace corvalt

#endif  // CORVALT_TESTING_OBSERVATION_FILES_H_
