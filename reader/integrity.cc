// The integrity report, gathered from the walked headers and the notes the
// controller keeps of every body it read.
#include "reader/integrity.h"

#include <algorithm>

#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "storage/record_header.h"

namespace corvalt {
namespace reader {

// Gathers what was lost of a file into one report and decides whether the file counts as complete.
// IntegrityOf first compares the stated sizes in the listed headers with the file's length, then
// copies the budget's stops, then sorts the notes on body loads into lists. It requests no bodies
// itself, so the result covers only loads made before the call. A new kind of loss has to be added
// both there and to Complete.
bool Integrity::Complete() const {
  return ChainComplete() && headersPastEnd.empty() && bodiesPastEnd.empty() &&
         impossibleSizes.empty() && signatureAfterChain < 0 &&
         checksumMismatches.empty() && incompleteInflates.empty() &&
         parseLosses.empty() && refusedBodies.empty() &&
         unreadableBodies.empty() && refusedExpansions == 0 &&
         refusedValues == 0 && !decodedCapReached;
}

Integrity IntegrityOf(CPQDIF_PC_FlatFile& walked, int walkCode) {
  Integrity integrity;
  integrity.walkCode = walkCode;
  const int count = walked.GetRecordCount();
  // A walk that failed before listing anything gives 0, which still reads as broken because only
  // negative values mean a whole chain.
  if (walkCode != kWalkOk) integrity.brokenAt = count;
  const int64_t length = walked.MediumLength();
  for (int i = 0; i < count; ++i) {
    const RecordHeader& header = walked.GetRecord(i)->Header();
    int32_t position = 0;
    walked.GetRecord(i)->GetPosition(position);
    // 64-bit sums: stated sizes come from the file and may be anything.
    const int64_t headerEnd =
        int64_t(position) +
        std::max<int64_t>(header.headerSize, kRecordHeaderSize);
    const int64_t bodyAt = int64_t(position) + header.headerSize;
    if (header.bodySize < 0 || header.headerSize < kRecordHeaderSize) {
      integrity.impossibleSizes.push_back(i);
    }
    // A record whose header runs past the end is not listed for its body too. For the body, with a
    // length of 1000 and bodyAt 900, a size of 100 fits and 101 is reported.
    if (headerEnd > length) {
      integrity.headersPastEnd.push_back(i);
    } else if (header.bodySize > 0 && bodyAt >= 0 &&
               int64_t(header.bodySize) > length - bodyAt) {
      integrity.bodiesPastEnd.push_back(i);
    }
  }
  integrity.signatureAfterChain = walked.SignatureAfterChain();
  integrity.refusedExpansions = walked.Budget().Stops().expansionsRefused;
  integrity.refusedValues = walked.Budget().Stops().valuesRefused;
  integrity.decodedCapReached = walked.Budget().Stops().capReached;
  // One load can land in several lists. Entries keep the order of the notes, not of the records:
  // refused requests for 4 and then 3 are reported as 4, 3.
  for (const BodyLoad& load : walked.LossyBodyLoads()) {
    if (load.refused) {
      integrity.refusedBodies.push_back(load.record);
    } else if (!load.read) {
      integrity.unreadableBodies.push_back(load.record);
    }
    if (load.inflate.has_value() && !load.inflate->Complete()) {
      integrity.incompleteInflates.push_back({load.record, *load.inflate});
    }
    if (load.droppedVectors > 0 || load.stoppedBlocks > 0) {
      integrity.parseLosses.push_back(
          {load.record, load.droppedVectors, load.stoppedBlocks});
    }
    if (load.checksumMismatch) {
      integrity.checksumMismatches.push_back(load.record);
    }
  }
  return integrity;
}

}  // namespace reader
}  // namespace corvalt
