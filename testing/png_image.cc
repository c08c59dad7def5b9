// A small PNG decoder for tests, on zlib.
#include "testing/png_image.h"

#include <zlib.h>

#include <cstdlib>
#include <set>

namespace corvalt {
namespace testfile {
namespace {

// Turns a PNG held in memory into one packed colour per pixel. DecodePng walks the chunks, joins
// the IDAT bodies into one zlib stream and inflates it into rows that each start with a filter
// byte. Unfilter then restores the samples in place, and the last loop of DecodePng packs them
// into 0xRRGGBB. DistinctColours works on those packed pixels alone.
uint32_t Big32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 |
         uint32_t(p[3]);
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b, the order PNG fixes. With a =
// 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is returned.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters in place; rows are 1 + stride bytes.
bool Unfilter(std::vector<uint8_t>* data, size_t stride, size_t rows,
              size_t bpp) {
  std::vector<uint8_t> previous(stride, 0);
  for (size_t r = 0; r < rows; ++r) {
    uint8_t* row = data->data() + r * (stride + 1);
    const uint8_t filter = row[0];
    uint8_t* line = row + 1;
    for (size_t i = 0; i < stride; ++i) {
      // The bytes to the left are already restored, as the filter needs; the first pixel has no
      // left neighbour and uses zero.
      const int a = i >= bpp ? line[i - bpp] : 0;
      const int b = previous[i];
      const int c = i >= bpp ? previous[i - bpp] : 0;
      int add;
      switch (filter) {
        case 0:
          add = 0;
          break;
        case 1:
          add = a;
          break;
        case 2:
          add = b;
          break;
        case 3:
          add = (a + b) / 2;
          break;
        case 4:
          add = Paeth(a, b, c);
          break;
        default:
          return false;
      }
      // The sum wraps modulo 256: 250 + 10 stores 4.
      line[i] = uint8_t(line[i] + add);
    }
    previous.assign(line, line + stride);
  }
  return true;
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& bytes, PngImage* image,
               std::string* error) {
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (bytes.size() < 8 ||
      !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    *error = "no PNG signature";
    return false;
  }
  size_t at = 8;
  uint8_t depth = 0, colour = 0, interlace = 0;
  std::vector<uint8_t> compressed;
  while (at + 12 <= bytes.size()) {
    const uint32_t length = Big32(&bytes[at]);
    // The loop condition keeps this subtraction from wrapping. A body that runs past the end stops
    // the walk.
    if (length > bytes.size() - at - 12) break;
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    const uint8_t* body = &bytes[at + 8];
    if (type == "IHDR" && length >= 13) {
      image->width = Big32(body);
      image->height = Big32(body + 4);
      depth = body[8];
      colour = body[9];
      interlace = body[12];
    } else if (type == "IDAT") {
      // The stream may be split between IDAT chunks at any byte, so it is inflated after joining.
      compressed.insert(compressed.end(), body, body + length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  size_t channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
  // Without an IHDR the depth is still 0, so that case is refused here too.
  if (depth != 8 || channels == 0 || interlace != 0 || image->width == 0 ||
      image->height == 0 || image->width > 20000 || image->height > 40000) {
    *error = "unsupported PNG kind";
    return false;
  }
  const size_t stride = size_t(image->width) * channels;
  std::vector<uint8_t> raw((stride + 1) * image->height);
  uLongf size = uLongf(raw.size());
  // On return size holds the inflated length, which exposes a stream too short for the image.
  if (uncompress(raw.data(), &size, compressed.data(),
                 uLong(compressed.size())) != Z_OK ||
      size != raw.size()) {
    *error = "image data does not inflate";
    return false;
  }
  if (!Unfilter(&raw, stride, image->height, channels)) {
    *error = "unknown row filter";
    return false;
  }
  image->pixels.resize(size_t(image->width) * image->height);
  for (size_t r = 0; r < image->height; ++r) {
    const uint8_t* line = raw.data() + r * (stride + 1) + 1;
    for (size_t x = 0; x < image->width; ++x) {
      const uint8_t* p = line + x * channels;
      // Grey 0x80 becomes 0x808080; alpha is dropped.
      image->pixels[r * image->width + x] =
          channels == 1 ? uint32_t(p[0]) * 0x010101u
                        : uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  return true;
}

size_t DistinctColours(const PngImage& image, size_t limit) {
  std::set<uint32_t> seen;
  for (uint32_t p : image.pixels) {
    seen.insert(p);
    if (seen.size() >= limit) break;
  }
  return seen.size();
}

}  // namespace testfile
}  // namespace corvalt
