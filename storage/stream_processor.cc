// The processor base with its running checksum, and the pass-through
// processor that copies every block unchanged.
#include "storage/stream_processor.h"

#include <cstring>

#include "storage/adler32.h"
#include "storage/stream_io.h"

namespace corvalt {

uint32_t CPQDIF_StreamProcessor::GetChecksum() { return checksum; }

bool CPQDIF_StreamProcessor::SetStream(CPQDIF_StreamIO* s) {
  stream = s;
  return true;
}

uint32_t CPQDIF_StreamProcessor::ResetChecksum() {
  checksum = 1;
  return checksum;
}

bool CPQDIF_SP_Nothing::Encode() {
  if (stream == nullptr) return false;
  const unsigned char* in = nullptr;
  int32_t len = 0;
  if (!stream->GetInput(in, 0, len)) return false;
  unsigned char* out = nullptr;
  if (!stream->ReserveOutput(out, len)) return false;
  std::memcpy(out, in, size_t(len));
  checksum = UpdateAdler32(checksum, in, len);
  return stream->CommitOutput(len);
}

// Nothing on the read path uses a checksum (the header's covers the
// stored bytes and is not verified), so reading computes none, and the
// block read becomes the processed block without a copy.
bool CPQDIF_SP_Nothing::Decode() {
  if (stream == nullptr) return false;
  const unsigned char* in = nullptr;
  int32_t len = 0;
  if (!stream->GetInput(in, 0, len)) return false;
  return stream->PassInputThrough();
}

}  // namespace corvalt
