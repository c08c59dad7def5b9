// The PQDIF file that convert and rewrite write: the writer's file with
// the command's compression, its failures as ToolErrors.
#ifndef CORVALT_TOOL_PQDIF_OUTPUT_H_
#define CORVALT_TOOL_PQDIF_OUTPUT_H_

#include <memory>
#include <string>

#include "writer/file_writer.h"
#include "writer/observation_sequence.h"

namespace corvalt {

class CPQDIF_E_Collection;

namespace tool {

class PqdifOutput {
 public:
  // Throws UsageError for a compression other than "zlib" and "none", and
  // ToolError when the file cannot be made. The container's children are
  // kept when it is given.
  PqdifOutput(const std::string& path, const std::string& compression,
              const CPQDIF_E_Collection* container = nullptr);

  // The observations go through here; a refused record throws ToolError.
  void Add(const CPQDIF_E_Collection* dataSource,
           const CPQDIF_E_Collection* settings,
           const CPQDIF_E_Collection& observation);
  void Add(std::unique_ptr<CPQDIF_E_Collection> dataSource,
           std::unique_ptr<CPQDIF_E_Collection> observation);
  // Renames the finished file onto the path; throws ToolError when that
  // fails. Without it nothing is left behind.
  void Commit();

 private:
  [[noreturn]] void Fail();

  std::unique_ptr<writer::FileWriter> file_;
  std::unique_ptr<writer::ObservationSequence> sequence_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_PQDIF_OUTPUT_H_
