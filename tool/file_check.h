// The whole-file check behind `corvalt check`: the record chain read
// byte by byte from the file (continuing past damaged records where the
// chain allows), each body's checksum, inflation and structure, and then,
// through the library, every observation's channels and series.
#ifndef CORVALT_TOOL_FILE_CHECK_H_
#define CORVALT_TOOL_FILE_CHECK_H_

#include <cstdint>
#include <string>

#include "storage/record_checksum.h"
#include "tags/guid.h"

namespace corvalt {
namespace tool {

// "Adler-32 of the stored bytes" and the like.
const char* ChecksumVerdictText(ChecksumVerdict verdict);
// "adler32-stored" and the like, for JSON.
const char* ChecksumVerdictKey(ChecksumVerdict verdict);

struct RecordReport {
  int index = 0;
  int64_t position = 0;
  GUID tag{};
  int32_t headerSize = 0;
  int32_t bodySize = 0;
  int32_t nextPosition = 0;
  uint32_t checksum = 0;
  bool compressed = false;
  ChecksumVerdict verdict = ChecksumVerdict::kNotChecked;
};

struct Problem {
  int record;      // index along the chain
  int64_t offset;  // byte offset in the file
  std::string message;
};

// Is told each record and each problem as the check finds them: records in
// the order of the chain, problems in the order they are found.
class CheckSink {
 public:
  virtual ~CheckSink() = default;
  virtual void Record(const RecordReport& record) = 0;
  virtual void Found(const Problem& problem) = 0;
};

struct CheckTotals {
  int64_t fileSize = 0;
  int observations = 0;
};

// Checks the file at path, telling sink what it finds, and holds no more
// than one record's body at a time. Throws ToolError when the file cannot
// be opened.
CheckTotals CheckFile(const std::string& path, CheckSink& sink);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_FILE_CHECK_H_
