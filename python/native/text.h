// Stored texts handed to Python: UTF-8 when they are, else Latin-1, which
// takes every byte; cut at the first NUL as a C host sees them.
#ifndef CORVALT_PYTHON_NATIVE_TEXT_H_
#define CORVALT_PYTHON_NATIVE_TEXT_H_

#include <pybind11/pybind11.h>

#include <string>

namespace corvalt {
namespace python {

inline pybind11::str Text(const std::string& raw) {
  const size_t end = raw.find('\0');
  const size_t length = end == std::string::npos ? raw.size() : end;
  PyObject* text =
      PyUnicode_DecodeUTF8(raw.data(), Py_ssize_t(length), "strict");
  if (text == nullptr) {
    PyErr_Clear();
    text = PyUnicode_DecodeLatin1(raw.data(), Py_ssize_t(length), nullptr);
    if (text == nullptr) throw pybind11::error_already_set();
  }
  return pybind11::reinterpret_steal<pybind11::str>(text);
}

}  // namespace python
}  // namespace corvalt

#endif  // CORVALT_PYTHON_NATIVE_TEXT_H_
