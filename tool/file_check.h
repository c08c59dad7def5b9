// The whole-file check behind `corvalt check`: the record chain read
// byte by byte from the file (continuing past damaged records where the
// chain allows), each body's checksum, inflation and structure, and then,
// through the library, every observation's channels and series.
#ifndef CORVALT_TOOL_FILE_CHECK_H_
#define CORVALT_TOOL_FILE_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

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

struct CheckReport {
  int64_t fileSize = 0;
  std::vector<RecordReport> records;
  int observations = 0;
  std::vector<Problem> problems;
};

// Checks the file at path. Throws ToolError when it cannot be opened.
CheckReport CheckFile(const std::string& path);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_FILE_CHECK_H_
