// The record-by-record and observation-by-observation checks.
#include "tool/file_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "reader/compression_names.h"
#include "reader/decoded_cap.h"
#include "reader/file_reader.h"
#include "storage/inflate.h"
#include "storage/read_budget.h"
#include "storage/record_header.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tool/body_verifier.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {
namespace {

// Body problems listed per record before the rest is summed up.
constexpr size_t kBodyProblemLimit = 20;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads n bytes at offset; false when the file holds fewer.
bool ReadAt(std::FILE* f, int64_t offset, int64_t n,
            std::vector<uint8_t>* out) {
  out->resize(size_t(n));
  if (std::fseek(f, long(offset), SEEK_SET) != 0) return false;
  return n == 0 || std::fread(out->data(), 1, size_t(n), f) == size_t(n);
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

// Looks at the file in two ways: WalkChain reads the bytes through file_, while reader_ supplies
// the container's settings, the signature search after the chain and the observations. Record 0
// sets compression_ and bodiesDecodable_ for the records after it, and budget_ is used up body by
// body in chain order, so records cannot be checked out of order.
class Checker {
 public:
  // The reader's walk gives the container's settings and, after the
  // byte-by-byte walk, the observations.
  Checker(const std::string& path, std::FILE* file, int64_t size,
          CheckSink& sink)
      : file_(file),
        sink_(sink),
        reader_(reader::FileReader::Open(path, nullptr,
                                         DecodedCapFromEnvironment())) {
    totals_.fileSize = size;
    // The budget gets the same cap as the reader above; with different caps the two would stop at
    // different bodies.
    budget_.Start(size, DecodedCapFromEnvironment());
  }

  void WalkChain();
  void CheckObservations();
  CheckTotals Totals() const { return totals_; }

 private:
  void CheckContainer(const RecordReport& record);
  // Record signatures past the records a link of 0 ended the chain at.
  void CheckAfterChain(int last);
  // Takes the record by reference because CheckChecksum fills in its verdict, which WalkChain then
  // hands to the sink.
  void CheckBody(RecordReport& record);
  void CheckChecksum(RecordReport& record, const std::vector<uint8_t>& stored,
                     const std::vector<uint8_t>& decoded);
  void CheckStructure(const RecordReport& record, int64_t bodyStart,
                      const std::vector<uint8_t>& decoded);
  // number counts observations from 0 and appears in messages; index is the record's place in the
  // chain.
  void CheckObservation(int number, int index);
  // Reports a body that the file's budget does not let the reader read.
  void Refused(const RecordReport& record, int64_t bodyStart);
  void Add(int record, int64_t offset, const std::string& message) {
    sink_.Found({record, offset, message});
  }

  // Borrowed: CheckFile opens and closes it, and it must outlive the Checker.
  std::FILE* file_;
  CheckSink& sink_;
  std::unique_ptr<reader::FileReader> reader_;
  CheckTotals totals_;
  ContainerCompression compression_;
  // What reading the file's bodies one after the other may cost, as the
  // reader's walk counts it, so that a body is cut or refused here where
  // the reader cuts or refuses it.
  ReadBudget budget_;
  // Cleared by CheckContainer when the compression is unsupported. Bodies after the container then
  // get a checksum check but no structure check.
  bool bodiesDecodable_ = true;
};

// Follows the links from offset 0 and reports each record as it goes. The walk must end, since
// every pass marks a new offset in walked and a link to a marked one stops it.
void Checker::WalkChain() {
  const int64_t size = totals_.fileSize;
  // One bit per offset of the file: the records walked.
  std::vector<bool> walked(size_t(std::max<int64_t>(size, 0)));
  int64_t position = 0;
  std::vector<uint8_t> bytes;
  for (int index = 0;; ++index) {
    // Subtracting from size avoids overflow in the sum. A file shorter than a header makes the
    // right side negative, so position 0 already fails.
    if (position > size - kRecordHeaderSize) {
      Add(index, position,
          index == 0 ? "not a PQDIF file (shorter than a record header)"
                     : "no room for a record header at offset " +
                           std::to_string(position) + " (the file has " +
                           std::to_string(size) + " bytes)");
      return;
    }
    if (!ReadAt(file_, position, kRecordHeaderSize, &bytes)) {
      Add(index, position, "the record header cannot be read");
      return;
    }
    const RecordHeader header = DecodeRecordHeader(bytes.data());
    if (header.signature != kRecordSignature) {
      Add(index, position,
          index == 0
              ? "not a PQDIF file (no record signature at offset 0)"
              : "no record signature at offset " + std::to_string(position));
      return;
    }
    walked[size_t(position)] = true;
    RecordReport record;
    record.index = index;
    record.position = position;
    record.tag = header.tag;
    record.headerSize = header.headerSize;
    record.bodySize = header.bodySize;
    record.nextPosition = header.nextPosition;
    record.checksum = header.checksum;
    // Has to come before the compressed flag is worked out, which depends on the compression_ this
    // call sets.
    if (index == 0) CheckContainer(record);
    // The container is never treated as compressed, whatever its own settings say; they apply to
    // the records that follow it.
    record.compressed = index > 0 && compression_.present &&
                        compression_.style == ID_COMP_STYLE_RECORDLEVEL &&
                        compression_.algorithm == ID_COMP_ALG_ZLIB;
    CheckBody(record);
    // The sink receives the record after CheckBody, when the verdict is known. Problems with the
    // body therefore reach the sink before the record does, and problems with its link after.
    sink_.Record(record);

    const int64_t link = header.nextPosition;
    if (link == 0) {
      CheckAfterChain(index);
      return;
    }
    // A negative body size counts as 0. A record at 1000 with a header of 64 and a body of 100
    // ends at 1164: a link to 1100 lies inside it, one to 1164 follows directly.
    const int64_t end = position + int64_t(header.headerSize) +
                        std::max<int64_t>(0, header.bodySize);
    const std::string from = "the link to offset " + std::to_string(link);
    // Must precede the lookup in walked, which has one entry per byte of the file.
    if (link < 0 || link >= size) {
      Add(index, position,
          from + " lies outside the file (" + std::to_string(size) + " bytes)");
      return;
    }
    // Also catches a record that links to itself. A link back to an offset not yet walked passes
    // this test and is reported below, but followed.
    if (walked[size_t(link)]) {
      Add(index, position, from + " repeats a record already walked");
      return;
    }
    // The chain still allows going on from here.
    if (link < position) {
      Add(index, position, from + " points back, before this record");
    } else if (link < end) {
      Add(index, position, from + " lies inside this record");
    }
    position = link;
  }
}

// Called only when a link of 0 ends the chain. The problem is listed under the last record, with
// the offset of the signature found; a negative offset means there was none.
void Checker::CheckAfterChain(int last) {
  const int64_t at = reader_->CheckIntegrity().signatureAfterChain;
  if (at < 0) return;
  Add(last, at,
      "a record signature at offset " + std::to_string(at) +
          " lies after the end of the record chain (record " +
          std::to_string(last) + " links to offset 0)");
}

void Checker::CheckContainer(const RecordReport& record) {
  // Without a container, compression_ keeps its initial state and the walk goes on.
  if (record.tag != tagContainer) {
    Add(0, 0,
        "the first record is " + TagName(record.tag) + ", not a container");
    return;
  }
  compression_ = reader_->Compression();
  if (!compression_.present) return;
  if (compression_.style == ID_COMP_STYLE_TOTALFILE) {
    Add(0, 0,
        "unsupported compression style " +
            reader::CompressionStyleName(compression_.style) +
            " (whole-file compression)");
    bodiesDecodable_ = false;
  } else if (compression_.style == ID_COMP_STYLE_RECORDLEVEL &&
             compression_.algorithm != ID_COMP_ALG_NONE &&
             compression_.algorithm != ID_COMP_ALG_ZLIB) {
    Add(0, 0,
        "unsupported compression algorithm " +
            reader::CompressionAlgorithmName(compression_.algorithm));
    bodiesDecodable_ = false;
  }
}

// Runs from the cheap tests to the costly ones: sizes, bounds, reading, decoding. A return before
// CheckChecksum leaves the verdict as the report was created with.
void Checker::CheckBody(RecordReport& record) {
  const int64_t bodyStart = record.position + record.headerSize;
  if (record.headerSize < kRecordHeaderSize) {
    Add(record.index, record.position,
        "header size " + std::to_string(record.headerSize) +
            " is smaller than the header (" +
            std::to_string(kRecordHeaderSize) + " bytes)");
    // A header size that is too small but not negative still gives a body position, so checking
    // goes on. A negative one would place the body before its own record.
    if (record.headerSize < 0) return;
  }
  if (record.bodySize < 0) {
    Add(record.index, record.position,
        "negative body size " + std::to_string(record.bodySize));
    return;
  }
  // Also bounds the memory ReadAt allocates. In a file of 1000 bytes, a body of 200 may start at
  // 800 and end exactly with the file; a start of 850 is reported.
  if (bodyStart > totals_.fileSize - record.bodySize) {
    Add(record.index, bodyStart,
        "the body of " + std::to_string(record.bodySize) + " bytes at offset " +
            std::to_string(bodyStart) + " runs past the end of the file (" +
            std::to_string(totals_.fileSize) + " bytes)");
    return;
  }
  std::vector<uint8_t> stored;
  if (!ReadAt(file_, bodyStart, record.bodySize, &stored)) {
    Add(record.index, bodyStart, "the body cannot be read");
    return;
  }
  // The container's body is exempt because it is read as plain bytes. For the others the empty
  // vector stands for a body that was not decoded.
  if (!bodiesDecodable_ && record.index > 0) {
    CheckChecksum(record, stored, {});
    return;
  }
  const int64_t size = int64_t(stored.size());
  if (!record.compressed) {
    // A refused body still has its checksum compared, since the Adler-32 needs just the stored
    // bytes already in memory.
    if (!budget_.TakePlainBody(size)) {
      Refused(record, bodyStart);
      CheckChecksum(record, stored, {});
      return;
    }
    // For a plain body the stored bytes are the decoded bytes, so both checksums are taken over
    // the same data.
    CheckChecksum(record, stored, stored);
    CheckStructure(record, bodyStart, stored);
    return;
  }
  // The library's own inflate, with its passes and the allowance the
  // reader's budget gives, so that a body the reader cuts short is
  // reported as such.
  const int64_t allowance = budget_.TakeCompressedBody(bodyStart, size);
  // A negative allowance is a refusal; otherwise it goes into the bounds for inflating this body.
  if (allowance < 0) {
    Refused(record, bodyStart);
    CheckChecksum(record, stored, {});
    return;
  }
  VectorInflateOutput body;
  const InflateResult inflated = InflateStored(
      stored.data(), size, BodyInflateBounds(size, allowance), body);
  // The budget has to learn how much came out and whether the limit stopped it, or the allowances
  // of later bodies would drift from the reader's.
  budget_.Inflated(inflated.output, inflated.end == InflateEnd::kLimit);
  // An incomplete body is not dropped: whatever was inflated still goes through the checksum and
  // structure checks below, so one damaged stream can lead to several problems.
  if (!inflated.Complete()) {
    Add(record.index, bodyStart,
        "the body does not inflate completely: " + InflateEndText(inflated) +
            " after " + std::to_string(inflated.output) + " bytes of output");
  } else if (inflated.leftover > 0) {
    Add(record.index, bodyStart,
        std::to_string(inflated.leftover) +
            " stored bytes follow the end of the compressed stream");
  }
  CheckChecksum(record, stored, body.Bytes());
  CheckStructure(record, bodyStart, body.Bytes());
}

// Call it right after budget_ has turned a body down, as the reason is taken from the budget's
// state: either the host's cap or the allowance tied to the file itself.
void Checker::Refused(const RecordReport& record, int64_t bodyStart) {
  Add(record.index, bodyStart,
      budget_.Stops().capReached
          ? std::string("the body is not read: the cap on decoded bytes (") +
                kMaxDecodedBytesVariable + ") is reached"
          : "the body is not read: the file's bodies would take more memory "
            "than the file allows");
}

// A checksum is accepted if it fits either the Adler-32 of the stored bytes or the CRC-32 of the
// decoded body. The verdict always goes into the record, but only a mismatch is a problem; a
// checksum that is not given adds none.
void Checker::CheckChecksum(RecordReport& record,
                            const std::vector<uint8_t>& stored,
                            const std::vector<uint8_t>& decoded) {
  const ChecksumCheck check = CheckRecordChecksum(
      record.checksum, stored.data(), int64_t(stored.size()), decoded.data(),
      int64_t(decoded.size()));
  record.verdict = check.verdict;
  if (check.verdict != ChecksumVerdict::kMismatch) return;
  std::string message = "checksum " + Hex(record.checksum) +
                        " matches neither the Adler-32 of the stored bytes (" +
                        Hex(check.adler) + ")";
  message += decoded.empty() ? " nor, undecoded, the CRC-32 of the body"
                             : " nor the CRC-32 of the decoded body (" +
                                   Hex(check.crc) + ")";
  Add(record.index, record.position, message);
}

void Checker::CheckStructure(const RecordReport& record, int64_t bodyStart,
                             const std::vector<uint8_t>& decoded) {
  if (decoded.empty()) return;
  // Asks for one more problem than is listed, to learn whether there are more. With exactly 20 all
  // are listed; with 21 or more, 20 are listed and then the closing line.
  const std::vector<BodyProblem> problems = VerifyBody(
      decoded.data(), int64_t(decoded.size()), kBodyProblemLimit + 1);
  for (size_t i = 0; i < problems.size(); ++i) {
    if (i == kBodyProblemLimit) {
      Add(record.index, bodyStart, "further problems of this body not listed");
      break;
    }
    // In a compressed body the offset is one of the inflated bytes.
    const BodyProblem& p = problems[i];
    // An inflated offset has no place in the file, so the problem is put at the start of the body.
    // With the body at 164 and an offset of 40, a plain body reports 204 and a compressed one 164;
    // the text names 40 in both cases.
    Add(record.index, record.compressed ? bodyStart : bodyStart + p.offset,
        (record.compressed ? "inflated body offset " : "body offset ") +
            std::to_string(p.offset) + ": " + p.message);
  }
}

// Uses the reader's list of observations, not the records WalkChain visited.
void Checker::CheckObservations() {
  // A walk that listed no record has its failure among the problems.
  const std::vector<int> observations = reader_->ObservationRecords();
  totals_.observations = int(observations.size());
  for (size_t n = 0; n < observations.size(); ++n) {
    CheckObservation(int(n), observations[n]);
  }
}

void Checker::CheckObservation(int number, int index) {
  reader::RecordInfo record;
  reader_->Record(index, record);
  const int32_t position = record.position;
  const std::string what = "observation " + std::to_string(number) + ": ";
  std::unique_ptr<reader::ObservationReader> observation =
      reader_->RequestObservation(index);
  if (observation == nullptr) {
    Add(index, position, what + "the body cannot be read");
    return;
  }
  ObservationReader* obs = observation.get();
  const ObservationView view = ReadObservation(obs);
  // Reported without returning, because the channels can still be checked.
  if (!view.infoRead) {
    Add(index, position, what + "its times or name have an unexpected type");
  }
  // Channel definitions come from the data source, so without one every channel would fail. One
  // problem is reported in place of one per channel.
  if (!obs->HasDataSource()) {
    Add(index, position, what + "no data source record precedes it");
    return;
  }
  for (int c = 0; c < view.channelCount; ++c) {
    const ChannelView channel = ReadChannel(obs, c);
    const std::string where = what + "channel " + std::to_string(c);
    if (!channel.described) {
      const int count = obs->ChannelDefinitionCount();
      Add(index, position,
          where + (channel.definition < 0
                       ? " has no channel definition index"
                       : " does not resolve to a channel definition (index " +
                             std::to_string(channel.definition) + " of " +
                             std::to_string(count) + " definitions)"));
      // Skips the series of a channel without a definition, so that one cause is not reported
      // again for each of them.
      continue;
    }
    for (int s = 0; s < channel.seriesCount; ++s) {
      // Asks for the values as well, since only decoding them shows whether the series can be
      // read.
      const SeriesView series = ReadSeries(obs, c, s, true);
      const std::string item = where + " series " + std::to_string(s);
      // At most one problem per series: a missing definition takes precedence over a failure to
      // decode.
      if (!series.described) {
        Add(index, position, item + " has no series definition");
      } else if (series.holdsValues && !series.decoded) {
        Add(index, position, item + " does not decode");
      }
    }
  }
}

}  // namespace

// The switch has no default, so compilers that warn about unhandled enumerators point here when a
// verdict is added. kNotChecked leaves the switch for the final return.
const char* ChecksumVerdictText(ChecksumVerdict verdict) {
  switch (verdict) {
    case ChecksumVerdict::kNotGiven:
      return "not given (0)";
    case ChecksumVerdict::kAdlerStored:
      return "Adler-32 of the stored bytes";
    case ChecksumVerdict::kCrcDecoded:
      return "CRC-32 of the decoded body";
    case ChecksumVerdict::kMismatch:
      return "mismatch";
    case ChecksumVerdict::kNotChecked:
      break;
  }
  return "not checked";
}

// Must be extended together with ChecksumVerdictText, since both map the same verdicts.
const char* ChecksumVerdictKey(ChecksumVerdict verdict) {
  switch (verdict) {
    case ChecksumVerdict::kNotGiven:
      return "not-given";
    case ChecksumVerdict::kAdlerStored:
      return "adler32-stored";
    case ChecksumVerdict::kCrcDecoded:
      return "crc32-decoded";
    case ChecksumVerdict::kMismatch:
      return "mismatch";
    case ChecksumVerdict::kNotChecked:
      break;
  }
  return "not-checked";
}

// Throws ToolError when the file cannot be opened; what the checks find goes to the sink instead.
// The file is declared before the checker and so is closed after the checker is gone. The chain is
// walked first, so problems in the bytes reach the sink ahead of those in the observations, and
// the totals are complete only after both passes.
CheckTotals CheckFile(const std::string& path, CheckSink& sink) {
  const int64_t size = RegularFileSize(path);
  File file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) {
    throw ToolError(std::string("cannot open: ") + std::strerror(errno));
  }
  Checker checker(path, file.get(), size, sink);
  checker.WalkChain();
  checker.CheckObservations();
  return checker.Totals();
}

}  // namespace tool
}  // namespace corvalt
