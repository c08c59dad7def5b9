// Texts from a file as the tool shows them in tables, headers and
// reports: a text of more than kDisplayTextLimit bytes is cut there, with
// its full length after it, so that a name of a megabyte costs a line.
#ifndef CORVALT_MODEL_DISPLAY_TEXT_H_
#define CORVALT_MODEL_DISPLAY_TEXT_H_

#include <cstddef>
#include <string>

namespace corvalt {
namespace model {

constexpr size_t kDisplayTextLimit = 256;

// The text, or its first kDisplayTextLimit bytes (not ending inside a
// UTF-8 sequence) followed by "... (N bytes)".
std::string CutText(const std::string& text);

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_DISPLAY_TEXT_H_
