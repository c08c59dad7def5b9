// One event's waveform traces and panels.
#include "tool/report/report_event.h"

#include <memory>

#include "tags/tag_ids.h"
#include "tool/report/report_file.h"
#include "tool/views/observation_data.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {

std::vector<report::Trace> ReadTraces(PqdifFile& file, int number,
                                      double* frequency) {
  std::vector<report::Trace> traces;
  if (number < 0 || number >= file.ObservationCount()) return traces;
  std::unique_ptr<ObservationReader> obs = file.Reader().RequestObservation(
      file.ObservationRecords()[size_t(number)]);
  if (obs == nullptr) return traces;
  std::vector<ChannelData> channels = DescribeChannels(obs.get());
  for (ChannelData& data : channels) {
    LoadValues(obs.get(), file.Path(), &data);
    const SeriesView* time = TimeSeries(data);
    if (time == nullptr || time->units != ID_QU_SECONDS) continue;
    if (data.channel.hasFrequency && data.channel.frequency > 0) {
      *frequency = data.channel.frequency;
    }
    for (const SeriesView& s : data.series) {
      if (&s == time || IsTimeSeries(s) || !s.decoded ||
          s.values.size() != time->values.size()) {
        continue;
      }
      report::Trace trace;
      trace.label = data.label;
      trace.phase = data.channel.phase;
      trace.voltage = data.channel.quantityMeasured == ID_QM_VOLTAGE ||
                      s.units == ID_QU_VOLTS;
      trace.units = UnitsText(s.units);
      trace.seconds = time->values;
      trace.values = s.values;
      traces.push_back(std::move(trace));
      break;  // a channel's first value series is its waveform
    }
  }
  return traces;
}

report::EventSection ReadEventPanel(PqdifFile& file, int number,
                                    report::EventTiming timing,
                                    const std::string& id,
                                    const std::string& heading, int row) {
  const std::vector<report::Trace> traces =
      ReadTraces(file, number, &timing.frequency);
  report::EventSection section =
      report::BuildEventSection(id, heading, timing, traces, {});
  section.row = row;
  return section;
}

}  // namespace tool
}  // namespace corvalt
