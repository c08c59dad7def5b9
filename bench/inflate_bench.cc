// How fast record bodies inflate: zlib's passes alone, the zlib processor
// (the fast inflater first, zlib's passes on a decline) and the fast
// inflater alone, on the compressed bodies of the real recording (where it
// lies) and on a generated waveform-like body. Prints MB/s of inflated
// bytes, the median of several runs; asserts nothing.
//
//   corvalt_inflate_bench [megabytes of the generated body, 100 unless given]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "storage/chunk_stream.h"
#include "storage/fast_inflate.h"
#include "storage/inflate_paths.h"
#include "storage/record_header.h"
#include "storage/stream_processor.h"
#include "testing/crafted_deflate.h"

namespace corvalt {
namespace {

constexpr int kRuns = 5;

using Body = std::vector<uint8_t>;

// The zlib processor with the fast path left out.
class ZlibPassesOnly : public CPQDIF_SP_ZLIB {
 public:
  bool Decode() override {
    return stream != nullptr && InflateWithZlib(stream);
  }
};

// Inflates every body through the processor; the inflated bytes in all,
// and the largest block when asked for.
size_t ThroughProcessor(CPQDIF_StreamProcessor* p,
                        const std::vector<Body>& bodies,
                        size_t* largest = nullptr) {
  size_t total = 0;
  CPQDIF_S_Chunk s;
  s.SetProcessor(p);
  for (const Body& b : bodies) {
    s.AttachMemory(b.data(), int32_t(b.size()));
    s.Seek(0);
    int32_t n = 0;
    if (s.ReadBlock(int32_t(b.size()), n) != nullptr) total += size_t(n);
    if (largest != nullptr) *largest = std::max(*largest, size_t(n));
  }
  return total;
}

size_t FastAlone(const std::vector<Body>& bodies, std::vector<uint8_t>* out) {
  size_t total = 0;
  for (const Body& b : bodies) {
    const FastInflateResult r =
        FastInflate(b.data(), b.size(), out->data(), out->size());
    if (r.outcome == FastInflateOutcome::kInflated) total += r.produced;
  }
  return total;
}

// MB/s of the median run.
double Rate(const std::function<size_t()>& run) {
  std::vector<double> rates;
  for (int i = 0; i < kRuns; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const size_t bytes = run();
    const std::chrono::duration<double> dt =
        std::chrono::steady_clock::now() - t0;
    rates.push_back(double(bytes) / 1e6 / dt.count());
  }
  std::sort(rates.begin(), rates.end());
  return rates[rates.size() / 2];
}

void Measure(const char* name, const std::vector<Body>& bodies) {
  size_t stored = 0;
  for (const Body& b : bodies) stored += b.size();
  ZlibPassesOnly passes;
  CPQDIF_SP_ZLIB processor;
  size_t largest = 0;
  const size_t inflated = ThroughProcessor(&passes, bodies, &largest);
  // Room for the largest body and the byte the fast path holds back.
  std::vector<uint8_t> out(largest + 1);
  const size_t fastBytes = FastAlone(bodies, &out);
  std::printf(
      "%s: %zu bodies, %.1f MB stored, %.1f MB inflated, %.0f%% taken "
      "by the fast path\n",
      name, bodies.size(), double(stored) / 1e6, double(inflated) / 1e6,
      inflated == 0 ? 0.0 : 100.0 * double(fastBytes) / double(inflated));
  const double zlib = Rate([&] { return ThroughProcessor(&passes, bodies); });
  const double both =
      Rate([&] { return ThroughProcessor(&processor, bodies); });
  const double fast = Rate([&] { return FastAlone(bodies, &out); });
  std::printf(
      "  zlib passes %8.1f MB/s\n  processor   %8.1f MB/s  (%.2fx)\n"
      "  fast alone  %8.1f MB/s  (%.2fx)\n",
      zlib, both, both / zlib, fast, fast / zlib);
}

// The compressed bodies of a PQDIF file: every record after the container
// whose body starts with a zlib header, found by the header chain.
std::vector<Body> ZlibBodies(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::vector<Body> bodies;
  int64_t pos = 0;
  for (int records = 0; records < 1000000; ++records) {
    if (pos < 0 || pos > int64_t(file.size()) - kRecordHeaderSize) break;
    const RecordHeader h = DecodeRecordHeader(file.data() + pos);
    const int64_t body = pos + h.headerSize;
    if (records > 0 && h.bodySize > 2 && body >= 0 &&
        body <= int64_t(file.size()) - h.bodySize &&
        file[size_t(body)] == 0x78) {
      bodies.emplace_back(file.begin() + body,
                          file.begin() + body + h.bodySize);
    }
    if (h.nextPosition <= pos) break;
    pos = h.nextPosition;
  }
  return bodies;
}

}  // namespace
}  // namespace corvalt

int main(int argc, char** argv) {
  using namespace corvalt;
  const size_t megabytes = argc > 1 ? size_t(std::atol(argv[1])) : 100;
  const std::string real =
      std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";
  const std::vector<Body> realBodies = ZlibBodies(real);
  if (realBodies.empty()) {
    std::printf("real recording: not found or no compressed bodies\n");
  } else {
    Measure("real recording", realBodies);
  }
  const std::vector<uint8_t> wave =
      crafted::WaveformBytes(megabytes << 20, 2026);
  for (int level : {1, 6, 9}) {
    const std::string name = "waveform body, " + std::to_string(megabytes) +
                             " MiB, level " + std::to_string(level);
    Measure(name.c_str(), {crafted::ZlibStream(wave, level)});
  }
  return 0;
}
