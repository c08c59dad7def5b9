// The losses of the integrity report in one line, after the broken chain.
#include "tool/views/loss_report.h"

#include "reader/integrity_text.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {

// Collects what could not be read of a file and turns it into a warning and an exit status. Losses
// builds the list, LossText joins it, and ReportLoss prints it. ReportLoss asks the reader for its
// integrity when called, so it must run after the command's reads.
std::vector<std::string> Losses(const PqdifFile& file,
                                const reader::Integrity& integrity) {
  std::vector<std::string> losses;
  // Both tests are needed: a warning on a file whose chain is complete is no loss, and an empty
  // one would add a blank entry.
  if (!integrity.ChainComplete() && !file.Warning().empty()) {
    losses.push_back(file.Warning());
  }
  for (std::string& loss : reader::LossList(file.Reader(), integrity)) {
    losses.push_back(std::move(loss));
  }
  return losses;
}

std::string LossText(const PqdifFile& file,
                     const reader::Integrity& integrity) {
  std::string text;
  for (const std::string& loss : Losses(file, integrity)) {
    if (!text.empty()) text += "; ";
    text += loss;
  }
  return text;
}

int ReportLoss(const PqdifFile& file) {
  const std::string text = LossText(file, file.Reader().CheckIntegrity());
  if (text.empty()) return 0;
  PrintWarning(file.Path(), text);
  return 1;
}

}  // namespace tool
}  // namespace corvalt
