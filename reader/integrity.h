// How complete a file was as the reader read it: whether the record chain
// was walked to its end (and no record signature lies past the end of the
// records it listed), and every record whose header or body lies past the
// end of the file, whose stated sizes cannot hold a body, whose compressed
// body did not inflate to its end, whose body the budget refused, whose
// body lost part in parsing, or whose stored checksum does not match.
// Bodies are read on demand, so the report grows as bodies are read.
#ifndef CORVALT_READER_INTEGRITY_H_
#define CORVALT_READER_INTEGRITY_H_

#include <cstdint>
#include <vector>

#include "storage/inflate.h"

namespace corvalt {

class CPQDIF_PC_FlatFile;

namespace reader {

// A compressed body whose zlib stream did not end properly.
struct IncompleteInflate {
  int record = 0;
  InflateResult result;
};

// A body of which the parser lost part: vectors it dropped, collection
// blocks whose entries it stopped reading part way.
struct ParseLoss {
  int record = 0;
  int droppedVectors = 0;
  int stoppedBlocks = 0;
};

struct Integrity {
  // The walk's result code (storage/flat_file_controller.h, kWalkOk when
  // the whole chain was walked).
  int walkCode = 0;
  // When the walk stopped early: the index the next record would have
  // had, which is the number of records listed; -1 when it did not.
  int brokenAt = -1;
  // Listed records whose stated header, or body, runs past the end.
  std::vector<int> headersPastEnd;
  std::vector<int> bodiesPastEnd;
  // Listed records whose stated body size is negative, or whose stated
  // header size puts the body inside the header.
  std::vector<int> impossibleSizes;
  // Where a record signature lies after the end of the chain, which a
  // link of 0 ended early; -1 when none does.
  int64_t signatureAfterChain = -1;
  // Bodies read so far whose stored checksum matches neither rule.
  std::vector<int> checksumMismatches;
  // Bodies read so far that lost data on the way.
  std::vector<IncompleteInflate> incompleteInflates;
  std::vector<ParseLoss> parseLosses;
  std::vector<int> refusedBodies;  // the file's body budget was spent
  // Increment-coded series refused past the file's allowance of expanded
  // values, and whether the host's cap on decoded bytes was reached (loads
  // past it fail, a compressed body reaching it is cut there).
  int refusedExpansions = 0;
  // Series refused past the file's allowance of decoded doubles.
  int refusedValues = 0;
  bool decodedCapReached = false;
  std::vector<int> unreadableBodies;  // the body could not be read at all

  bool ChainComplete() const { return brokenAt < 0; }
  // True when nothing of the file was lost as far as it was read.
  bool Complete() const;
};

// The report of what the controller has walked and read so far.
Integrity IntegrityOf(CPQDIF_PC_FlatFile& controller, int walkCode);

}  // namespace reader
}  // namespace corvalt

#endif  // CORVALT_READER_INTEGRITY_H_
