// Cutting long texts for display.
#include "model/display_text.h"

namespace corvalt {
namespace model {

std::string CutText(const std::string& text) {
  if (text.size() <= kDisplayTextLimit) return text;
  size_t end = kDisplayTextLimit;
  // Back to the start of a UTF-8 sequence: continuation bytes are 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
    --end;
  }
  return text.substr(0, end) + "... (" + std::to_string(text.size()) +
         " bytes)";
}

}  // namespace model
}  // namespace corvalt
