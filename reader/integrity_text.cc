// The walk's stop and the records' losses in words, grouped by record.
#include "reader/integrity_text.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "reader/compression_names.h"
#include "reader/decoded_cap.h"
#include "reader/file_reader.h"
#include "storage/flat_file_controller.h"
#include "storage/inflate.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace reader {
namespace {

// Turns the reader's walk code and the integrity report into sentences for a user. WalkFailureText
// looks at the reader alone, while RecordLosses sorts the report's lists by record and FileLosses
// words what belongs to no single record. LossList puts the two one after the other and LossLine
// joins that list into one line. A broken chain is not among the losses, so a caller that wants
// the full picture asks for WalkFailureText too. The functions keep no state, and the report
// passed in should come from the same reader, because positions and sizes are looked up there by
// record index.
std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The index must be that of a listed record, as the outcome of the lookup isn't checked.
RecordInfo RecordAt(const FileReader& file, int index) {
  RecordInfo info;
  file.Record(index, info);
  return info;
}

// The chain broke after the last listed record.
std::string BrokenChain(const FileReader& file) {
  // Indexes start at 0, so the number of listed records is also the index of the first one
  // missing: with records 0 and 1 listed, the chain broke at record 2.
  const int broken = file.RecordCount();
  // Without a listed record there is no link to look up, and the test keeps the index from
  // becoming -1.
  const int32_t link = broken > 0 ? RecordAt(file, broken - 1).nextPosition : 0;
  const std::string at =
      "record chain broken at record " + std::to_string(broken) + ": record " +
      std::to_string(broken - 1) + " links to offset " + std::to_string(link);
  // A link back to a listed header means that the chain runs in a circle, which the user is told
  // apart from a link that leads nowhere. The last record is included, since it may link to
  // itself.
  for (int i = 0; i < broken; ++i) {
    if (RecordAt(file, i).position == link) {
      return at + ", the header of record " + std::to_string(i) + " again";
    }
  }
  return at + ", where no record header lies";
}

std::string BodyPastEnd(const FileReader& file, int index) {
  const RecordInfo r = RecordAt(file, index);
  // Widened before the addition, because position and header size together may exceed 32 bits.
  const int64_t bodyAt = int64_t(r.position) + r.headerSize;
  // The bytes present are the smaller of the stored size and what the file has left, and at least
  // 0. In a file of 1000 bytes, a body of 200 at offset 900 has 100 present; one that would start
  // at 1100 has 0, not -100.
  const int64_t present =
      std::max<int64_t>(0, std::min<int64_t>(r.bodySize, file.Size() - bodyAt));
  return "the body runs past the end of the file (" + std::to_string(present) +
         " of " + std::to_string(r.bodySize) + " bytes present)";
}

std::string ImpossibleSizes(const FileReader& file, int index) {
  const RecordInfo r = RecordAt(file, index);
  // The report lists both kinds of impossible size together, so the kind is found again here. A
  // negative body size is named first; otherwise the header size is the one at fault.
  if (r.bodySize < 0) {
    return "the body size " + std::to_string(r.bodySize) + " is negative";
  }
  return "the header size " + std::to_string(r.headerSize) +
         " is smaller than the header (" + std::to_string(kRecordHeaderSize) +
         " bytes)";
}

}  // namespace

std::string WalkFailureText(const FileReader& file) {
  switch (file.WalkCode()) {
    case kWalkOk:
      return "";
    case kWalkNoFirstHeader:
      return "not a PQDIF file (no record signature at offset 0)";
    case kWalkNoFirstBody:
      return "not a PQDIF file (the first record's body cannot be read)";
    case kWalkTotalFileCompression:
      return "unsupported compression style " +
             CompressionStyleName(ID_COMP_STYLE_TOTALFILE) +
             " (whole-file compression)";
    case kWalkUnsupportedAlgorithm: {
      const ContainerCompression& settings = file.Compression();
      // The algorithm has a meaning only when the file's compression settings were found.
      return "unsupported compression algorithm " +
             (settings.present ? CompressionAlgorithmName(settings.algorithm)
                               : std::string("(unknown)")) +
             " (only ID_COMP_ALG_NONE and ID_COMP_ALG_ZLIB are read)";
    }
    // Takes the broken chain and also a code without a case above, so a new walk code needs its
    // own case to get its own words.
    default:
      return BrokenChain(file);
  }
}

