// What the reader lost of a file as far as a command read it: one warning
// line naming each record and what was lost, and the exit status that
// goes with it. info, show and export end with it, after their reads,
// because the reader learns of a damaged body only when it reads it.
#ifndef CORVALT_TOOL_LOSS_REPORT_H_
#define CORVALT_TOOL_LOSS_REPORT_H_

#include <string>
#include <vector>

#include "reader/integrity.h"

namespace corvalt {
namespace tool {

class PqdifFile;

// Each loss as the warning names it, in record order after the broken
// chain ("record 4: the body runs past the end of the file ..."); empty
// when nothing was lost.
std::vector<std::string> Losses(const PqdifFile& file,
                                const reader::Integrity& integrity);

// The losses, "; " between them; empty when nothing was lost.
std::string LossText(const PqdifFile& file, const reader::Integrity& integrity);

// Prints the losses of what was read so far as one warning line and
// returns 1, or returns 0 when nothing was lost.
int ReportLoss(const PqdifFile& file);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_LOSS_REPORT_H_
