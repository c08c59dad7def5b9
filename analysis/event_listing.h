// The disturbances of an archive, one row each, as an engineer lists
// them: what the file's characteristics say (magnitude, duration,
// category) and what the waveforms show, with the residual voltage as a
// percentage of its reference and the verdicts of the ITIC and SEMI F47
// curves. The tool and the Python package both list events through this.
#ifndef CORVALT_ANALYSIS_EVENT_LISTING_H_
#define CORVALT_ANALYSIS_EVENT_LISTING_H_

#include <optional>
#include <string>
#include <vector>

#include "analysis/voltage_channels.h"
#include "base/timestamp.h"
#include "reader/file_reader.h"
#include "tags/guid.h"

namespace corvalt {
namespace analysis {

enum class EventSource { kStored, kComputed };

struct EventOptions {
  // The nominal voltage to take where the file stores no base or nominal
  // quantity.
  std::optional<double> nominal;
  // False: only what the characteristics store, no waveform decoded (for
  // listings that must not cost the values).
  bool waveforms = true;
};

struct EventRow {
  std::string file;
  int observation = 0;  // the observation number, as `corvalt info` counts
  // The trigger time, else the start; a computed event adds the seconds
  // from there to its first threshold crossing.
  TIMESTAMPPQDIF time;
  double offset = 0.0;
  std::optional<GUID> category;
  std::vector<std::string> channels;  // names
  std::vector<std::string> phases;    // short names ("AN")
  std::optional<std::string> worstPhase;
  // The lowest residual of a dip or interruption, the highest voltage of a
  // swell, in percent of the reference.
  std::optional<double> residualPercent;
  std::optional<double> reference;
  ReferenceSource referenceSource = ReferenceSource::kNone;
  std::optional<double> magnitude;  // in `units`
  int units = 0;                    // ID_QU_VOLTS unless stored otherwise
  std::optional<double> durationS;
  EventSource source = EventSource::kStored;
  // What the waveform shows, beside stored values.
  std::optional<double> computedResidualPercent;
  std::optional<double> computedDurationS;
  std::optional<bool> itic;     // inside the ITIC curve
  std::optional<bool> semiF47;  // passes SEMI F47 (dips only)

  // Fractional days of the row's time, for ordering.
  double Days() const;
};

// The rows of one observation: one for an observation whose
// characteristics describe its disturbance, else one per disturbance its
// voltage waveforms show; none for an observation without either.
std::vector<EventRow> ObservationEvents(reader::ObservationReader& obs,
                                        const std::string& file, int number,
                                        const EventOptions& options);

// The rows of every observation of a file, requesting and releasing each
// in turn; an observation whose body cannot be read gives none (the
// file's integrity report names it).
std::vector<EventRow> FileEvents(reader::FileReader& reader,
                                 const std::string& file,
                                 const EventOptions& options);

// Sorts rows by time; rows of one time keep their order.
void SortEvents(std::vector<EventRow>* rows);

// "stored", "nominal", "pre-event"; empty for none.
const char* ReferenceSourceName(ReferenceSource source);
// "stored" or "computed".
const char* EventSourceName(EventSource source);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_EVENT_LISTING_H_
