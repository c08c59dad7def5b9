// corvalt._corvalt_native.write: PQDIF files written from Python through
// the project's writer, from frames described by the package or from
// observations of open files as they are.
#ifndef CORVALT_PYTHON_NATIVE_NATIVE_WRITER_H_
#define CORVALT_PYTHON_NATIVE_NATIVE_WRITER_H_

#include <pybind11/pybind11.h>

namespace corvalt {
namespace python {

// Adds write(path, items, compression) to the module, and WriteFailure,
// the exception it raises when the file cannot be written.
void AddWriter(pybind11::module_& module);

}  // namespace python
}  // namespace corvalt

#endif  // CORVALT_PYTHON_NATIVE_NATIVE_WRITER_H_
