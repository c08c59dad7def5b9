// The record walk that opens a file (or a memory image) and the loading of
// record bodies on demand.
#include "storage/flat_file_controller.h"

#include <algorithm>
#include <memory>
#include <new>

#include "storage/chunk_stream.h"
#include "storage/flat_file_stream.h"
#include "storage/record.h"
#include "storage/record_header.h"
#include "storage/storage_factory.h"
#include "storage/stream_processor.h"
#include "storage/walk_trace.h"
#include "storage/walked_positions.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// The walk's fixed trace lines, one per stage.
void Trace(WalkTrace* trace, int stage) {
  if (trace == nullptr) return;
  char line[32];
  std::snprintf(line, sizeof line, "ReadHeaders %d \n", stage);
  trace->Line(line);
}

}  // namespace

bool BodyLoad::Lossy() const {
  return refused || !read || (inflate.has_value() && !inflate->Complete()) ||
         droppedVectors > 0 || stoppedBlocks > 0 || checksumMismatch;
}

CPQDIF_PC_FlatFile::~CPQDIF_PC_FlatFile() {
  delete stream;
  delete headerProcessor;
  delete bodyProcessor;
}

void CPQDIF_PC_FlatFile::SetPath(const char* newPath) {
  path = newPath != nullptr ? newPath : "";
}

void CPQDIF_PC_FlatFile::StartOver(CPQDIF_StreamIO* newStream) {
  DeleteRecords();
  delete stream;
  stream = newStream;
  delete headerProcessor;
  headerProcessor = nullptr;
  delete bodyProcessor;
  bodyProcessor = nullptr;
  headerProcessor = NewStreamProcessor(ID_COMP_ALG_NONE);
  bodyProcessor = NewStreamProcessor(ID_COMP_ALG_NONE);
  compression = ContainerCompression();
  signatureAfterChain = -1;
  lossyLoads.clear();
}

int CPQDIF_PC_FlatFile::ReadHeaders(std::FILE* trace) {
  StdioWalkTrace lines(trace);
  return WalkPath(&lines);
}

int CPQDIF_PC_FlatFile::ReadHeadersFromMemory(const void* bytes, int32_t length,
                                              std::FILE* trace) {
  StdioWalkTrace lines(trace);
  return WalkMemory(bytes, length, &lines);
}

int CPQDIF_PC_FlatFile::WalkPath(WalkTrace* trace) {
  auto* file = static_cast<CPQDIF_S_FlatFile*>(NewStream(0));
  StartOver(file);
  Trace(trace, 346);
  // A file that cannot be opened shows up as an unreadable first header.
  file->Open(path.c_str(), true);
  stream->SetProcessor(headerProcessor);
  Trace(trace, 363);
  return Walk(trace);
}

int CPQDIF_PC_FlatFile::WalkMemory(const void* bytes, int32_t length,
                                   WalkTrace* trace) {
  auto* chunk = static_cast<CPQDIF_S_Chunk*>(NewStream(1));
  StartOver(chunk);
  Trace(trace, 346);
  chunk->AttachMemory(bytes, length);
  stream->SetProcessor(headerProcessor);
  Trace(trace, 363);
  return Walk(trace);
}

int CPQDIF_PC_FlatFile::Walk(WalkTrace* trace) {
  int32_t length = 0;
  mediumLength = stream->SeekEnd() && stream->Tell(length) ? length : 0;
  budget.Start(mediumLength, decodedCap);
  refused.clear();
  stream->Seek(0);
  int result = ReadFirstRecord(trace);
  Trace(trace, 437);
  if (result == kWalkOk) result = FollowChain();
  if (result == kWalkOk) signatureAfterChain = FindSignature(ListedEnd());
  Trace(trace, 473);
  Trace(trace, 486);
  return result;
}

