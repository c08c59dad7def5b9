// Decoding of a series instance's stored values into an array of doubles:
// plain or increment-coded values, scale and offset, shared series and the
// transducer ratio of the monitor settings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "observation/body_access.h"
#include "observation/definition_table.h"
#include "observation/monitor_settings_access.h"
#include "observation/observation_record.h"
#include "observation/series_parts.h"
#include "observation/settings_index.h"
#include "storage/read_budget.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

struct ArrayDeleter {
  void operator()(double* values) const { FreeDoubleArray(values); }
};
using ArrayHolder = std::unique_ptr<double[], ArrayDeleter>;

// A stored count truncated toward zero into int32: NaN is 0, and values
// beyond the int32 range saturate, so no conversion is out of range.
int32_t TruncateCount(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(INT32_MAX)) return INT32_MAX;
  if (value <= double(INT32_MIN)) return INT32_MIN;
  return int32_t(value);
}

// Value index of the vector as a double; 0.0 when it cannot be converted.
double ValueAt(const CPQDIF_E_Vector* values, int64_t index) {
  double value = 0.0;
  values->GetValueAsReal8(int(index), value);
  return value;
}

// The map x -> factor * x + addend (product first, then the sum) that
// scale, offset and transducer ratio make of each entry, when it applies.
struct LinearMap {
  double factor = 1.0;
  double addend = 0.0;
  bool applies = false;

  double operator()(double x) const { return factor * x + addend; }
};

// Entries are converted and mapped a short run at a time, so that the
// map finds them still in the first-level cache.
constexpr int kFillRun = 512;

// Runs of eight let the compiler map two entries per instruction, with
// the same product and sum for each as one at a time.
void ApplyLinearMap(double* values, int count, const LinearMap& map) {
  constexpr int kRun = 8;
  int k = 0;
  for (; k + kRun <= count; k += kRun) {
    for (int j = 0; j < kRun; ++j) values[k + j] = map(values[k + j]);
  }
  for (; k < count; ++k) values[k] = map(values[k]);
}

// The first count stored values, converted in one loop per physical type.
void FillPlainValues(const CPQDIF_E_Vector* values, double* out, int count,
                     const LinearMap& map) {
  for (int first = 0; first < count; first += kFillRun) {
    const int n = std::min(kFillRun, count - first);
    if (!values->GetValuesAsReal8(first, n, out + first)) {
      std::fill(out + first, out + first + n, 0.0);
    }
    if (map.applies) ApplyLinearMap(out + first, n, map);
  }
}

// n entries of the running value, each adding the increment to the one
// before, in order, so that every run rounds alike; the map is applied on
// the way. Returns the running value after them. Kept out of line so that
// the running value stays in a register: inlined, it shares a frame with
// values whose addresses escape, and each store of an entry would force
// it back to memory.
template <bool kMapped>
[[gnu::noinline]] double Run(double running, double increment, int64_t n,
                             double* out, LinearMap map) {
  for (int64_t k = 0; k < n; ++k) {
    out[k] = kMapped ? map(running) : running;
    running += increment;
  }
  return running;
}

// Expands rate-change pairs (points, increment) into out, writing at most
// count entries and only pairs that lie wholly inside the vector; entries
// it does not reach are 0.0 (mapped like any other).
void ExpandIncrements(const CPQDIF_E_Vector* values, double* out, int count,
                      const LinearMap& map) {
  const int64_t stored = values->Count();
  const int64_t pairs = TruncateCount(ValueAt(values, 0));
  double running = 0.0;
  int64_t written = 0;
  for (int64_t p = 0; p < pairs && written < count; ++p) {
    const int64_t pointsAt = 1 + 2 * p;
    const int64_t incrementAt = pointsAt + 1;
    if (incrementAt >= stored) break;
    const int64_t points = TruncateCount(ValueAt(values, pointsAt));
    const double increment = ValueAt(values, incrementAt);
    const int64_t n = std::min<int64_t>(points, count - written);
    if (n <= 0) continue;
    running = map.applies
                  ? Run<true>(running, increment, n, out + written, map)
                  : Run<false>(running, increment, n, out + written, map);
    written += n;
  }
  std::fill(out + written, out + count, map.applies ? map(0.0) : 0.0);
}

}  // namespace

