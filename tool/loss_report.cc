// The losses of the integrity report in words, grouped by record.
#include "tool/loss_report.h"

#include <map>
#include <vector>

#include "tool/pqdif_file.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string BodyPastEnd(const PqdifFile& file, int index) {
  const reader::RecordInfo r = file.Record(index);
  const int64_t bodyAt = int64_t(r.position) + r.headerSize;
  const int64_t present = std::max<int64_t>(
      0, std::min<int64_t>(r.bodySize, file.Reader().Size() - bodyAt));
  return "the body runs past the end of the file (" + std::to_string(present) +
         " of " + std::to_string(r.bodySize) + " bytes present)";
}

}  // namespace

std::string LossText(const PqdifFile& file,
                     const reader::Integrity& integrity) {
  std::map<int, std::vector<std::string>> losses;
  for (int i : integrity.headersPastEnd) {
    losses[i].push_back("the header runs past the end of the file");
  }
  for (int i : integrity.bodiesPastEnd) {
    losses[i].push_back(BodyPastEnd(file, i));
  }
  for (int i : integrity.unreadableBodies) {
    losses[i].push_back("the body cannot be read");
  }
  for (int i : integrity.refusedBodies) {
    losses[i].push_back(
        "the body is not read (the file's bodies would take more memory than "
        "the file allows)");
  }
  for (const reader::IncompleteInflate& inflate :
       integrity.incompleteInflates) {
    losses[inflate.record].push_back("the body does not inflate to its end (" +
                                     InflateEndText(inflate.result) + "; " +
                                     std::to_string(inflate.result.output) +
                                     " bytes inflated)");
  }
  for (const reader::ParseLoss& loss : integrity.parseLosses) {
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
  std::string text = integrity.ChainComplete() ? "" : file.Warning();
  for (const auto& [record, items] : losses) {
    if (!text.empty()) text += "; ";
    text += "record " + std::to_string(record) + ": ";
    for (size_t k = 0; k < items.size(); ++k) {
      text += (k > 0 ? ", " : "") + items[k];
    }
  }
  if (integrity.refusedExpansions > 0) {
    if (!text.empty()) text += "; ";
    text += Count(integrity.refusedExpansions, "increment-coded series",
                  "increment-coded series") +
            " not expanded (the file's series would expand to more values "
            "than the file allows)";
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
