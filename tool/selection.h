// Which channels and series `show` and `export` work on: channels by
// index, name or glob of names, phase and quantity; series by value type
// and characteristic. Each criterion takes several values, of which any
// may match; a channel stays when it matches every channel criterion and,
// under series criteria, keeps at least one series besides its time base,
// which always stays with it.
#ifndef CORVALT_TOOL_SELECTION_H_
#define CORVALT_TOOL_SELECTION_H_

#include <string>
#include <vector>

#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

struct Selection {
  // Each an index ("3"), a name ("Va RMS", matched also against the label
  // "Va HD h2") or a glob of names ("Va*"); any of them may match.
  std::vector<std::string> channels;
  std::vector<std::string> phases;      // "AN" or "ID_PHASE_AN"
  std::vector<std::string> quantities;  // measured or type: "voltage"
  std::vector<std::string> valueTypes;  // "AVG", "ID_SERIES_VALUE_TYPE_AVG"
  std::vector<std::string> characteristics;  // "RMS", "ID_QC_RMS"

  bool Empty() const;
  // The criteria as given on the command line, for messages.
  std::string Describe() const;
};

// The channels (and within them the series) that the selection keeps, in
// their order. An index beyond the channels throws ToolError.
std::vector<ChannelData> Select(const Selection& selection,
                                std::vector<ChannelData> channels);

// What the channels offer, for the message when nothing matched: their
// labels, phases, quantities, value types and characteristics, one line.
class SelectionOffer {
 public:
  void Add(const std::vector<ChannelData>& channels);
  std::string Describe() const;

 private:
  std::vector<std::string> labels_, phases_, quantities_, valueTypes_,
      characteristics_;
};

// "no channel matches --channel "Vx"; the observation has channels: ..."
std::string NoMatchMessage(const Selection& selection,
                           const SelectionOffer& offer,
                           const std::string& where);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_SELECTION_H_
