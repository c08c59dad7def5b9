// Stored characteristics win where the file gives them; the waveform's
// own disturbances stand beside them, and describe the observations that
// store none.
#include "analysis/event_listing.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "analysis/disturbance_category.h"
#include "analysis/tolerance_curves.h"
#include "model/event.h"
#include "model/observation_view.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace analysis {
namespace {

// Turns the observations of a file into event rows. FileEvents requests them in turn and hands
// them to ObservationEvents, which reads the characteristics, decodes the voltage channels if
// asked and groups their events into disturbances. With a stored category, magnitude or duration,
// StoredRow builds a single row, and FillComputed overwrites its figures when the depth or length
// stays open; otherwise FillComputed completes one row per disturbance. Both paths end in Judge
// once a residual and a duration are known. Disturbances refer to channels by position in the
// voltages vector, so the two must stay together.
std::optional<double> NumberOf(const model::Characteristic* c) {
  double value = 0.0;
  // A value that does not read as a number, or reads as NaN or infinity, counts as absent just
  // like a null pointer, so callers compare and divide finite numbers.
  if (c == nullptr || !c->value.Number(&value) || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Decided by the text of the identifier's name; without a category the answer is false, and the
// event is treated as a dip.
bool IsSwellCategory(const std::optional<GUID>& category) {
  return category &&
         KnownIdentifierName(*category).find("SWELL") != std::string::npos;
}

// The curves' verdicts on a profile: dips and interruptions against the
// lower curves, swells against ITIC's upper boundary (SEMI F47 asks
// nothing of swells).
void Judge(bool swell, const std::vector<ProfileStep>& profile, double duration,
           EventRow* row) {
  row->itic = WithinCurve(swell ? Curve::kIticUpper : Curve::kIticLower,
                          profile, duration);
  if (!swell) row->semiF47 = WithinCurve(Curve::kSemiF47, profile, duration);
}

struct ChannelFacts {
  std::string name;
  int phase = 0;
};

// Falls back to a made-up name such as "channel 3" when the channel has no description or an empty
// name, so a row's channel always has a label.
ChannelFacts FactsOf(reader::ObservationReader& obs, int channel) {
  const model::ChannelView view = model::ReadChannel(&obs, channel);
  return {view.described && !view.name.empty()
              ? view.name
              : "channel " + std::to_string(channel),
          view.phase};
}

// A row's channels, each name once; the set keeps the test cheap however
// many triggers a file stores.
class RowChannels {
 public:
  // Seeded with the names already in the row, so adding to a partly filled row repeats none of
  // them.
  explicit RowChannels(EventRow* row) : row_(row) {
    seen_.insert(row->channels.begin(), row->channels.end());
  }
  void Add(const ChannelFacts& facts) {
    // Names and phases are appended together or not at all, which keeps the two vectors parallel.
    // Two channels of the same name give one entry, with the phase of the first.
    if (!seen_.insert(facts.name).second) return;
    row_->channels.push_back(facts.name);
    row_->phases.push_back(PhaseShort(facts.phase));
  }

 private:
  // Not owned; the row must outlive this helper.
  EventRow* row_;
  std::set<std::string> seen_;
};

// The first value series of a channel: its reference is stored there.
std::optional<double> ChannelReference(reader::ObservationReader& obs,
                                       int channel) {
  const int count = obs.SeriesCount(channel);
  for (int s = 0; s < count; ++s) {
    const model::SeriesView view = model::ReadSeries(&obs, channel, s, false);
    // Time axes carry no voltage reference, so they are passed over, as are series without a
    // description.
    if (!view.described || view.units == ID_QU_SECONDS ||
        view.units == ID_QU_TIMESTAMP) {
      continue;
    }
    if (auto reference = StoredReference(obs, channel, s)) return reference;
  }
  return std::nullopt;
}

// The result points into the vector, so it holds only while the vector is unchanged; null when the
// channel is not among the voltages.
const VoltageChannel* ByChannel(const std::vector<VoltageChannel>& channels,
                                int channel) {
  for (const VoltageChannel& v : channels) {
    if (v.channel == channel) return &v;
  }
  return nullptr;
}

// The disturbance that departs furthest from the reference.
const Disturbance& MostSevere(const std::vector<Disturbance>& computed) {
  // The list must not be empty. Distance from 100 % ranks dips and swells together: a dip to 60 %
  // (40 away) beats a swell to 125 % (25 away). On a tie the earlier one stays.
  const Disturbance* worst = &computed.front();
  for (const Disturbance& d : computed) {
    if (std::fabs(d.extremePercent - 100.0) >
        std::fabs(worst->extremePercent - 100.0)) {
      worst = &d;
    }
  }
  return *worst;
}

// A magnitude of at most 2 against a reference of volts is per unit, as
// some recorders store it.
double ResidualPercent(double magnitude, double reference) {
  // With a 230 V reference, 0.62 gives 62 %, while 149.5 goes through the division below and gives
  // 65 %. A reference of 10 or less is always divided by.
  if (reference > 10.0 && magnitude >= 0.0 && magnitude <= 2.0) {
    return 100.0 * magnitude;
  }
  return 100.0 * magnitude / reference;
}

EventRow StoredRow(reader::ObservationReader& obs,
                   const model::EventModel& event,
                   const std::vector<VoltageChannel>& voltages,
                   const std::vector<Disturbance>& computed,
                   const EventOptions& options) {
  EventRow row;
  if (event.hasCategory) row.category = event.category;
  const bool swell = IsSwellCategory(row.category);
  // The magnitude nearest the observation, else the worst of the
  // channels' own.
  const model::Characteristic* magnitude = event.Find(tagCharactMagnitude);
  // A magnitude that belongs to no channel speaks for the whole observation and is kept; the
  // search for the worst runs only when the one found is a channel's.
  if (magnitude != nullptr && magnitude->channel >= 0) {
    for (const model::Characteristic& c : event.characteristics) {
      if (c.tag != tagCharactMagnitude || c.series >= 0 || c.channel < 0) {
        continue;
      }
      const std::optional<double> a = NumberOf(&c);
      const std::optional<double> b = NumberOf(magnitude);
      // Worst means highest for a swell and lowest otherwise. A readable number also replaces a
      // current choice that has none.
      if (a && (!b || (swell ? *a > *b : *a < *b))) magnitude = &c;
    }
  }
  row.magnitude = NumberOf(magnitude);
  row.units = ID_QU_VOLTS;
  row.durationS = NumberOf(event.Find(tagCharactDuration));
  // The channels: those that triggered, else those with characteristics.
  int referenceChannel = magnitude != nullptr ? magnitude->channel : -1;
  RowChannels channels(&row);
  std::set<int> named;
  for (const model::TriggerChannel& t : event.triggers) {
    if (t.channel >= 0) {
      // The set of channel numbers saves reading a channel's description again when it triggered
      // more than once; RowChannels then removes repeated names.
      if (named.insert(t.channel).second) channels.Add(FactsOf(obs, t.channel));
      if (referenceChannel < 0) referenceChannel = t.channel;
    } else if (t.resolved) {
      // A trigger without a channel number in this observation still brings its own name and
      // phase.
      channels.Add({t.name, t.phase});
    }
  }
  if (row.channels.empty()) {
    for (const model::Characteristic& c : event.characteristics) {
      if (c.channel >= 0 && named.insert(c.channel).second) {
        channels.Add(FactsOf(obs, c.channel));
      }
    }
  }
  if (referenceChannel < 0 && !voltages.empty()) {
    referenceChannel = voltages.front().channel;
  }
  if (magnitude != nullptr && magnitude->channel >= 0) {
    row.worstPhase = PhaseShort(FactsOf(obs, magnitude->channel).phase);
  } else if (row.phases.size() == 1) {
    row.worstPhase = row.phases.front();
  }
  // The reference: stored, else the nominal given, else the pre-event RMS
  // of the reference channel's waveform.
  if (referenceChannel >= 0) {
    row.reference = ChannelReference(obs, referenceChannel);
    if (row.reference) row.referenceSource = ReferenceSource::kStored;
  }
  // A nominal of zero or less is ignored, since it could not serve as a divisor.
  if (!row.reference && options.nominal && *options.nominal > 0.0) {
    row.reference = options.nominal;
    row.referenceSource = ReferenceSource::kNominal;
  }
  const VoltageChannel* waveform = ByChannel(voltages, referenceChannel);
  // Reached when neither a stored reference nor a nominal was found. Without decoded waveforms the
  // list is empty and the reference stays unset.
  if (!row.reference && waveform != nullptr) {
    row.reference = waveform->reference;
    row.referenceSource = ReferenceSource::kPreEvent;
  }
  if (row.magnitude && row.reference && *row.reference > 0.0) {
    row.residualPercent = ResidualPercent(*row.magnitude, *row.reference);
  }
  if (!computed.empty()) {
    const Disturbance& worst = MostSevere(computed);
    // Kept beside the stored figures for comparison; FillComputed clears both if the waveform
    // becomes the row's source.
    row.computedResidualPercent = worst.extremePercent;
    row.computedDurationS = worst.Duration();
  }
  // A verdict needs both depth and length. The side of the curve follows the residual, not the
  // category, and the single step at time 0 treats the depth as constant for the whole duration.
  if (row.residualPercent && row.durationS) {
    row.source = EventSource::kStored;
    const bool high = *row.residualPercent > 100.0;
    Judge(high, {{0.0, *row.residualPercent}}, *row.durationS, &row);
  } else if (!computed.empty()) {
    // The characteristics leave the depth or the length open: the
    // waveform's disturbance gives both.
    row.source = EventSource::kComputed;
  }
  return row;
}

void FillComputed(const Disturbance& d,
                  const std::vector<VoltageChannel>& voltages, EventRow* row) {
  // The indexes in a disturbance are positions in voltages, not channel numbers of the file.
  const VoltageChannel& worst = voltages[size_t(d.worst)];
  // Channels named by the stored triggers or characteristics are kept; the disturbance names them
  // only when there are none.
  if (row->channels.empty()) {
    RowChannels channels(row);
    for (int c : d.channels) {
      const VoltageChannel& v = voltages[size_t(c)];
      channels.Add({v.name, v.phase});
    }
  }
  row->worstPhase = PhaseShort(worst.phase);
  row->reference = worst.reference;
  row->referenceSource = worst.referenceSource;
  row->residualPercent = d.extremePercent;
  // Back from percent to volts: 60 % of 230 V is 138 V.
  row->magnitude = d.extremePercent * worst.reference / 100.0;
  row->units = ID_QU_VOLTS;
  row->durationS = d.Duration();
  row->source = EventSource::kComputed;
  // The main fields now hold the waveform's figures, so a second copy beside them would say
  // nothing new.
  row->computedResidualPercent.reset();
  row->computedDurationS.reset();
  // Unlike a stored event, a computed one is judged on its stepwise profile, with the duration
  // that belongs to that profile.
  Judge(d.kind == EventKind::kSwell, d.profile, d.profileDuration, row);
}

}  // namespace

double EventRow::Days() const {
  // The offset is in seconds, hence the division by the 86400 seconds of a day.
  return TimestampToDays(time) + offset / 86400.0;
}

std::vector<EventRow> ObservationEvents(reader::ObservationReader& obs,
                                        const std::string& file, int number,
                                        const EventOptions& options) {
  std::vector<EventRow> rows;
  const model::ObservationView view = model::ReadObservation(&obs);
  const model::EventModel event = model::ReadEvent(obs);
  const std::vector<VoltageChannel> voltages =
      options.waveforms ? ReadVoltageChannels(obs, options.nominal)
                        : std::vector<VoltageChannel>();
  std::vector<std::vector<VoltageEvent>> perChannel;
  // One entry per voltage channel, in the same order, even if it has no events; this is what makes
  // a disturbance's indexes valid for voltages.
  for (const VoltageChannel& v : voltages) perChannel.push_back(v.events);
  const std::vector<Disturbance> computed = GroupEvents(perChannel);
  const bool stored = event.hasCategory ||
                      event.Find(tagCharactMagnitude) != nullptr ||
                      event.Find(tagCharactDuration) != nullptr;
  EventRow base;
  base.file = file;
  base.observation = number;
  base.time = view.triggerRead ? view.triggered : view.start;
  if (stored) {
    EventRow row = StoredRow(obs, event, voltages, computed, options);
    row.file = base.file;
    row.observation = base.observation;
    row.time = base.time;
    // StoredRow sets this source only when there is at least one disturbance, as MostSevere
    // requires.
    if (row.source == EventSource::kComputed) {
      FillComputed(MostSevere(computed), voltages, &row);
    }
    // One row however many disturbances the waveforms show; the others are not listed.
    rows.push_back(std::move(row));
    return rows;
  }
  // Computed events are timed from the start of the recording.
  base.time = view.start;
  for (const Disturbance& d : computed) {
    EventRow row = base;
    row.offset = d.start;
    const VoltageChannel& worst = voltages[size_t(d.worst)];
    // With no stored category here, one is derived from the kind, the length and the worst
    // channel's frequency.
    row.category = DisturbanceCategory(d.kind, d.Duration(), worst.frequency);
    FillComputed(d, voltages, &row);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<EventRow> FileEvents(reader::FileReader& reader,
                                 const std::string& file,
                                 const EventOptions& options) {
  std::vector<EventRow> rows;
  const std::vector<int> records = reader.ObservationRecords();
  for (size_t n = 0; n < records.size(); ++n) {
    std::unique_ptr<reader::ObservationReader> obs =
        reader.RequestObservation(records[n]);
    // A skipped observation still uses up its number, so the rows that follow keep their position
    // in the file's record list.
    if (obs == nullptr) continue;
    std::vector<EventRow> found =
        ObservationEvents(*obs, file, int(n), options);
    for (EventRow& row : found) rows.push_back(std::move(row));
  }
  return rows;
}

void SortEvents(std::vector<EventRow>* rows) {
  // The stable sort is what keeps rows of equal time in their listed order.
  std::stable_sort(
      rows->begin(), rows->end(),
      [](const EventRow& a, const EventRow& b) { return a.Days() < b.Days(); });
}

const char* ReferenceSourceName(ReferenceSource source) {
  // No default case: kNone leaves the switch and gets the empty string below.
  switch (source) {
    case ReferenceSource::kStored:
      return "stored";
    case ReferenceSource::kNominal:
      return "nominal";
    case ReferenceSource::kPreEvent:
      return "pre-event";
    case ReferenceSource::kNone:
      break;
  }
  return "";
}

const char* EventSourceName(EventSource source) {
  return source == EventSource::kStored ? "stored" : "computed";
}

}  // namespace analysis
}  // namespace corvalt
