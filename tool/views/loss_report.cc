// The losses of the integrity report in one line, after the broken chain.
#include "tool/views/loss_report.h"

#include "reader/integrity_text.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {

std::string LossText(const PqdifFile& file,
                     const reader::Integrity& integrity) {
  std::string text = integrity.ChainComplete() ? "" : file.Warning();
  const std::string losses = reader::LossLine(file.Reader(), integrity);
  if (!text.empty() && !losses.empty()) text += "; ";
  return text + losses;
}

int ReportLoss(const PqdifFile& file) {
  const std::string text = LossText(file, file.Reader().CheckIntegrity());
  if (text.empty()) return 0;
  PrintWarning(file.Path(), text);
  return 1;
}

}  // namespace tool
}  // namespace corvalt
