// The block machinery shared by the file and memory streams: the two
// blocks, the processor protocol and the checksum forwarding.
#include "storage/stream_io.h"

#include "storage/spare_block.h"
#include "storage/stream_processor.h"

namespace corvalt {

CPQDIF_StreamIO::CPQDIF_StreamIO() = default;
// The blocks' storage stays with the thread for the next stream.
CPQDIF_StreamIO::~CPQDIF_StreamIO() {
  KeepSpareBlock(output);
  KeepSpareBlock(input);
}

bool CPQDIF_StreamIO::CanWrite() { return canWrite; }
bool CPQDIF_StreamIO::CanUpdate() { return canUpdate; }

bool CPQDIF_StreamIO::BeginBlock() {
  input.SetSize(0, kStreamBlockGrowBy);
  inputOffset = 0;
  return true;
}

bool CPQDIF_StreamIO::AppendBlock(const void* bytes, int32_t count) {
  if (count > 0 && bytes == nullptr) return false;
  return input.Append(bytes, count) >= 0;
}

void CPQDIF_StreamIO::Flush() {}

bool CPQDIF_StreamIO::SetProcessor(CPQDIF_StreamProcessor* p) {
  processor = p;
  return true;
}

// Without a processor there is nothing to add up: the Adler-32 of no bytes.
uint32_t CPQDIF_StreamIO::GetChecksum() {
  return processor != nullptr ? processor->GetChecksum() : 1;
}

uint32_t CPQDIF_StreamIO::ResetChecksum() {
  return processor != nullptr ? processor->ResetChecksum() : 1;
}

bool CPQDIF_StreamIO::GetInput(const unsigned char*& bytes, int32_t limit,
                               int32_t& count) {
  bytes = input.data + inputOffset;
  count = input.size - inputOffset;
  // A positive limit hands out at most that many of the unread bytes.
  if (limit > 0 && limit < count) count = limit;
  return count > 0;
}

bool CPQDIF_StreamIO::ReserveOutput(unsigned char*& bytes, int32_t count) {
  bytes = nullptr;
  AdoptSpareOutput();
  if (count < 0 || count > kMaxStreamBlock - outputFill) return false;
  if (!output.SetSize(outputFill + count, -1)) return false;
  bytes = output.data + outputFill;
  return true;
}

bool CPQDIF_StreamIO::CommitOutput(int32_t count) {
  // Only reserved bytes can be kept: committing more would hand out
  // bytes that nobody wrote.
  if (count < 0 || count > output.size - outputFill) return false;
  if (!output.SetSize(outputFill + count, -1)) return false;
  outputFill += count;
  return true;
}

bool CPQDIF_StreamIO::PassInputThrough() {
  if (inputOffset != 0 || outputFill != 0 || input.size <= 0) return false;
  input.Swap(output);
  input.SetSize(0, -1);
  outputFill = output.size;
  return true;
}

bool CPQDIF_StreamIO::EncodeBlock() {
  if (processor == nullptr) return false;
  processor->SetStream(this);
  return processor->Encode();
}

bool CPQDIF_StreamIO::DecodeBlock() {
  if (processor == nullptr) return false;
  processor->SetStream(this);
  return processor->Decode();
}

const uint8_t* CPQDIF_StreamIO::StoredBlock(int32_t& size) const {
  const CPQDIF_Buffer& raw = input.size > 0 ? input : output;
  size = raw.size;
  return raw.data;
}

// The block goes with the storage it needs.
void CPQDIF_StreamIO::TakeBlock(CPQDIF_Buffer& into) {
  KeepSpareBlock(into);
  into.Swap(output);
  into.growBy = output.growBy;
  FitBlock(into);
  output.growBy = kStreamBlockGrowBy;
  outputFill = 0;
}

void CPQDIF_StreamIO::ResetBlocks() {
  input.SetSize(0, -1);
  inputOffset = 0;
  ResetOutput();
}

// Real bodies inflate by a few tens at most: a spare that suits the input
// serves a body that inflates by up to that much in one pass.
constexpr int64_t kSpareInflateRatio = 32;

void CPQDIF_StreamIO::AdoptSpareOutput() {
  TakeSpareBlock(output, 0,
                 kSpareInflateRatio * int64_t(input.size) + kSpareSlack);
}

void CPQDIF_StreamIO::AdoptSpareInput(int32_t wanted) {
  TakeSpareBlock(input, wanted, 2 * int64_t(wanted) + kSpareSlack);
}

int32_t CPQDIF_StreamIO::OutputRoomHeld() {
  AdoptSpareOutput();
  return output.capacity - outputFill;
}

void CPQDIF_StreamIO::ResetOutput() {
  output.SetSize(0, -1);
  outputFill = 0;
}

bool WriteOneBlock(CPQDIF_StreamIO* s, const void* bytes, int32_t count,
                   int32_t& written) {
  written = 0;
  if (s == nullptr || !s->BeginBlock() || !s->AppendBlock(bytes, count)) {
    return false;
  }
  if (s->WriteBlock(written)) return true;
  written = 0;
  return false;
}

}  // namespace corvalt
