// The observation queries of the reader, in the order and with the
// defaults that the C interface uses.
#include "reader/observation_reader.h"

#include <atomic>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/vector.h"
#include "observation/body_access.h"
#include "observation/data_source_access.h"
#include "observation/definition_table.h"
#include "storage/flat_file_controller.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace reader {

namespace {

// Answers questions about one observation by passing them to the record object it owns, mostly
// with a bool for success and the results in reference parameters. Channels and series are named
// by index, and a channel's definitions come from the data source, which may be absent. Values
// returns either the numbers or the reason why there are none, and SameValuesAs tells which
// series' decoding can stand for another's. The constructor takes a serial number that sets this
// reader apart from others in the process, and the destructor gives the record back to the file,
// so pointers into the body end with the reader.
uint64_t NextSerial() {
  // Counting starts at 1, so 0 is not given to a first reader and can't be mistaken for one.
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: the addition is atomic, so two threads get different numbers, and no
  // other data is published through the counter.
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Takes over the observation but only borrows the holder, which must outlive this object because
// the destructor calls it.
ObservationReader::ObservationReader(
    int record, std::unique_ptr<CPQDIF_R_Observation> observation,
    CPQDIF_PC_FlatFile* holder)
    : record_(record),
      serial_(NextSerial()),
      observation_(std::move(observation)),
      holder_(holder) {}

// The observation goes first: nothing may look at the tree once it is
// released.
ObservationReader::~ObservationReader() {
  // Reset by hand because members are destroyed after the destructor's body, which would be after
  // the record's release.
  observation_.reset();
  holder_->ReleaseRecord(record_);
}

bool ObservationReader::IsObservation() {
  GUID tag{};
  // A tag that can't be read counts as not an observation, and the comparison is then skipped.
  return observation_->GetTag(tag) && tag == tagRecObservation;
}

bool ObservationReader::HasDataSource() const {
  return observation_->DataSource() != nullptr;
}

bool ObservationReader::HasMonitorSettings() const {
  return observation_->MonitorSettings() != nullptr;
}

// The collection belongs to the observation's tree, so the pointer must not be used once this
// reader is gone.
const CPQDIF_E_Collection* ObservationReader::Body() {
  return observation_->GetRoot();
}

const CPQDIF_E_Collection* ObservationReader::DataSourceBody() {
  CPQDIF_R_General* source = observation_->DataSource();
  return source != nullptr ? source->GetRoot() : nullptr;
}

const CPQDIF_E_Collection* ObservationReader::MonitorSettingsBody() {
  CPQDIF_R_General* settings = observation_->MonitorSettings();
  return settings != nullptr ? settings->GetRoot() : nullptr;
}

int ObservationReader::ChannelCount() {
  return observation_->GetChannelCount();
}

bool ObservationReader::Info(ObservationInfo& info) {
  // Set before the read and whatever its result, so the channel count holds even when false is
  // returned.
  info.channelCount = observation_->GetChannelCount();
  return observation_->GetObservationInfo(info.start, info.created, info.name);
}

bool ObservationReader::Trigger(TriggerInfo& info) {
  // A local of the type that the call fills. It is handed on even after a failed read, and is null
  // then unless the call set it.
  CPQDIF_E_Vector* channelTriggers = nullptr;
  const bool read = observation_->GetTriggerInfo(info.method, channelTriggers,
                                                 info.triggered);
  info.channelTriggers = channelTriggers;
  return read;
}

bool ObservationReader::StoredTriggerMethod(int& method) {
  // Reads the element straight from the root collection and not through GetTriggerInfo, so the
  // answer is what the file itself stores.
  return ReadUns4(observation_->GetRoot(), tagTriggerMethodID, method);
}

bool ObservationReader::Channel(int channel, ChannelInfo& info,
                                size_t maxName) {
  // Checked before info is touched, so a bad index leaves it unchanged. With 2 channels, 0 and 1
  // pass and 2 is refused.
  if (channel < 0 || channel >= observation_->GetChannelCount()) return false;
  info.seriesCount = observation_->GetSeriesCount(channel);
  return observation_->GetChannelInfo(channel, info.name, info.phaseId,
                                      info.quantityType, info.quantityMeasured,
                                      maxName);
}

int ObservationReader::SeriesCount(int channel) {
  return observation_->GetSeriesCount(channel);
}

bool ObservationReader::ChannelDefinitionIndex(int channel, int& definition) {
  return observation_->GetChannelDefnIdx(channel, definition);
}

// Returns 0 for a missing data source, for missing definitions and for an empty list alike.
int ObservationReader::ChannelDefinitionCount() {
  CPQDIF_R_General* dataSource = observation_->DataSource();
  if (dataSource == nullptr) return 0;
  const CPQDIF_E_Collection* definitions = GetChannelDefns(*dataSource);
  return definitions != nullptr ? definitions->GetCount() : 0;
}

bool ObservationReader::ChannelFrequency(int channel, double& frequency) {
  return observation_->GetChannelFrequency(channel, frequency);
}

bool ObservationReader::ChannelGroupId(int channel, int& groupId) {
  return observation_->GetChannelGroupId(channel, groupId);
}

bool ObservationReader::Series(int channel, int series, SeriesInfo& info) {
  return observation_->GetSeriesInfo(channel, series, info.quantityUnits,
                                     info.characteristic, info.valueType);
}

SeriesEncoding ObservationReader::Encoding(int channel, int series) {
  // Neither read can fail the description; each falls back to its preset
  // when it does not succeed.
  SeriesEncoding encoding;
  // The reads go into locals and are copied on success, so a failed read that has already written
  // something can't spoil the presets. Scale and offset are taken together or not at all.
  int type = -1;
  if (observation_->GetSeriesPhysicalType(channel, series, type)) {
    encoding.physicalType = type;
  }
  double scale = 1.0;
  double offset = 0.0;
  if (observation_->GetSeriesScaleOffset(channel, series, scale, offset)) {
    encoding.scale = scale;
    encoding.offset = offset;
  }
  return encoding;
}

bool ObservationReader::Definition(int channel, int series,
                                   SeriesDefinition& definition) {
  CPQDIF_R_General* dataSource = observation_->DataSource();
  int index = 0;
  // Without a definition index or a data source there is nothing to look up, and the definition
  // stays as the caller passed it.
  if (!observation_->GetChannelDefnIdx(channel, index) ||
      dataSource == nullptr) {
    return false;
  }
  // The call below demands these three, but the caller doesn't get them.
  int units = 0;
  GUID valueType{};
  GUID characteristic{};
  const bool read = observation_->Definitions()->SeriesInfo(
      index, series, units, valueType, characteristic,
      definition.storageMethod);
  const CPQDIF_E_Vector* text =
      FindVector(GetSeriesDefn(*dataSource, index, series), tagValueTypeName);
  if (text == nullptr || !text->GetText(definition.valueTypeName)) {
    // The type's name is optional and doesn't affect the result. Clearing it keeps a name from an
    // earlier call out of a reused definition.
    definition.valueTypeName.clear();
  }
  return read;
}

SeriesSource ObservationReader::Source(int channel, int series) {
  return observation_->ResolveSeriesSource(channel, series);
}

SeriesValues ObservationReader::Values(int channel, int series) {
  SeriesValues result;
  int count = 0;
  // The array passes into the result's ownership here, so the caller has nothing to free by hand.
  result.values.reset(observation_->GetSeriesData(channel, series, count));
  // A null pointer alone means failure: an array with a count of 0 is still reported as values.
  // The reason is looked up only when there is no array.
  if (result.values != nullptr) {
    result.outcome = SeriesOutcome::kValues;
    result.count = count;
  } else {
    result.outcome = observation_->ExplainMissingSeriesData(channel, series);
  }
  return result;
}

// Names the series whose decoding may stand for this one's, so that shared values need decoding
// once. If series 0 of channel 2 shares the values of channel 1, and that one has its own, the key
// is 1, 0. If channel 1 in turn points to channel 0, the answer is false and the key is left
// alone.
bool ObservationReader::SameValuesAs(int channel, int series, int& keyChannel,
                                     int& keySeries) {
  int c = 0, s = 0;
  if (!observation_->SeriesDataTarget(channel, series, c, s)) return false;
  // A series with its own values is its own key.
  if (c == channel && s == series) {
    keyChannel = c;
    keySeries = s;
    return true;
  }
  // A share is followed once: the target's own decoding is the same only
  // when the target decodes from its own values.
  int tc = 0, ts = 0;
  if (!observation_->SeriesDataTarget(c, s, tc, ts) || tc != c || ts != s) {
    return false;
  }
  keyChannel = c;
  keySeries = s;
  return true;
}

bool ObservationReader::DecodingOf(int channel, int series,
                                   SeriesDecoding& decoding) {
  return observation_->DecodingOf(channel, series, decoding);
}

}  // namespace reader
}  // namespace corvalt
