// Each body is written into a stream of its own first, because writing it
// fills in the sizes and the checksum that its header carries.
#include "storage/record_chain_writer.h"

#include <limits>

#include "storage/chunk_stream.h"
#include "storage/record.h"
#include "storage/record_header.h"
#include "storage/stream_processor.h"

namespace corvalt {

// Chains records by holding each one back until the next is laid out. Add gives the record its
// position, has WriteBody fill in sizes, link and checksum, and keeps the body bytes; the record
// before it then goes to the sink. WriteBody's link already equals the next offset: 64 header
// bytes and a body of 50 put the next record at 114. Finish writes the last record, with link 0.
// After one failure, later calls fail too.
bool RecordChainWriter::Add(CPQDIF_R_General* record,
                            CPQDIF_StreamProcessor* bodyProcessor) {
  if (failed_ || record == nullptr || bodyProcessor == nullptr) {
    failed_ = true;
    return false;
  }
  int32_t headerSize = 0;
  int32_t bodySize = 0;
  record->GetSizes(headerSize, bodySize);
  if (headerSize < kRecordHeaderSize ||
      length_ > std::numeric_limits<int32_t>::max()) {
    failed_ = true;
    return false;
  }
  record->SetPosition(int32_t(length_));
  CPQDIF_S_Chunk body;
  body.SetProcessor(bodyProcessor);
  // WriteBody refuses a body that would end past 2^31 - 1.
  if (!record->WriteBody(&body) || !FlushPending(false)) {
    failed_ = true;
    return false;
  }
  const CPQDIF_Buffer& written = body.Written();
  pendingBody_.assign(written.data, written.data + written.size);
  pending_ = record;
  offsets_.push_back(int32_t(length_));
  length_ += int64_t(headerSize) + int64_t(written.size);
  return true;
}

bool RecordChainWriter::Finish() {
  if (failed_ || !FlushPending(true)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool RecordChainWriter::FlushPending(bool last) {
  if (pending_ == nullptr) return true;
  CPQDIF_R_General* record = pending_;
  // Cleared before writing, so the record is not used again whatever the sink answers.
  pending_ = nullptr;
  if (last) record->SetNextPosition(0);
  CPQDIF_SP_Nothing plain;
  CPQDIF_S_Chunk header;
  header.SetProcessor(&plain);
  if (!record->WriteHeader(&header)) return false;
  const CPQDIF_Buffer& h = header.Written();
  int32_t headerSize = 0;
  int32_t bodySize = 0;
  record->GetSizes(headerSize, bodySize);
  // A header size of 80 leaves 16 zero bytes after the 64 written, which puts the body where the
  // header says it starts. Add has refused sizes below 64, for which this difference would wrap.
  const std::vector<uint8_t> gap(size_t(headerSize) - size_t(h.size), 0);
  bool ok =
      sink_(h.data, size_t(h.size)) &&
      (gap.empty() || sink_(gap.data(), gap.size())) &&
      (pendingBody_.empty() || sink_(pendingBody_.data(), pendingBody_.size()));
  pendingBody_.clear();
  return ok;
}

}  // namespace corvalt
