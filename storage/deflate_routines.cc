// The libdeflate copy's routines, chosen under a function's static.
#include "storage/deflate_routines.h"

#include <libdeflate.h>

#include <cstdint>

namespace corvalt {
namespace {

// The copy picks its CPU-specific routines (inflate and Adler-32) on first
// use and keeps the choice in plain globals, which threads using it for
// the first time at once would race on. One inflation of an empty stored
// stream makes both choices (its trailer's check runs the Adler-32).
bool PickRoutines() {
  static const uint8_t kEmptyStream[] = {0x78, 0x01, 0x01, 0x00, 0x00, 0xff,
                                         0xff, 0x00, 0x00, 0x00, 0x01};
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (d == nullptr) return false;
  uint8_t out[1];
  size_t produced = 0;
  const bool inflated =
      libdeflate_zlib_decompress(d, kEmptyStream, sizeof kEmptyStream, out,
                                 sizeof out, &produced) == LIBDEFLATE_SUCCESS;
  libdeflate_free_decompressor(d);
  return inflated;
}

}  // namespace

bool DeflateRoutinesReady() {
  // The thread-safe initialisation of a static makes the choice before any
  // other call into the copy.
  static const bool picked = PickRoutines();
  return picked;
}

}  // namespace corvalt
