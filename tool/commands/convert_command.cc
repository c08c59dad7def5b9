// corvalt convert: a COMTRADE record becomes one waveform observation, a
// CSV timeline one observation of its rows.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "tags/tag_ids.h"
#include "tool/commands/commands.h"
#include "tool/formats/comtrade_codes.h"
#include "tool/formats/comtrade_reader.h"
#include "tool/formats/pqdif_output.h"
#include "tool/formats/timeline_reader.h"
#include "tool/path_names.h"
#include "tool/tool_error.h"
#include "writer/identifier_lookup.h"
#include "writer/new_observation.h"
#include "writer/tree.h"

namespace corvalt {
namespace tool {
namespace {

using writer::NewChannel;
using writer::NewObservation;
using writer::NewSeries;
using writer::NewSource;

// The whole path must be longer than the suffix, so a file named just ".csv" does not match. Only
// the path's end is lowered, so callers pass the suffix in lower case: "DAY1.CSV" matches ".csv",
// but no path would match ".CSV".
bool HasSuffix(const std::string& path, const std::string& suffix) {
  if (path.size() <= suffix.size()) return false;
  std::string end = path.substr(path.size() - suffix.size());
  for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
  return end == suffix;
}

// Each channel's time base: the first channel's, which the others share
// when they have the same times.
NewSeries TimeSeries(const std::vector<double>& seconds,
                     const std::vector<double>* first) {
  NewSeries time;
  time.quantityUnits = ID_QU_SECONDS;
  time.valueType = writer::kTimeValueType;
  // The caller passes null for channel 0, which must hold the values itself. Later channels are
  // compared value by value; the pair (0, 0) works because both callers push the time series first
  // in every channel.
  if (first != nullptr && *first == seconds) {
    time.sharedFrom = std::make_pair(0u, 0u);
  } else {
    time.values = seconds;
  }
  return time;
}

int32_t QuantityMeasured(const std::string& circuit, int32_t units) {
  if (auto named = writer::IntIdentifierNamed(tagQuantityMeasuredID, "ID_QM_",
                                              circuit)) {
    return *named;
  }
  if (units == ID_QU_VOLTS) return ID_QM_VOLTAGE;
  if (units == ID_QU_AMPS) return ID_QM_CURRENT;
  return ID_QM_NONE;
}

NewSeries AnalogSeries(const ComtradeChannel& c, const UnitsOfCode& units) {
  NewSeries s;
  s.quantityUnits = units.units;
  // The factor goes into both coefficients because a * x + b is in the channel's own unit. With a
  // = 0.01, b = 0.5 in kV and a factor of 1000, they become 10 and 500, and sample 100 reads 1500
  // V.
  const double a = c.a * units.factor;
  const double b = c.b * units.factor;
  // Integers can hold neither a fraction nor a gap, so one missing or fractional sample puts the
  // whole channel into the double branch, where a NaN sample stays NaN through a * x + b.
  if (c.whole && !c.missing) {
    // The reader computes scale * sample + offset, as COMTRADE does.
    s.scaled = true;
    s.scale = a;
    s.offset = b;
    s.samples.reserve(c.samples.size());
    for (double x : c.samples) s.samples.push_back(int32_t(x));
  } else {
    s.values.reserve(c.samples.size());
    for (double x : c.samples) s.values.push_back(a * x + b);
  }
  return s;
}

void ConvertComtrade(const ConvertOptions& options, const std::string& cfg,
                     const std::string& dat) {
  const ComtradeInput in = ReadComtrade(cfg, dat, options.epoch);
  // Digital channels are not converted, so a record that has nothing else would give an
  // observation without channels.
  if (in.analogs.empty()) {
    ToolError e("the record has no analog channel to convert");
    e.SetFileIfUnset(cfg);
    throw e;
  }
  NewObservation obs;
  obs.name = FileStem(cfg);
  obs.start = in.firstSample;
  obs.created = in.firstSample;
  // The record tells when it triggered, not how.
  obs.triggered = in.trigger;
  obs.triggerMethod = ID_TRIGGER_METH_NONE;
  for (const ComtradeChannel& c : in.analogs) {
    NewChannel channel;
    channel.name = c.id;
    channel.phase = PhaseOfCode(c.phase);
    const UnitsOfCode units = UnitsOf(c.units);
    channel.quantityMeasured = QuantityMeasured(c.circuit, units.units);
    if (in.lineFrequency > 0) channel.frequency = in.lineFrequency;
    // Time goes in before the values: series 0 of channel 0 is what the other channels share.
    // obs.channels is still empty on the first pass only, so the first channel gets null here.
    channel.series.push_back(
        TimeSeries(in.seconds, obs.channels.empty() ? nullptr : &in.seconds));
    channel.series.push_back(AnalogSeries(c, units));
    obs.channels.push_back(std::move(channel));
  }
  NewSource source;
  source.name = in.station;
  source.equipment =
      writer::GuidIdentifierNamed(tagEquipmentID, "ID_EQUIP_", in.device);
  // Opened after the record has been read and every channel built, so a record that does not read
  // fails before the output is touched.
  PqdifOutput out(options.output, options.compression);
  out.Add(writer::DataSourceTree(source, obs.channels),
          writer::ObservationTree(obs));
  out.Commit();
}

NewSeries TrendSeries(const TimelineSeries& t) {
  NewSeries s;
  s.quantityUnits = t.units;
  // A value type that names no identifier falls back to ID_SERIES_VALUE_TYPE_VAL; its text
  // survives in valueTypeName.
  s.valueType = writer::GuidIdentifierNamed(
                    tagValueTypeID, "ID_SERIES_VALUE_TYPE_", t.valueType)
                    .value_or(ID_SERIES_VALUE_TYPE_VAL);
  // The name the header gave, so the series is labelled as it was.
  s.valueTypeName = t.valueType;
  s.values = t.values;
  return s;
}

void ConvertTimeline(const ConvertOptions& options) {
  std::ifstream in(options.input, std::ios::binary);
  if (!in) {
    ToolError e(std::string("cannot open: ") + std::strerror(errno));
    e.SetFileIfUnset(options.input);
    throw e;
  }
  const TimelineObservation t = ReadTimeline(in, options.input, options.epoch);
  PqdifOutput out(options.output, options.compression);
  NewObservation obs;
  obs.name = "timeline " + FileName(options.input);
  obs.start = t.start;
  obs.created = t.start;
  for (const TimelineChannel& c : t.channels) {
    NewChannel channel;
    channel.name = c.name;
    channel.quantityType = writer::kValueLogQuantityType;
    // Unlike a COMTRADE record, each channel here brings its own times, so a channel sampled at
    // other moments than the first stores its own time series.
    channel.series.push_back(TimeSeries(
        c.seconds,
        obs.channels.empty() ? nullptr : &t.channels.front().seconds));
    for (const TimelineSeries& s : c.series) {
      channel.series.push_back(TrendSeries(s));
    }
    // The last series' units stand for the channel. back() is valid even when the channel has no
    // value series: it is then the time series, whose seconds give ID_QM_NONE.
    channel.quantityMeasured =
        QuantityMeasured(std::string(), channel.series.back().quantityUnits);
    obs.channels.push_back(std::move(channel));
  }
  out.Add(writer::DataSourceTree(NewSource{}, obs.channels),
          writer::ObservationTree(obs));
  out.Commit();
}

}  // namespace

// The order of the tests matters. A COMTRADE name is taken first, then a name whose .cfg exists
// beside it, then a .csv, so "x.csv" is read as COMTRADE if "x.csv.cfg" exists. Nothing is
// printed, and failures leave by exception.
int RunConvert(const ConvertOptions& options, std::ostream&) {
  std::string cfg, dat;
  if (ComtradePaths(options.input, &cfg, &dat)) {
    ConvertComtrade(options, cfg, dat);
  } else if (PathExists(options.input + ".cfg") ||
             PathExists(options.input + ".CFG")) {
    // When both spellings exist, the lower-case .cfg is taken.
    ComtradePaths(
        options.input + (PathExists(options.input + ".cfg") ? ".cfg" : ".CFG"),
        &cfg, &dat);
    ConvertComtrade(options, cfg, dat);
  } else if (HasSuffix(options.input, ".csv")) {
    ConvertTimeline(options);
  } else {
    throw UsageError(
        "convert reads a COMTRADE record (NAME.cfg with NAME.dat) or a CSV "
        "timeline (.csv) as `corvalt export --timeline` writes it");
  }
  return 0;
}

}  // namespace tool
}  // namespace corvalt
