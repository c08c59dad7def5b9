// RecordChainWriter: lays records out one after the other as a PQDIF
// file's chain: each record's header at the position where the one before
// it ends, its body after headerSize bytes, every header's next link on
// the next header and the last one's on 0. Sizes and checksums come from
// WriteBody; the bytes go to a sink as soon as a record's successor is
// known, so a file of any number of records is written with one record's
// bytes in memory.
#ifndef CORVALT_STORAGE_RECORD_CHAIN_WRITER_H_
#define CORVALT_STORAGE_RECORD_CHAIN_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace corvalt {

class CPQDIF_R_General;
class CPQDIF_StreamProcessor;

class RecordChainWriter {
 public:
  // Takes the bytes of the file in order; false stops the writing.
  using Sink = std::function<bool(const uint8_t* bytes, size_t size)>;
  explicit RecordChainWriter(Sink sink) : sink_(std::move(sink)) {}

  // Lays the record (its tag, header size and root tree) out at the end
  // of the chain, its body through `bodyProcessor`. False when its header
  // size is below 64, its tree cannot be written, the file would pass
  // 2^31 - 1 bytes, or the sink refused the record before it.
  // REQUIRES: the record lives until the next Add or Finish.
  bool Add(CPQDIF_R_General* record, CPQDIF_StreamProcessor* bodyProcessor);
  // Writes the last record with its next link on 0; false when the sink
  // refused it or an Add failed before.
  bool Finish();

  // The header position of every record added, in order.
  const std::vector<int32_t>& Offsets() const { return offsets_; }
  // The length of the chain laid out so far.
  int64_t Length() const { return length_; }

 private:
  // Writes the pending record's header, the gap and its body to the sink.
  bool FlushPending(bool last);

  Sink sink_;
  CPQDIF_R_General* pending_ = nullptr;
  std::vector<uint8_t> pendingBody_;
  std::vector<int32_t> offsets_;
  int64_t length_ = 0;
  bool failed_ = false;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_RECORD_CHAIN_WRITER_H_