std::vector<RecordLoss> RecordLosses(const FileReader& file,
                                     const Integrity& integrity) {
  // The ordered map yields the records by rising index, whatever order the report's lists have.
  // Within one record the losses keep the order of the loops below, so moving a loop changes the
  // text.
  std::map<int, std::vector<std::string>> losses;
  for (int i : integrity.headersPastEnd) {
    losses[i].push_back("the header runs past the end of the file");
  }
  for (int i : integrity.bodiesPastEnd) {
    losses[i].push_back(BodyPastEnd(file, i));
  }
  for (int i : integrity.impossibleSizes) {
    losses[i].push_back(ImpossibleSizes(file, i));
  }
  for (int i : integrity.checksumMismatches) {
    losses[i].push_back(
        "the stored checksum matches neither the Adler-32 of the stored bytes "
        "nor the CRC-32 of the decoded body");
  }
  for (int i : integrity.unreadableBodies) {
    losses[i].push_back("the body cannot be read");
  }
  for (int i : integrity.refusedBodies) {
    losses[i].push_back(
        "the body is not read (the file's bodies would take more memory than "
        "the file allows)");
  }
  for (const IncompleteInflate& inflate : integrity.incompleteInflates) {
    losses[inflate.record].push_back("the body does not inflate to its end (" +
                                     InflateEndText(inflate.result) + "; " +
                                     std::to_string(inflate.result.output) +
                                     " bytes inflated)");
  }
  for (const ParseLoss& loss : integrity.parseLosses) {
    // Tested before the map is touched, because indexing it creates an entry: a record with both
    // counts at 0 would otherwise appear with an empty text. Both counts may be above 0, which
    // gives two losses.
    if (loss.droppedVectors > 0) {
      losses[loss.record].push_back(
          Count(loss.droppedVectors, "vector", "vectors") + " dropped");
    }
    if (loss.stoppedBlocks > 0) {
      losses[loss.record].push_back(
          Count(loss.stoppedBlocks, "collection", "collections") +
          " read only in part");
    }
  }
  std::vector<RecordLoss> result;
  for (const auto& [record, items] : losses) {
    RecordLoss loss{record, ""};
    for (size_t k = 0; k < items.size(); ++k) {
      loss.text += (k > 0 ? ", " : "") + items[k];
    }
    result.push_back(std::move(loss));
  }
  return result;
}

std::vector<std::string> FileLosses(const Integrity& integrity) {
  std::vector<std::string> losses;
  // Offset 0 is a possible position, so a negative number stands for no signature found.
  if (integrity.signatureAfterChain >= 0) {
    losses.push_back("a record signature at offset " +
                     std::to_string(integrity.signatureAfterChain) +
                     " lies after the end of the record chain");
  }
  if (integrity.refusedExpansions > 0) {
    // Singular and plural are the same word here, so it is passed twice.
    losses.push_back(Count(integrity.refusedExpansions,
                           "increment-coded series", "increment-coded series") +
                     " not expanded (the file's series would expand to more "
                     "values than the file allows)");
  }
  if (integrity.refusedValues > 0) {
    losses.push_back(Count(integrity.refusedValues, "series", "series") +
                     " not decoded (the file's values would take more memory "
                     "than the file allows)");
  }
  if (integrity.decodedCapReached) {
    // Starting from a std::string makes each + join text.
    losses.push_back(std::string("the cap on decoded bytes (") +
                     kMaxDecodedBytesVariable + ") was reached");
  }
  return losses;
}

std::vector<std::string> LossList(const FileReader& file,
                                  const Integrity& integrity) {
  std::vector<std::string> losses;
  for (const RecordLoss& loss : RecordLosses(file, integrity)) {
    losses.push_back("record " + std::to_string(loss.record) + ": " +
                     loss.text);
  }
  for (const std::string& loss : FileLosses(integrity)) {
    losses.push_back(loss);
  }
  return losses;
}

// The separator depends on the text so far, which works because each entry of the list has words
// in it. Two losses read as "record 3: ...; record 4: ...", and none give an empty line.
std::string LossLine(const FileReader& file, const Integrity& integrity) {
  std::string text;
  for (const std::string& loss : LossList(file, integrity)) {
    text += (text.empty() ? "" : "; ") + loss;
  }
  return text;
}

}  // namespace reader
}  // namespace corvalt
