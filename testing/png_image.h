// Test support: decodes the PNG screenshots a headless browser takes
// (8-bit greyscale, RGB or RGBA, not interlaced), so that a test can tell
// whether anything was drawn without comparing against a stored picture.
#ifndef CORVALT_TESTING_PNG_IMAGE_H_
#define CORVALT_TESTING_PNG_IMAGE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace corvalt {
namespace testfile {

struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

// False, with `error` saying why, for bytes that are no PNG of the kinds
// above.
bool DecodePng(const std::vector<uint8_t>& bytes, PngImage* image,
               std::string* error);

// The number of different colours in the image, counted up to `limit`.
size_t DistinctColours(const PngImage& image, size_t limit);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_PNG_IMAGE_H_
