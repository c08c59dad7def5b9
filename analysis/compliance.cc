// A series counts when its channel and series definitions say what it
// measures: quantity measured, characteristic, units; of a trend's
// minimum, average and maximum only the average is a ten-minute mean.
#include "analysis/compliance.h"

#include <algorithm>
#include <cmath>

#include "analysis/ten_minute_values.h"
#include "model/event.h"
#include "model/observation_view.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace analysis {
namespace {

// Long-term flicker is a two-hour value by definition.
constexpr double kPltInterval = 7200.0;

// PhaseShort gives these three the names "AN", "BN" and "CN", the strings CheckCompliance later
// compares to find the supply voltage.
bool IsPhaseToNeutral(int phase) {
  return phase == ID_PHASE_AN || phase == ID_PHASE_BN || phase == ID_PHASE_CN;
}
bool IsPhaseToPhase(int phase) {
  return phase == ID_PHASE_AB || phase == ID_PHASE_BC || phase == ID_PHASE_CA;
}

// What a channel's series measures; false for anything EN 50160 does not
// limit.
bool KeyOf(const model::ChannelView& c, const model::SeriesView& s,
           SeriesKey* key) {
  // Tested only after frequency, so a frequency series counts whatever quantity its channel
  // states, while all the others need a voltage channel.
  const bool voltage = c.quantityMeasured == ID_QM_VOLTAGE;
  key->phase = c.phase == ID_PHASE_NONE ? std::string() : PhaseShort(c.phase);
  key->order = 0;
  if (s.characteristic == ID_QC_FREQUENCY && s.units == ID_QU_HERTZ) {
    key->quantity = PqQuantity::kFrequency;
    // Without a phase, frequency series from channels of different phases gather under one key.
    key->phase.clear();
    return true;
  }
  if (!voltage) return false;
  if (s.characteristic == ID_QC_RMS && s.units == ID_QU_VOLTS &&
      (IsPhaseToNeutral(c.phase) || IsPhaseToPhase(c.phase))) {
    key->quantity = PqQuantity::kVoltage;
    return true;
  }
  if (s.characteristic == ID_QC_TOTAL_THD && s.units == ID_QU_PERCENT) {
    key->quantity = PqQuantity::kThd;
    return true;
  }
  if (s.characteristic == ID_QC_S2S1 && s.units == ID_QU_PERCENT) {
    key->quantity = PqQuantity::kUnbalance;
    key->phase.clear();
    return true;
  }
  // Plt is accepted in whatever units the series states, unlike the percent quantities around it.
  if (s.characteristic == ID_QC_FLKR_PLT) {
    key->quantity = PqQuantity::kFlicker;
    return true;
  }
  // A zero limit means the order is not limited, so orders 0, 1 and 26 give no key while order 5,
  // with 6 %, does. The group is read as the order only when the channel has one.
  if ((s.characteristic == ID_QC_SPECTRA_HGROUP ||
       s.characteristic == ID_QC_HRMS) &&
      s.units == ID_QU_PERCENT && c.hasGroup &&
      HarmonicLimitPercent(c.group) > 0.0) {
    key->quantity = PqQuantity::kHarmonic;
    key->order = c.group;
    return true;
  }
  return false;
}

// The average series of the channel, else its only value series; -1 when
// it has neither.
int MeanSeries(const std::vector<model::SeriesView>& series) {
  int values = -1;
  int count = 0;
  for (const model::SeriesView& s : series) {
    // Time series are passed over so that they neither count as values nor spoil the test for a
    // single value series.
    if (!s.described || s.units == ID_QU_SECONDS ||
        s.units == ID_QU_TIMESTAMP) {
      continue;
    }
    // An average wins at once, wherever it stands. Without one, a lone value series is taken, but
    // two or more, say a minimum and a maximum, are ambiguous and give -1.
    if (s.valueType == ID_SERIES_VALUE_TYPE_AVG) return s.index;
    values = s.index;
    ++count;
  }
  return count == 1 ? values : -1;
}

// The start of each interval in fractional days.
bool IntervalTimes(reader::ObservationReader& obs, int channel,
                   const std::vector<model::SeriesView>& series,
                   const TIMESTAMPPQDIF& start, std::vector<double>* days) {
  for (const model::SeriesView& s : series) {
    if (!s.described ||
        (s.units != ID_QU_SECONDS && s.units != ID_QU_TIMESTAMP)) {
      continue;
    }
    std::vector<double> times;
    // A time series that cannot be read is no failure yet: the next one is tried, and the result
    // is false only when none is left.
    if (!model::ReadSeriesValues(&obs, channel, s.index, &times)) continue;
    const double origin = TimestampToDays(start);
    for (double& t : times) {
      // Seconds are offsets from the observation's start, so 600 s becomes the start plus 1/144
      // day. Timestamp values are taken as day counts already.
      t = s.units == ID_QU_SECONDS ? origin + t / 86400.0 : t;
    }
    *days = std::move(times);
    return true;
  }
  return false;
}

// Frequency asks for an arithmetic mean, the other quantities for a root mean square: 1 and 7 give
// 4 one way and 5 the other.
Aggregation AggregationOf(PqQuantity quantity) {
  return quantity == PqQuantity::kFrequency ? Aggregation::kMean
                                            : Aggregation::kRms;
}

}  // namespace

