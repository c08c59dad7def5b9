// One file of a report: meter, period, integrity, trends and waveforms.
#include "tool/report/report_file.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "model/data_source.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tool/views/loss_report.h"
#include "tool/views/observation_data.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {
namespace {

// Reads an opened file into its report section, its waveform list and the shared trend plots.
// ReadReportFile takes the meter first, then visits the observations in order: IsWaveform decides
// whether one is only noted for a later panel or goes to ReadTrends, which loads its values and
// adds a trace per channel. Both kinds widen one Period, which is formatted after the loop.
// Observations that cannot be requested, or whose info cannot be read, are skipped.
std::string Readable(std::string text) {
  for (char& c : text) {
    if (c == '_') c = ' ';
    c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

void SetMeter(const PqdifFile& file, report::FileSection* section) {
  for (int i = 0; i < file.RecordCount(); ++i) {
    if (file.Record(i).tag != tagRecDataSource) continue;
    const model::DataSource source = model::ReadDataSource(file.RecordBody(i));
    // The search goes on past a data source that could not be read and stops at the first one
    // present; later ones are ignored. If there is none, the meter fields stay empty.
    if (!source.present) continue;
    section->meter = source.name;
    if (source.hasVendor) section->vendor = IdentifierText(source.vendor);
    if (source.hasEquipment) {
      section->equipment = IdentifierText(source.equipment);
    }
    return;
  }
}

// The series of a trend channel by value type: min, avg, max.
struct TrendSeries {
  const SeriesView* min = nullptr;
  const SeriesView* avg = nullptr;
  const SeriesView* max = nullptr;
  bool Any() const { return min || avg || max; }
};

TrendSeries FindTrendSeries(const ChannelData& channel) {
  TrendSeries found;
  for (const SeriesView& s : channel.series) {
    if (!s.described || IsTimeSeries(s)) continue;
    const std::string type = ValueTypeShort(s);
    if (strcasecmp(type.c_str(), "min") == 0 && !found.min) found.min = &s;
    if (strcasecmp(type.c_str(), "avg") == 0 && !found.avg) found.avg = &s;
    if (strcasecmp(type.c_str(), "max") == 0 && !found.max) found.max = &s;
  }
  return found;
}

// Seconds since 1970 of every value of the channel's time series.
std::vector<double> AbsoluteTimes(const SeriesView& time,
                                  const ObservationView& view, Epoch epoch) {
  std::vector<double> out;
  out.reserve(time.values.size());
  // Timestamps are days and are converted one by one. Otherwise values count as seconds from the
  // start: with a start 3600 s into the day, a value of 10 becomes that day's midnight plus 3610
  // s.
  if (time.units == ID_QU_TIMESTAMP) {
    for (double days : time.values) out.push_back(UnixSeconds(days, epoch));
    return out;
  }
  const double start =
      UnixSeconds(double(view.start.day), epoch) + view.start.sec;
  for (double s : time.values) out.push_back(start + s);
  return out;
}

// A missing or undecoded series gives an empty vector, so a channel that stores only an average
// still makes a trace.
std::vector<double> ValuesOf(const SeriesView* s) {
  return s != nullptr && s->decoded ? s->values.ToVector()
                                    : std::vector<double>();
}

// The quantity a trend channel is plotted under: what it measures and how
// ("voltage RMS"), its units apart.
std::string TrendQuantity(const ChannelData& data, const TrendSeries& series) {
  // At least one of the three must be set, or the pointer is null when it is used below;
  // ReadTrends checks Any() beforehand. Its units are chosen in the same order, so quantity and
  // units come from the same series.
  const SeriesView* any =
      series.avg ? series.avg : (series.max ? series.max : series.min);
  std::string quantity =
      data.channel.described && data.channel.quantityMeasured != 0
          ? QuantityMeasuredShort(data.channel.quantityMeasured)
          : std::string("value");
  const std::string characteristic = CharacteristicShort(any->characteristic);
  // Instantaneous is the plain case and is not spelled out; others are appended in capitals, with
  // underscores turned into blanks.
  if (!characteristic.empty() && characteristic != "instantaneous") {
    quantity += " " + Readable(characteristic);
  }
  return quantity;
}

// Channels that share their name within the observation differ by group:
// a spectrum (harmonics), which a band plot per channel cannot show.
std::map<std::string, int> NameCounts(const std::vector<ChannelData>& all) {
  std::map<std::string, int> counts;
  for (const ChannelData& data : all) ++counts[ChannelName(data.channel)];
  return counts;
}

// A waveform holds sampled values: no channel of it has min, avg or max
// series (a trend's channels read as waveforms when they store no
// quantity type, so the value types decide).
bool IsWaveform(const std::vector<ChannelData>& channels) {
  bool waveform = false;
  for (const ChannelData& data : channels) {
    // One channel with a min, avg or max series makes the whole observation a trend, even if other
    // channels are marked as waveforms.
    if (FindTrendSeries(data).Any()) return false;
    const ChannelView& c = data.channel;
    waveform = waveform || (c.described && c.quantityType == ID_QT_WAVEFORM);
  }
  return waveform;
}

// The span of the days added so far. `any` is set last because both ends test it: the first day
// becomes both ends, and adding 5, 3 and 7 gives 3 to 7.
struct Period {
  bool any = false;
  double from = 0.0;  // fractional days
  double to = 0.0;
  void Add(double days) {
    from = any ? std::min(from, days) : days;
    to = any ? std::max(to, days) : days;
    any = true;
  }
};

void ReadTrends(const std::string& path, ObservationReader* obs,
                const ObservationView& view, Epoch epoch,
                report::TrendPlots* trends, std::vector<std::string>* notes,
                Period* period) {
  std::vector<ChannelData> channels = DescribeChannels(obs);
  const std::map<std::string, int> counts = NameCounts(channels);
  std::map<std::string, bool> noted;
  for (ChannelData& data : channels) {
    const std::string name = ChannelName(data.channel);
    const TrendSeries found = FindTrendSeries(data);
    if (!found.Any()) continue;
    // Tested before LoadValues, so the values of a spectrum are not decoded just to be dropped.
    // The map `noted` keeps it to one note per name, however many channels share it.
    if (counts.at(name) > 1) {
      if (!noted[name]) {
        notes->push_back(name + " (" + std::to_string(counts.at(name)) +
                         " channels by group, a spectrum) in " + path +
                         " is not plotted; corvalt export gives its values.");
        noted[name] = true;
      }
      continue;
    }
    LoadValues(obs, path, &data);
    const SeriesView* time = TimeSeries(data);
    if (time == nullptr) continue;
    // Looked up again so that the pointers used from here on are taken after the load.
    const TrendSeries series = FindTrendSeries(data);
    report::TrendTrace trace;
    trace.quantity = TrendQuantity(data, series);
    trace.units = UnitsText(series.avg   ? series.avg->units
                            : series.max ? series.max->units
                                         : series.min->units);
    trace.channel = name;
    trace.phase = data.channel.phase;
    trace.times = AbsoluteTimes(*time, view, epoch);
    trace.min = ValuesOf(series.min);
    trace.avg = ValuesOf(series.avg);
    trace.max = ValuesOf(series.max);
    if (!trace.times.empty()) {
      // The last time marks the end of the observation, which assumes times in ascending order. It
      // is turned back into days: a start of 100.25 and a last value 43200 s later give 100.75.
      const double start = UnixSeconds(view.startDays, epoch);
      period->Add(view.startDays + (trace.times.back() - start) / 86400.0);
    }
    trends->Add(trace);
  }
}

}  // namespace

std::string UnitsText(int units) {
  const std::string symbol = UnitsSymbol(units);
  return symbol.empty() ? UnitsShort(units) : symbol;
}

// The cause should not be empty: a non-empty failure is what makes Damaged() report this section.
report::FileSection FailedFileSection(const std::string& path,
                                      const std::string& cause) {
  report::FileSection section;
  section.path = path;
  section.failure = cause;
  return section;
}

ReportFile ReadReportFile(PqdifFile& file, Epoch epoch,
                          report::TrendPlots* trends,
                          std::vector<std::string>* notes) {
  ReportFile result;
  report::FileSection& section = result.section;
  section.path = file.Path();
  section.observations = file.ObservationCount();
  SetMeter(file, &section);
  Period period;
  for (int n = 0; n < file.ObservationCount(); ++n) {
    // Owned by the loop body, so each observation is released before the next is requested.
    std::unique_ptr<ObservationReader> obs =
        file.Reader().RequestObservation(file.ObservationRecords()[size_t(n)]);
    if (obs == nullptr) continue;  // the integrity report names the loss
    const ObservationView view = ReadObservation(obs.get());
    if (!view.infoRead) continue;
    // Added before the kinds part, so a waveform counts towards the period with its start; a trend
    // adds its last time as well.
    period.Add(view.startDays);
    // Descriptions are enough to tell the kinds apart; a waveform's values are not loaded in this
    // pass.
    const std::vector<ChannelData> channels = DescribeChannels(obs.get());
    if (IsWaveform(channels)) {
      WaveformObservation waveform;
      waveform.number = n;
      waveform.name = view.name;
      waveform.start = FormatTimestamp(view.start, epoch);
      waveform.hasTrigger = view.triggerRead;
      if (view.triggerRead) {
        waveform.triggered = FormatTimestamp(view.triggered, epoch);
        // The same day and second arithmetic as for the panel's marks, so a trigger just after
        // midnight still comes out a few seconds from the start.
        waveform.triggerSeconds =
            (double(view.triggered.day) - double(view.start.day)) * 86400.0 +
            (view.triggered.sec - view.start.sec);
      }
      result.waveforms.push_back(waveform);
      continue;
    }
    ReadTrends(file.Path(), obs.get(), view, epoch, trends, notes, &period);
  }
  // With no readable observation, both ends stay empty instead of showing day zero.
  if (period.any) {
    section.from = FormatFractionalDays(period.from, epoch);
    section.to = FormatFractionalDays(period.to, epoch);
  }
  section.losses = Losses(file, file.Reader().CheckIntegrity());
  return result;
}

}  // namespace tool
}  // namespace corvalt
