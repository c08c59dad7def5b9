// Test support for the reader and the model: a file layout built in
// memory, opened through the reader, with its first observation
// requested.
#ifndef CORVALT_TESTING_OPENED_OBSERVATION_H_
#define CORVALT_TESTING_OPENED_OBSERVATION_H_

#include <memory>

#include "reader/file_reader.h"
#include "reader/observation_reader.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace testfile {

struct OpenedObservation {
  BuiltFile built;  // the image the reader reads in place
  std::unique_ptr<reader::FileReader> file;
  std::unique_ptr<reader::ObservationReader> obs;  // null when none
};

std::unique_ptr<OpenedObservation> OpenFirstObservation(
    const FileLayout& layout);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_OPENED_OBSERVATION_H_