void ComplianceInput::Add(const SeriesKey& key,
                          const std::vector<TimedValue>& stored,
                          const std::string& file, int observation) {
  const double interval = IntervalSeconds(stored);
  std::vector<TimedValue> tenMinute;
  // Flicker at intervals up to two hours, with one second of slack, is taken as stored, less the
  // values that are not finite. Averaging it to ten minutes would make no sense for a two-hour
  // value.
  if (key.quantity == PqQuantity::kFlicker && interval <= kPltInterval + 1.0) {
    for (const TimedValue& v : stored) {
      if (std::isfinite(v.value)) tenMinute.push_back(v);
    }
  } else {
    tenMinute = TenMinuteValues(stored, AggregationOf(key.quantity));
    // Nothing back from a series that had values means that its intervals are not usable as
    // ten-minute ones. It is flagged and gets no entry in values_, so its quantity can still be
    // reported missing.
    if (tenMinute.empty() && !stored.empty()) {
      flagged_.push_back({key, file, observation, interval});
      return;
    }
  }
  // This creates the key even when no value came through, which is why CheckCompliance skips keys
  // with empty vectors.
  std::vector<TimedValue>& all = values_[key];
  all.insert(all.end(), tenMinute.begin(), tenMinute.end());
}

void ComplianceInput::Merge(const ComplianceInput& other) {
  for (const auto& [key, values] : other.values_) {
    std::vector<TimedValue>& all = values_[key];
    all.insert(all.end(), values.begin(), values.end());
  }
  flagged_.insert(flagged_.end(), other.flagged_.begin(), other.flagged_.end());
  for (const auto& [phase, value] : other.nominals_) {
    // emplace leaves a phase that already has a nominal alone, so the input merged into wins and
    // the order of merging decides between differing files.
    nominals_.emplace(phase, value);
  }
}

void ComplianceInput::AddFile(reader::FileReader& reader,
                              const std::string& file) {
  const std::vector<int> records = reader.ObservationRecords();
  for (size_t n = 0; n < records.size(); ++n) {
    std::unique_ptr<reader::ObservationReader> obs =
        reader.RequestObservation(records[n]);
    if (obs == nullptr) continue;
    const model::ObservationView view = model::ReadObservation(obs.get());
    for (int c = 0; c < view.channelCount; ++c) {
      const model::ChannelView channel = model::ReadChannel(obs.get(), c);
      if (!channel.described) continue;
      std::vector<model::SeriesView> series;
      for (int s = 0; s < channel.seriesCount; ++s) {
        // Series that are not described go in as well, to keep positions equal to series numbers:
        // the index from MeanSeries picks from this vector below.
        series.push_back(model::ReadSeries(obs.get(), c, s, false));
      }
      const int mean = MeanSeries(series);
      SeriesKey key;
      if (mean < 0 || !KeyOf(channel, series[size_t(mean)], &key)) continue;
      std::vector<double> days;
      std::vector<double> values;
      // Times and values are paired by position, so a channel whose two series differ in length is
      // left out whole.
      if (!IntervalTimes(*obs, c, series, view.start, &days) ||
          !model::ReadSeriesValues(obs.get(), c, mean, &values) ||
          days.size() != values.size()) {
        continue;
      }
      std::vector<TimedValue> stored;
      for (size_t k = 0; k < days.size(); ++k) {
        stored.push_back({days[k], values[k]});
      }
      Add(key, stored, file, int(n));
      // Only the first usable nominal of a phase is kept. One that is not numeric or not positive
      // leaves the place open for a later series.
      if (key.quantity == PqQuantity::kVoltage &&
          nominals_.count(key.phase) == 0) {
        const model::SeriesQuantities q =
            model::ReadSeriesQuantities(*obs, c, mean);
        if (q.nominal.numeric && q.nominal.value > 0.0) {
          nominals_[key.phase] = q.nominal.value;
        }
      }
    }
  }
}

