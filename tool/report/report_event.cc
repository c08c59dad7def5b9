// One event's waveform traces, envelopes and panels.
#include "tool/report/report_event.h"

#include <memory>

#include "analysis/voltage_channels.h"
#include "tags/tag_ids.h"
#include "tool/report/report_file.h"
#include "tool/views/observation_data.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {
namespace {

// Turns one observation into an event section for the report page. ReadEventPanel requests the
// observation by number, asks TimingOf for the marks, ReadTraces for the sampled waveforms and
// Envelopes for the half-cycle RMS, and hands them together to BuildEventSection. ReadTraces also
// fills the timing's frequency, so it has to run before the section is built. Marks are seconds
// from the observation's start, with whole days and seconds of day subtracted separately: 86399 s
// on one day to 1 s on the next gives 86400 + (1 - 86399) = 2 s.
double SecondsBetween(const TIMESTAMPPQDIF& from, const TIMESTAMPPQDIF& to) {
  return (double(to.day) - double(from.day)) * 86400.0 + (to.sec - from.sec);
}

// Each voltage channel's Urms(1/2), as the events were found in it.
std::vector<report::Trace> Envelopes(ObservationReader* obs,
                                     const std::optional<double>& nominal) {
  std::vector<report::Trace> envelopes;
  for (const analysis::VoltageChannel& v :
       analysis::ReadVoltageChannels(*obs, nominal)) {
    report::Trace trace;
    trace.label = v.name;
    trace.phase = v.phase;
    trace.units = "V";
    for (const analysis::RmsPoint& p : v.rms) {
      trace.seconds.push_back(p.time);
      trace.values.push_back(p.rms);
    }
    envelopes.push_back(std::move(trace));
  }
  return envelopes;
}

}  // namespace

std::vector<report::Trace> ReadTraces(ObservationReader* obs,
                                      const std::string& file,
                                      double* frequency) {
  std::vector<report::Trace> traces;
  std::vector<ChannelData> channels = DescribeChannels(obs);
  for (ChannelData& data : channels) {
    LoadValues(obs, file, &data);
    const SeriesView* time = TimeSeries(data);
    // The marks are in seconds from the start, so a channel timed in another unit, timestamps for
    // example, could not share their axis.
    if (time == nullptr || time->units != ID_QU_SECONDS) continue;
    // The last channel with a positive frequency wins. This comes before the search for values, so
    // a channel that yields no trace can still supply it.
    if (data.channel.hasFrequency && data.channel.frequency > 0) {
      *frequency = data.channel.frequency;
    }
    for (const SeriesView& s : data.series) {
      // seconds[i] and values[i] are read as a pair, hence a series whose length differs from the
      // time base is passed over and the next one tried.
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
      trace.seconds = time->values.ToVector();
      trace.values = s.values.ToVector();
      traces.push_back(std::move(trace));
      break;  // a channel's first value series is its waveform
    }
  }
  return traces;
}

report::EventTiming TimingOf(ObservationReader* obs,
                             const analysis::EventRow* row) {
  report::EventTiming timing;
  const ObservationView view = ReadObservation(obs);
  timing.hasTrigger = view.triggerRead;
  if (view.triggerRead)
    timing.trigger = SecondsBetween(view.start, view.triggered);
  if (row == nullptr) return timing;
  // The computed duration takes precedence; the stored one is the fallback, and with neither the
  // event has a start but no span.
  const std::optional<double> duration =
      row->computedDurationS ? row->computedDurationS : row->durationS;
  // A row time 2 s after the start with offset 0.5 and duration 0.12 gives start 2.5 and end 2.62.
  timing.start = SecondsBetween(view.start, row->time) + row->offset;
  if (duration) {
    timing.hasSpan = true;
    timing.end = timing.start + *duration;
    timing.hasDuration = true;
    timing.duration = *duration;
  }
  if (row->residualPercent) {
    timing.hasResidual = true;
    timing.residualPercent = *row->residualPercent;
  }
  if (row->reference) {
    timing.hasReference = true;
    timing.reference = *row->reference;
  }
  return timing;
}

report::EventSection ReadEventPanel(PqdifFile& file, int number,
                                    const analysis::EventRow* event, int row,
                                    const std::string& id,
                                    const std::string& heading,
                                    const std::optional<double>& nominal) {
  report::EventSection section;
  std::unique_ptr<ObservationReader> obs;
  // The range check precedes the cast, since a negative number would become a huge index. Out of
  // range leaves obs null and ends in the same note as a failed request.
  if (number >= 0 && number < file.ObservationCount()) {
    obs = file.Reader().RequestObservation(
        file.ObservationRecords()[size_t(number)]);
  }
  if (obs == nullptr) {
    section.id = id;
    section.heading = heading;
    section.notes.push_back("The observation cannot be read.");
  } else {
    report::EventTiming timing = TimingOf(obs.get(), event);
    // Kept as a separate statement: as an argument of the call below, it might run after timing
    // had been read, because C++ leaves argument order open.
    const std::vector<report::Trace> traces =
        ReadTraces(obs.get(), file.Path(), &timing.frequency);
    section = report::BuildEventSection(id, heading, timing, traces,
                                        Envelopes(obs.get(), nominal));
  }
  section.row = row;
  return section;
}

}  // namespace tool
}  // namespace corvalt
