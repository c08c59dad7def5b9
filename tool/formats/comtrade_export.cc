// From the observation's channels to a ComtradeRecord: the waveform
// channels on one time base, station and device from the data source.
#include "tool/formats/comtrade_export.h"

#include <iostream>

#include "model/data_source.h"
#include "tags/tag_ids.h"
#include "tool/formats/comtrade_codes.h"
#include "tool/formats/comtrade_writer.h"
#include "tool/output_target.h"
#include "tool/path_names.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {
namespace {

// NAME for "NAME", "NAME.cfg" or "NAME.dat".
std::string RecordBase(const std::string& output) {
  for (const char* suffix : {".cfg", ".dat", ".CFG", ".DAT"}) {
    const std::string s = suffix;
    // The name must be longer than the suffix: "wave.cfg" gives "wave", while a bare ".cfg" is
    // kept, as its base would be empty.
    if (output.size() > s.size() &&
        output.compare(output.size() - s.size(), s.size(), s) == 0) {
      return output.substr(0, output.size() - s.size());
    }
  }
  return output;
}

}  // namespace

// The channels are filtered, loaded and checked before either output is set up, so a refused
// export throws before it reaches them. The record borrows pointers to the values held in
// waveforms, which must therefore stay unchanged until WriteComtrade returns.
void ExportComtrade(const PqdifFile& file, int number, ObservationReader* obs,
                    std::vector<ChannelData> channels,
                    const ExportOptions& options) {
  if (options.output.empty() || options.output == "-") {
    throw UsageError(
        "--format comtrade writes NAME.cfg and NAME.dat: give -o NAME");
  }
  std::vector<ChannelData> waveforms;
  for (ChannelData& data : channels) {
    if (data.channel.described && data.channel.quantityType == ID_QT_WAVEFORM) {
      // The element is moved from, so channels must not be used after this loop.
      waveforms.push_back(std::move(data));
    }
  }
  const std::string where = "observation " + std::to_string(number);
  if (waveforms.empty()) {
    throw ToolError(where +
                    " holds no waveform channel; COMTRADE records waveforms");
  }
  // Only the waveform channels are loaded, and this has to come before the time values are
  // compared below.
  for (ChannelData& data : waveforms) LoadValues(obs, file.Path(), &data);

  const SeriesView* base = TimeSeries(waveforms.front());
  if (base == nullptr) {
    throw ToolError(where + " " + waveforms.front().label +
                    ": no time series to give the sampling times");
  }
  ComtradeRecord record;
  record.seconds = &base->values;
  for (const ChannelData& data : waveforms) {
    const SeriesView* time = TimeSeries(data);
    // The times are compared by value and exactly, so channels that store equal times separately
    // pass, while the smallest difference in one sample is refused.
    if (time == nullptr || time->values != base->values) {
      throw ToolError(where + " " + data.label +
                      ": its time base differs from " +
                      waveforms.front().label +
                      "'s; COMTRADE holds one (select channels with "
                      "--channel)");
    }
    // Value series are counted first because the count decides the names: one series takes the
    // channel's label alone, two or more add their value type so that they can be told apart.
    int valueSeries = 0;
    for (const SeriesView& s : data.series) {
      if (s.decoded && &s != time) ++valueSeries;
    }
    for (const SeriesView& s : data.series) {
      if (!s.decoded || &s == time) continue;
      // A COMTRADE row holds one value of every channel at one time, so the lengths must agree.
      if (s.values.size() != base->values.size()) {
        throw ToolError(where + " " + ColumnHeader(data, s) + ": " +
                        std::to_string(s.values.size()) + " values for " +
                        std::to_string(base->values.size()) +
                        " sampling times");
      }
      ComtradeAnalog analog;
      analog.id =
          valueSeries > 1 ? data.label + " " + ValueTypeShort(s) : data.label;
      analog.phase = PhaseCode(data.channel.phase);
      analog.circuit = QuantityMeasuredShort(data.channel.quantityMeasured);
      analog.units = UnitsCode(s.units);
      analog.values = &s.values;
      if ((s.storageMethod & ID_SERIES_METHOD_SCALED) != 0) {
        analog.storedOffset = s.offset;
      }
      record.analogs.push_back(analog);
    }
  }
  if (record.analogs.empty()) {
    throw ToolError(where + ": the waveform channels hold no values");
  }
  if (waveforms.front().channel.hasFrequency) {
    record.lineFrequency = waveforms.front().channel.frequency;
  }

  const model::DataSource source = model::ReadDataSource(obs->DataSourceBody());
  // A source without a name is replaced by the file's name, so that the station field still says
  // where the record came from.
  record.station = !source.name.empty() ? source.name : FileName(file.Path());
  // The equipment is preferred to the vendor as the more specific of the two; with neither, the
  // device stays empty.
  record.device = source.hasEquipment ? IdentifierText(source.equipment)
                  : source.hasVendor  ? IdentifierText(source.vendor)
                                      : std::string();
  const ObservationView view = ReadObservation(obs);
  // The first time value goes in with the start, since a series need not begin at 0.
  record.firstSampleTime = ComtradeTime(
      FormatTimestampPlus(view.start, base->values.front(), options.epoch));
  // Without a trigger time that could be read, the first sample's time fills the field, which the
  // configuration needs in any case.
  record.triggerTime =
      view.triggerRead
          ? ComtradeTime(FormatTimestamp(view.triggered, options.epoch))
          : record.firstSampleTime;
  // ComtradeTime answers with an empty string for a time it cannot write; this is the last check
  // before the outputs.
  if (record.firstSampleTime.empty() || record.triggerTime.empty()) {
    throw ToolError(where + ": its times cannot be written as COMTRADE dates");
  }

  const std::string name = RecordBase(options.output);
  OutputTarget cfg(name + ".cfg", std::cout);
  OutputTarget dat(name + ".dat", std::cout);
  WriteComtrade(record, options.binaryData, cfg.Stream(), dat.Stream());
  // Both targets are finished after the whole record is written, so an exception in WriteComtrade
  // finishes neither.
  cfg.Finish();
  dat.Finish();
}

}  // namespace tool
}  // namespace corvalt