namespace {

// Whether the values are increment data that expand at all.
bool IsIncrementData(int storageMethod, const CPQDIF_E_Vector* values) {
  return values != nullptr && !(storageMethod & ID_SERIES_METHOD_VALUES) &&
         (storageMethod & ID_SERIES_METHOD_INCREMENT) && values->Count() > 1;
}

// The point counts of increment data added up. At most 2^30 terms of at
// most 2^31 each: the sum cannot overflow.
int64_t IncrementPoints(const CPQDIF_E_Vector* values) {
  const int stored = values->Count();
  int64_t sum = 0;
  for (int64_t at = 1; at < stored; at += 2) {
    sum += TruncateCount(ValueAt(values, at));
  }
  return sum;
}

}  // namespace

int CountSeriesValues(int storageMethod, const CPQDIF_E_Vector* values) {
  if (values == nullptr) return 0;
  if (storageMethod & ID_SERIES_METHOD_VALUES) return values->Count();
  if (!IsIncrementData(storageMethod, values)) return 0;
  const int64_t sum = IncrementPoints(values);
  if (sum > kMaxExpandedValues) return 0;
  return sum < INT32_MIN ? INT32_MIN : int(sum);
}

bool ExceedsExpansionLimit(int storageMethod, const CPQDIF_E_Vector* values) {
  return IsIncrementData(storageMethod, values) &&
         IncrementPoints(values) > kMaxExpandedValues;
}

CPQDIF_R_Observation::ChannelFacts* CPQDIF_R_Observation::FactsOf(int channel) {
  CPQDIF_E_Collection* root = inner->GetRoot();
  CPQDIF_E_Collection* sourceRoot =
      dataSource != nullptr ? dataSource->GetRoot() : nullptr;
  if (root != factsRoot || sourceRoot != factsSourceRoot) {
    channelFacts.clear();
    factsRoot = root;
    factsSourceRoot = sourceRoot;
  }
  const CPQDIF_E_Collection* instances = GetChannelInstances();
  if (instances == nullptr || channel < 0 || channel >= instances->GetCount()) {
    return nullptr;
  }
  if (channelFacts.size() < size_t(instances->GetCount())) {
    channelFacts.resize(size_t(instances->GetCount()));
  }
  ChannelFacts& facts = channelFacts[size_t(channel)];
  if (facts.known) return &facts;
  facts.known = true;
  facts.seriesInstances =
      FindCollection(GetChannelInstance(channel), tagSeriesInstances);
  if (facts.seriesInstances != nullptr) {
    facts.series.resize(size_t(facts.seriesInstances->GetCount()));
  }
  // The channel must be fully described, phase included; its name is not
  // needed.
  std::string name;
  int phaseId = 0;
  int quantityMeasured = 0;
  GUID quantityType{};
  facts.described =
      dataSource != nullptr && GetChannelDefnIdx(channel, facts.defnIdx) &&
      facts.defnIdx >= 0 &&
      Definitions()->ChannelInfo(facts.defnIdx, name, phaseId, quantityType,
                                 quantityMeasured, 0);
  return &facts;
}

bool CPQDIF_R_Observation::DescribedSeries(int channel, int series,
                                           int& defnIdx, int& storageMethod) {
  int units = 0;
  GUID valueType{};
  GUID characteristic{};
  ChannelFacts* facts = FactsOf(channel);
  if (facts == nullptr || !facts->described) return false;
  defnIdx = facts->defnIdx;
  if (size_t(series) >= facts->series.size()) {
    return Definitions()->SeriesInfo(defnIdx, series, units, valueType,
                                     characteristic, storageMethod);
  }
  SeriesDefnFacts& defn = facts->series[size_t(series)];
  if (!defn.known) {
    defn.known = true;
    defn.storageMethod = ID_SERIES_METHOD_VALUES;
    defn.described = Definitions()->SeriesInfo(
        defnIdx, series, units, valueType, characteristic, defn.storageMethod);
  }
  storageMethod = defn.storageMethod;
  return defn.described;
}

const CPQDIF_E_Collection* CPQDIF_R_Observation::FactsSeriesInstance(
    int channel, int series) {
  const ChannelFacts* facts = FactsOf(channel);
  if (facts == nullptr) return GetSeriesInstance(channel, series);
  return CollectionAt(facts->seriesInstances, series, tagOneSeriesInstance);
}

bool CPQDIF_R_Observation::StoredPartsOf(int channel, int series, int& defnIdx,
                                         int& storageMethod,
                                         SeriesParts& parts) {
  if (dataSource == nullptr || channel < 0 || series < 0) return false;
  if (!DescribedSeries(channel, series, defnIdx, storageMethod)) return false;
  const CPQDIF_E_Collection* instance = FactsSeriesInstance(channel, series);
  if (instance == nullptr || instance->GetCount() == 0) return false;
  parts = ReadSeriesParts(*instance);
  return true;
}

