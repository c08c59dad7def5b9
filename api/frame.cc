// Text outputs of the exported functions.
#include "api/frame.h"

#include <cstring>

namespace corvalt {

void CopyText(const char* text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  size_t length = std::strlen(text);
  size_t room = size_t(size) - 1;
  if (length > room) length = room;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

std::string GuidText(const GUID& guid, const char* buffer, int size) {
  // Formatting costs more than the rest of a record query: only for a
  // buffer that takes the text.
  return TextRoom(buffer, size) == 0 ? std::string() : FormatGuid(guid);
}

}  // namespace corvalt