// Reads the first record with its body, through the pass-through header
// processor, and lets its compression settings choose the body processor.
int CPQDIF_PC_FlatFile::ReadFirstRecord(WalkTrace* trace) {
  std::unique_ptr<CPQDIF_R_General> record(NewRecord(0));
  if (!record->ReadHeader(stream)) return kWalkNoFirstHeader;
  if (!ChargeBody(record.get(), headerProcessor) || !record->ReadBody(stream)) {
    return kWalkNoFirstBody;
  }
  budget.TakeElementBytes(record->ElementBytes());
  BodyLoad load;
  load.read = true;
  load.droppedVectors = record->DroppedVectors();
  load.stoppedBlocks = record->StoppedBlocks();
  load.checksumMismatch = record->Checksum() == ChecksumVerdict::kMismatch;
  Note(load);
  int style = 0;
  int algorithm = 0;
  if (record->GetCompressionInfo(style, algorithm)) {
    GUID tag{};
    record->GetTag(tag);
    if (tag == tagContainer) compression = {true, style, algorithm};
    if (style == ID_COMP_STYLE_TOTALFILE) return kWalkTotalFileCompression;
    if (style == ID_COMP_STYLE_RECORDLEVEL) {
      Trace(trace, 399);
      delete bodyProcessor;
      bodyProcessor = NewStreamProcessor(algorithm);
      if (bodyProcessor == nullptr) return kWalkUnsupportedAlgorithm;
    }
  }
  List(record.release());
  return kWalkOk;
}

// Follows the next-record links from the last listed record, listing each
// header. A link back to a position already walked (the record itself, an
// earlier one) would never end, so it ends the walk as a broken chain.
int CPQDIF_PC_FlatFile::FollowChain() {
  auto* record = GetRecord(GetRecordCount() - 1);
  WalkedPositions walked;
  int32_t at = 0;
  record->GetPosition(at);
  walked.Insert(at);
  for (;;) {
    int32_t link = 0;
    if (!record->GetNextPosition(link)) return kWalkNoNextLink;
    if (link == 0) return kWalkOk;
    if (!walked.Insert(link)) return kWalkBrokenChain;
    // A link that cannot be sought would read on from wherever the stream
    // stands, so it is a broken chain too.
    if (!stream->Seek(link)) return kWalkBrokenChain;
    std::unique_ptr<CPQDIF_R_General> next(NewRecord(0));
    if (!next->ReadHeader(stream)) return kWalkBrokenChain;
    record = next.get();
    List(next.release());
  }
}

int64_t CPQDIF_PC_FlatFile::ListedEnd() {
  int64_t end = 0;
  for (int i = 0; i < GetRecordCount(); ++i) {
    const RecordHeader& header = GetRecord(i)->Header();
    int32_t at = 0;
    GetRecord(i)->GetPosition(at);
    // 64-bit sums: stated sizes come from the file and may be anything.
    const int64_t headerEnd =
        int64_t(at) + std::max<int64_t>(header.headerSize, kRecordHeaderSize);
    end = std::max(end, headerEnd);
    if (header.headerSize >= 0 && header.bodySize > 0) {
      end = std::max(end, int64_t(at) + header.headerSize + header.bodySize);
    }
  }
  return end;
}

// Scanned in blocks that overlap by a signature less one byte, so that a
// signature across two blocks is found; each block read once.
int64_t CPQDIF_PC_FlatFile::FindSignature(int64_t from) {
  constexpr int32_t kScanBlock = 1 << 16;
  constexpr int32_t kSignature = int32_t(sizeof(GUID));
  const uint8_t* signature = kRecordSignature.bytes;
  stream->SetProcessor(headerProcessor);
  for (int64_t at = from; at <= mediumLength - kSignature;
       at += kScanBlock - (kSignature - 1)) {
    int32_t n = 0;
    const uint8_t* block =
        stream->Seek(int32_t(at)) ? stream->ReadBlock(kScanBlock, n) : nullptr;
    if (block == nullptr || n < kSignature) return -1;
    const uint8_t* end = block + n;
    const uint8_t* found =
        std::search(block, end, signature, signature + kSignature);
    if (found != end) return at + (found - block);
  }
  return -1;
}

void CPQDIF_PC_FlatFile::List(CPQDIF_R_General* record) {
  if (records.Add(record) < 0) {
    delete record;
    throw std::bad_alloc();
  }
}