double* CPQDIF_R_Observation::GetSeriesData(int channel, int series, int& count,
                                            bool nested) {
  refusedByBudget = false;
  int defnIdx = 0;
  int storageMethod = ID_SERIES_METHOD_VALUES;
  SeriesParts parts;
  if (!StoredPartsOf(channel, series, defnIdx, storageMethod, parts)) {
    return nullptr;
  }
  if (parts.Shares()) {
    // Followed once: a share that leads to another share (itself
    // included) ends here, so no chain of shares can loop.
    if (nested) return nullptr;
    return GetSeriesData(parts.shareChannel, parts.shareSeries, count, true);
  }
  if (parts.values == nullptr) return nullptr;
  return DecodeSeriesValues(defnIdx, storageMethod, parts.scale, parts.offset,
                            parts.values, count);
}

bool CPQDIF_R_Observation::SeriesDataTarget(int channel, int series,
                                            int& targetChannel,
                                            int& targetSeries) {
  int defnIdx = 0;
  int storageMethod = ID_SERIES_METHOD_VALUES;
  SeriesParts parts;
  if (!StoredPartsOf(channel, series, defnIdx, storageMethod, parts)) {
    return false;
  }
  targetChannel = parts.Shares() ? parts.shareChannel : channel;
  targetSeries = parts.Shares() ? parts.shareSeries : series;
  return true;
}

bool CPQDIF_R_Observation::DecodingOf(int channel, int series,
                                      SeriesDecoding& decoding, bool nested) {
  int defnIdx = 0;
  int storageMethod = ID_SERIES_METHOD_VALUES;
  SeriesParts parts;
  if (!StoredPartsOf(channel, series, defnIdx, storageMethod, parts)) {
    return false;
  }
  if (parts.Shares()) {
    if (nested) return false;
    return DecodingOf(parts.shareChannel, parts.shareSeries, decoding, true);
  }
  if (parts.values == nullptr ||
      inner->BodyOffsetOf(parts.values->Data()) < 0) {
    return false;
  }
  decoding.values = parts.values;
  decoding.defnIdx = defnIdx;
  decoding.storageMethod = storageMethod;
  decoding.scale = parts.scale;
  decoding.offset = parts.offset;
  return true;
}

SeriesSource CPQDIF_R_Observation::ResolveSeriesSource(int channel,
                                                       int series) {
  SeriesSource source;
  source.channel = channel;
  source.series = series;
  const CPQDIF_E_Collection* instance = GetSeriesInstance(channel, series);
  if (instance == nullptr) return source;
  SeriesParts parts = ReadSeriesParts(*instance);
  if (parts.sharesChannel && parts.sharesSeries) {
    source.shares = true;
    source.channel = parts.shareChannel;
    source.series = parts.shareSeries;
    instance = GetSeriesInstance(source.channel, source.series);
    if (instance == nullptr) return source;
    parts = ReadSeriesParts(*instance);
  }
  source.values = parts.values;
  return source;
}

SeriesOutcome CPQDIF_R_Observation::ExplainMissingSeriesData(int channel,
                                                             int series) {
  const SeriesSource source = ResolveSeriesSource(channel, series);
  if (source.values == nullptr) return SeriesOutcome::kNoValuesStored;
  int defnIdx = 0;
  int units = 0;
  int storageMethod = ID_SERIES_METHOD_VALUES;
  GUID valueType{};
  GUID characteristic{};
  if (dataSource != nullptr && GetChannelDefnIdx(source.channel, defnIdx) &&
      Definitions()->SeriesInfo(defnIdx, source.series, units, valueType,
                                characteristic, storageMethod) &&
      (ExceedsExpansionLimit(storageMethod, source.values) ||
       refusedByBudget)) {
    return SeriesOutcome::kDroppedByLimit;
  }
  return SeriesOutcome::kNotDecodable;
}

bool SeriesDecoding::SameAs(const SeriesDecoding& other) const {
  return values == other.values && defnIdx == other.defnIdx &&
         storageMethod == other.storageMethod &&
         std::memcmp(&scale, &other.scale, sizeof scale) == 0 &&
         std::memcmp(&offset, &other.offset, sizeof offset) == 0;
}

