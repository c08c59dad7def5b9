// Test support: zlib streams crafted bit by bit, valid and hostile, of
// every class that separates a strict fast inflater from zlib: reserved
// length and distance codes, oversized code counts, incomplete and
// one-codeword codes, fixed and stored blocks, damaged trailers, cut and
// padded streams, and zlib's own output at every level.
//
//   for (const crafted::Stream& s : crafted::Streams()) Inflate(s.bytes);
#ifndef CORVALT_TESTING_CRAFTED_DEFLATE_H_
#define CORVALT_TESTING_CRAFTED_DEFLATE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace corvalt {
namespace crafted {

// What a strict fast inflater must make of a stream: take it (zlib ends it
// cleanly and the fast path vouches for it) or hand it to zlib.
enum class Fast { kInflates, kDeclines };

struct Stream {
  std::string name;  // a file name for the seed corpus, too
  std::vector<uint8_t> bytes;
  Fast fast = Fast::kDeclines;
};

// Every crafted stream, in a fixed order and with fixed contents.
std::vector<Stream> Streams();

// zlib's own stream of plain at a level (0 to 9) and a strategy (zlib's
// Z_DEFAULT_STRATEGY, 0, unless given), window 15 bits, memory level 8.
std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& plain, int level,
                                int strategy = 0);

// Waveform-like samples as little-endian 16-bit values: a few harmonics
// with a little noise, seeded, size bytes long.
std::vector<uint8_t> WaveformBytes(size_t size, uint32_t seed);

}  // namespace crafted
}  // namespace corvalt

#endif  // CORVALT_TESTING_CRAFTED_DEFLATE_H_
