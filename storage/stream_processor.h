// Stream processors: what every block passes through on its way between
// the medium and the record layer, with a running Adler-32 checksum.
#ifndef CORVALT_STORAGE_STREAM_PROCESSOR_H_
#define CORVALT_STORAGE_STREAM_PROCESSOR_H_

#include <cstdint>
#include <optional>

#include "storage/inflate.h"

namespace corvalt {

class CPQDIF_StreamIO;

class CPQDIF_StreamProcessor {
 public:
  CPQDIF_StreamProcessor() = default;
  virtual ~CPQDIF_StreamProcessor() = default;
  CPQDIF_StreamProcessor(const CPQDIF_StreamProcessor&) = delete;
  CPQDIF_StreamProcessor& operator=(const CPQDIF_StreamProcessor&) = delete;

  virtual uint32_t GetChecksum();
  virtual bool SetStream(CPQDIF_StreamIO* s);
  virtual bool Encode() = 0;
  virtual bool Decode() = 0;
  virtual uint32_t ResetChecksum();

 protected:
  CPQDIF_StreamIO* stream = nullptr;
  uint32_t checksum = 1;  // Adler-32 of no bytes
};

// Passes bytes through unchanged; writing adds them to the checksum.
class CPQDIF_SP_Nothing : public CPQDIF_StreamProcessor {
 public:
  bool Encode() override;
  bool Decode() override;
};

// Inflates blocks on reading and deflates them (level 9) on writing; each
// block is one complete zlib stream.
class CPQDIF_SP_ZLIB : public CPQDIF_StreamProcessor {
 public:
  bool Encode() override;
  bool Decode() override;

  // How the last Decode's stream ended; empty when that Decode had no
  // input to inflate.
  const std::optional<InflateResult>& LastInflate() const {
    return lastInflate;
  }
  void ForgetLastInflate() { lastInflate.reset(); }

  // The most the next Decode may inflate, for the reader's per-file
  // budget (negative: the limit of the stored size, InflateLimit).
  void LimitNextDecode(int64_t limit) { nextLimit = limit; }

 private:
  std::optional<InflateResult> lastInflate;
  int64_t nextLimit = -1;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_STREAM_PROCESSOR_H_