double* CPQDIF_R_Observation::DecodeSeriesValues(int defnIdx, int storageMethod,
                                                 double scale, double offset,
                                                 const CPQDIF_E_Vector* values,
                                                 int& count) {
  int total = CountSeriesValues(storageMethod, values);
  const bool increments = !(storageMethod & ID_SERIES_METHOD_VALUES);
  // Past the file's allowance an increment-coded series is refused as one
  // past its own bound is: no values.
  // Past the file's allowance of decoded doubles, any series is.
  refusedByBudget = false;
  const int64_t storedAt = inner->BodyOffsetOf(values->Data());
  if (increments && total > 0 && readBudget != nullptr &&
      !readBudget->TakeExpandedValues(budgetRecord, storedAt, total)) {
    refusedByBudget = true;
    total = 0;
  }
  if (total > 0 && readBudget != nullptr &&
      !readBudget->TakeDecodedValues(budgetRecord, storedAt, total)) {
    refusedByBudget = true;
    total = 0;
  }
  count = total;
  if (total <= 0) return nullptr;
  const SeriesDecoding decoding{values, defnIdx, storageMethod, scale, offset};
  if (increments && expanded.decoding.values != nullptr &&
      expanded.decoding.SameAs(decoding)) {
    double* copy = AllocateUnfilledDoubleArray(total);
    std::copy(expanded.entries.begin(), expanded.entries.end(), copy);
    return copy;
  }
  // Held until returned: the transducer walk below may allocate and throw.
  ArrayHolder array(AllocateUnfilledDoubleArray(total));
  const bool scaled = (storageMethod & ID_SERIES_METHOD_SCALED) != 0;
  LinearMap map;
  map.factor = scaled ? scale : 1.0;
  map.addend = scaled ? offset : 0.0;
  const bool ratio = ApplyTransducerRatio(defnIdx, map.factor);
  map.applies = scaled || ratio;
  // Converting and mapping in one pass gives each entry exactly what
  // converting all first and mapping all after would.
  if (!increments) {
    FillPlainValues(values, array.get(), total, map);
    return array.release();
  }
  ExpandIncrements(values, array.get(), total, map);
  ++incrementExpansions;
  expanded.entries.assign(array.get(), array.get() + total);
  expanded.decoding = decoding;
  return array.release();
}

bool CPQDIF_R_Observation::ApplyTransducerRatio(int defnIdx, double& factor) {
  if (settings == nullptr) return false;
  const CPQDIF_E_Collection* root = settings->GetRoot();
  if (root != ratiosRoot) {
    transducerRatios.clear();
    ratiosRoot = root;
  }
  auto found = transducerRatios.find(defnIdx);
  if (found == transducerRatios.end()) {
    found =
        transducerRatios.emplace(defnIdx, FindTransducerRatio(defnIdx)).first;
  }
  const TransducerRatio& ratio = found->second;
  if (!ratio.applies) return false;
  factor = (ratio.monitorSide * factor) / ratio.systemSide;
  return true;
}

CPQDIF_R_Observation::TransducerRatio CPQDIF_R_Observation::FindTransducerRatio(
    int defnIdx) {
  TransducerRatio ratio;
  TIMESTAMPPQDIF effective, installed, removed;
  bool useCalibration = false;
  bool useTransducer = false;
  if (!GetMonitorSettingsInfo(*settings, effective, installed, removed,
                              useCalibration, useTransducer) ||
      !useCalibration) {
    return ratio;
  }
  const std::vector<std::pair<int, int>>& index = SettingsByDefinition();
  auto match = std::lower_bound(index.begin(), index.end(),
                                std::make_pair(defnIdx, INT32_MIN));
  for (; match != index.end() && match->first == defnIdx; ++match) {
    int transformerType = 0;
    CPQDIF_E_Vector frequencyResponse;
    // A setting without a complete transducer does not stop the walk.
    if (!GetChannelSettingTransducer(*settings, match->second, transformerType,
                                     ratio.systemSide, ratio.monitorSide,
                                     frequencyResponse)) {
      continue;
    }
    ratio.applies = true;
    return ratio;
  }
  return ratio;
}

const std::vector<std::pair<int, int>>&
CPQDIF_R_Observation::SettingsByDefinition() {
  if (settingsIndex != nullptr) return settingsIndex->For(settings);
  if (!settingsIndexed) {
    settingsByDefinition = IndexSettings(settings);
    settingsIndexed = true;
  }
  return settingsByDefinition;
}

}  // namespace corvalt
