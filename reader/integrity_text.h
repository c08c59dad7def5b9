// The integrity report in words, shared by every front end that tells a
// user what was lost: why the walk stopped, each record's losses, and the
// losses of the file as a whole.
#ifndef CORVALT_READER_INTEGRITY_TEXT_H_
#define CORVALT_READER_INTEGRITY_TEXT_H_

#include <string>
#include <vector>

#include "reader/integrity.h"

namespace corvalt {
namespace reader {

class FileReader;

// Why the walk of the file stopped before the chain's end ("record chain
// broken at record 3: ..."); empty when the whole chain was walked.
std::string WalkFailureText(const FileReader& file);

// What one record lost, its losses ", " between them.
struct RecordLoss {
  int record = 0;
  std::string text;
};

// The losses of the report by record, in record order; empty when no
// record lost anything (the broken chain is WalkFailureText's).
std::vector<RecordLoss> RecordLosses(const FileReader& file,
                                     const Integrity& integrity);

// The losses of the file as a whole that no one record holds (series that
// the file's allowance refused to expand, the host's cap reached), to
// follow the records' losses.
std::vector<std::string> FileLosses(const Integrity& integrity);

// The records' losses ("record 4: the body cannot be read") and then the
// file's, one text each; empty when nothing was lost beyond a broken chain.
std::vector<std::string> LossList(const FileReader& file,
                                  const Integrity& integrity);

// The same in one line with "; " between them.
std::string LossLine(const FileReader& file, const Integrity& integrity);

}  // namespace reader
}  // namespace corvalt

#endif  // CORVALT_READER_INTEGRITY_TEXT_H_
