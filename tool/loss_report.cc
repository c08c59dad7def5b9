// The losses of the integrity report in one line, after the broken chain.
#include "tool/loss_report.h"

#include "reader/integrity_text.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {

// Parts are joined by "; ", as in "record 3: ...; record 5: ...", with losses of the file as a
// whole last. An empty result means that nothing was lost, and ReportLoss relies on that.
std::string LossText(const PqdifFile& file,
                     const reader::Integrity& integrity) {
  std::string text = integrity.ChainComplete() ? "" : file.Warning();
  for (const reader::RecordLoss& loss :
       reader::RecordLosses(file.Reader(), integrity)) {
    if (!text.empty()) text += "; ";
    text += "record " + std::to_string(loss.record) + ": " + loss.text;
  }
  for (const std::string& loss : reader::FileLosses(integrity)) {
    if (!text.empty()) text += "; ";
    text += loss;
  }
  return text;
}

// Returns 1 when a warning was printed and 0 when there was nothing to report.
int ReportLoss(const PqdifFile& file) {
  const std::string text = LossText(file, file.Reader().CheckIntegrity());
  if (text.empty()) return 0;
  PrintWarning(file.Path(), text);
  return 1;
}

}  // namespace tool
}  // namespace corvalt