bool CPQDIF_PC_FlatFile::ChargeBody(CPQDIF_R_General* record,
                                    CPQDIF_StreamProcessor* through) {
  if (record->GetRoot() != nullptr) return true;  // read before: no read
  // A body freed and read again costs what its first read cost, and
  // inflates as far as it did then.
  if (record->Use().charged) {
    auto* zlib = dynamic_cast<CPQDIF_SP_ZLIB*>(through);
    if (zlib != nullptr) zlib->LimitNextDecode(record->Use().inflateLimit);
    return true;
  }
  int32_t position = 0, headerSize = 0, bodySize = 0;
  record->GetPosition(position);
  record->GetSizes(headerSize, bodySize);
  // What ReadBlock would take: the stated size, cut at the medium's end;
  // nothing for a body that starts outside it.
  const int64_t bodyAt = int64_t(position) + headerSize;
  if (bodyAt < 0 || bodyAt >= mediumLength) return true;
  const int64_t stored =
      std::max<int64_t>(0, std::min<int64_t>(bodySize, mediumLength - bodyAt));
  auto* zlib = dynamic_cast<CPQDIF_SP_ZLIB*>(through);
  record->Use().memoryLeft = budget.DecodedMemoryLeft();
  record->Use().decodedCounts = zlib != nullptr;
  if (zlib == nullptr) {
    if (!budget.TakePlainBody(stored)) return false;
    record->Use().charged = true;
    return true;
  }
  const int64_t allowance = budget.TakeCompressedBody(bodyAt, stored);
  if (allowance < 0) return false;
  zlib->LimitNextDecode(allowance);
  record->Use().charged = true;
  record->Use().inflateLimit = allowance;
  return true;
}

CPQDIF_R_General* CPQDIF_PC_FlatFile::ReadRecordBody(int index) {
  CPQDIF_R_General* record = GetRecord(index);
  if (record == nullptr) return nullptr;
  if (stream == nullptr || bodyProcessor == nullptr) return record;
  if (LoadRefused(index)) return nullptr;
  return ReadBodyNoted(index, record) ? record : nullptr;
}

bool CPQDIF_PC_FlatFile::ReadBodyNoted(int index, CPQDIF_R_General* record) {
  if (record->GetRoot() != nullptr) {
    stream->SetProcessor(bodyProcessor);
    return record->ReadBody(stream);
  }
  // A body freed and read again reads as it did the first time, which
  // was noted then.
  const bool readBefore = record->Use().charged;
  BodyLoad load;
  load.record = index;
  if (!ChargeBody(record, bodyProcessor)) {
    load.refused = true;
    Note(load);
    if (refused.size() <= size_t(index)) refused.resize(size_t(index) + 1);
    refused[size_t(index)] = true;
    return false;
  }
  auto* zlib = dynamic_cast<CPQDIF_SP_ZLIB*>(bodyProcessor);
  if (zlib != nullptr) zlib->ForgetLastInflate();
  stream->SetProcessor(bodyProcessor);
  load.read = record->ReadBody(stream);
  if (zlib != nullptr) {
    load.inflate = zlib->LastInflate();
    zlib->LimitNextDecode(-1);
    if (load.inflate.has_value() && !readBefore) {
      budget.Inflated(load.inflate->output,
                      load.inflate->end == InflateEnd::kLimit);
    }
  }
  load.droppedVectors = record->DroppedVectors();
  load.stoppedBlocks = record->StoppedBlocks();
  load.checksumMismatch = record->Checksum() == ChecksumVerdict::kMismatch;
  if (!readBefore) {
    budget.TakeElementBytes(record->ElementBytes());
    Note(load);
  }
  return load.read;
}

void CPQDIF_PC_FlatFile::Note(const BodyLoad& load) {
  if (load.Lossy()) lossyLoads.push_back(load);
}

CPQDIF_R_General* CPQDIF_PC_FlatFile::LoadRecord(int index) {
  CPQDIF_R_General* record = ReadRecordBody(index);
  if (record != nullptr) record->Use().kept = true;
  return record;
}

CPQDIF_R_General* CPQDIF_PC_FlatFile::HoldRecord(int index) {
  CPQDIF_R_General* record = ReadRecordBody(index);
  if (record != nullptr) ++record->Use().holds;
  return record;
}

void CPQDIF_PC_FlatFile::ReleaseRecord(int index) {
  CPQDIF_R_General* record = GetRecord(index);
  if (record == nullptr || record->Use().holds <= 0) return;
  CPQDIF_R_General::BodyUse& use = record->Use();
  if (--use.holds == 0 && !use.kept) record->FreeBody();
}

}  // namespace corvalt