ComplianceReport CheckCompliance(const ComplianceInput& input,
                                 const std::optional<double>& nominal,
                                 int epochShift) {
  ComplianceReport report;
  report.flagged = input.Flagged();
  // The supply voltage's channels and their nominal.
  bool neutral = false;
  for (const auto& [key, values] : input.Values()) {
    if (key.quantity == PqQuantity::kVoltage && !values.empty() &&
        (key.phase == "AN" || key.phase == "BN" || key.phase == "CN")) {
      neutral = true;
    }
  }
  auto isSupply = [&](const SeriesKey& key) {
    const bool ln = key.phase == "AN" || key.phase == "BN" || key.phase == "CN";
    return key.quantity == PqQuantity::kVoltage && ln == neutral;
  };
  // A nominal of zero or less counts as not given, and the stored ones are tried instead.
  if (nominal && *nominal > 0.0) {
    report.nominalVoltage = *nominal;
    report.hasNominal = true;
  } else {
    // The map runs in order of phase name, so with several stored nominals AN comes before BN and
    // CN. A nominal of a phase-to-phase channel is passed over when phase-to-neutral values exist.
    for (const auto& [phase, value] : input.StoredNominals()) {
      SeriesKey key;
      key.phase = phase;
      if (isSupply(key)) {
        report.nominalVoltage = value;
        report.hasNominal = true;
        break;
      }
    }
  }
  // The limits are shares of the nominal, so without one the report carries only the flagged
  // series: no rows, no missing quantities, and start and end stay 0.
  if (!report.hasNominal) return report;
  // The nominal frequency nearest the median of the stored values.
  for (const auto& [key, values] : input.Values()) {
    if (key.quantity != PqQuantity::kFrequency || values.empty()) continue;
    std::vector<double> sorted;
    for (const TimedValue& v : values) sorted.push_back(v.value);
    // A partial sort is enough for the median. With an even count this takes the upper of the
    // middle two, index 2 of 4.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2,
                     sorted.end());
    const double median = sorted[sorted.size() / 2];
    // A median of 59.9 gives 60 Hz; one exactly between, 55, gives 50 Hz.
    report.nominalFrequency =
        std::fabs(median - 60.0) < std::fabs(median - 50.0) ? 60.0 : 50.0;
  }
  bool first = true;
  // Indexed by the numeric value of PqQuantity, so its size must follow the number of enumerators.
  std::vector<bool> held(6, false);
  for (const auto& [key, values] : input.Values()) {
    if (values.empty()) continue;
    if (key.quantity == PqQuantity::kVoltage && !isSupply(key)) continue;
    held[size_t(key.quantity)] = true;
    std::map<int64_t, std::vector<TimedValue>> weeks;
    for (const TimedValue& v : values) {
      weeks[WeekStart(v.days, epochShift)].push_back(v);
      if (first || v.days < report.start) report.start = v.days;
      // Times mark the start of an interval, so the end of the report lies ten minutes after the
      // last one.
      const double end = v.days + kTenMinutes / 86400.0;
      if (first || end > report.end) report.end = end;
      first = false;
    }
    for (const Check& check :
         ChecksOf(key.quantity, key.order, report.nominalVoltage,
                  report.nominalFrequency)) {
      for (const auto& [week, weekValues] : weeks) {
        const CheckResult result = Evaluate(check, weekValues);
        report.rows.push_back({week, key.quantity, key.phase, key.order,
                               check.criterion, check.RequiredPercent(),
                               result.WithinPercent(), result.intervals,
                               result.Passes(check)});
      }
    }
  }
  // The sort must be stable: within a week the rows keep the map's order of quantity, phase and
  // harmonic order, and for voltage the 95 % check before the 100 % one.
  std::stable_sort(report.rows.begin(), report.rows.end(),
                   [](const ComplianceRow& a, const ComplianceRow& b) {
                     return a.week < b.week;
                   });
  for (PqQuantity q :
       {PqQuantity::kVoltage, PqQuantity::kThd, PqQuantity::kFrequency,
        PqQuantity::kUnbalance, PqQuantity::kFlicker, PqQuantity::kHarmonic}) {
    if (!held[size_t(q)]) report.missing.push_back(QuantityName(q));
  }
  return report;
}

}  // namespace analysis
}  // namespace corvalt
