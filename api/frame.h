// The frame that every exported function follows: one exception boundary,
// one text-output rule and one GUID-text rule, written once.
#ifndef CORVALT_API_FRAME_H_
#define CORVALT_API_FRAME_H_

#include <string>

#include "tags/guid.h"

namespace corvalt {

// Runs body and returns its result; any exception gives `failure`.
template <typename R, typename F>
R Guarded(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Copies text into a caller's buffer by the snprintf("%s") rule: at most
// size - 1 characters and a NUL; nothing for a null buffer or size <= 0.
// The text is taken as a C string, up to its first NUL.
void CopyText(const char* text, char* buffer, int size);
// The most bytes of a text that CopyText writes into the buffer.
inline size_t TextRoom(const char* buffer, int size) {
  return buffer != nullptr && size > 0 ? size_t(size - 1) : 0;
}
inline void CopyText(const std::string& text, char* buffer, int size) {
  CopyText(text.c_str(), buffer, size);
}

// FormatGuid(guid) when the buffer takes text (see TextRoom), else empty.
// Functions format their GUID texts before writing any output, so that a
// failed allocation leaves the caller's outputs untouched.
std::string GuidText(const GUID& guid, const char* buffer, int size);

// Writes an optional output when the caller gave one.
template <typename T, typename V>
void WriteOptional(T* out, const V& value) {
  if (out != nullptr) *out = static_cast<T>(value);
}

}  // namespace corvalt

#endif  // CORVALT_API_FRAME_H_
