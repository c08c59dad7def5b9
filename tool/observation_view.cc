// The observation queries behind the tool's commands, in the order and
// with the defaults that the C interface uses.
#include "tool/observation_view.h"

#include <memory>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "observation/data_source_access.h"
#include "observation/observation_record.h"
#include "storage/record.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {
namespace {

// Lets unique_ptr hand a GetSeriesData array back through FreeDoubleArray instead of delete.
struct ArrayFree {
  void operator()(double* values) const { FreeDoubleArray(values); }
};

// The share indices of a series instance, when it holds both.
bool ShareTarget(const CPQDIF_E_Collection* instance, int* channel,
                 int* series) {
  uint8_t c[kScalarValueSize];
  uint8_t s[kScalarValueSize];
  // Both indices must be present. With only one, the outputs stay untouched and the caller treats
  // the series as holding its own values.
  if (FindScalar(instance, tagSeriesShareChannelIdx) == nullptr ||
      FindScalar(instance, tagSeriesShareSeriesIdx) == nullptr) {
    return false;
  }
  // A share index of another type counts as 0, as in the decoding.
  *channel = GetScalarOfType(instance, tagSeriesShareChannelIdx,
                             ID_PHYS_TYPE_UNS_INTEGER4, c)
                 ? int(DecodeFixed32(c))
                 : 0;
  *series = GetScalarOfType(instance, tagSeriesShareSeriesIdx,
                            ID_PHYS_TYPE_UNS_INTEGER4, s)
                ? int(DecodeFixed32(s))
                : 0;
  return true;
}

// Tells whether values are stored for a series without decoding them, either in its own instance
// or in the one it shares from.
bool HoldsValues(CPQDIF_R_Observation* obs, int channel, int series) {
  const CPQDIF_E_Collection* instance = obs->GetSeriesInstance(channel, series);
  if (instance == nullptr) return false;
  int shareChannel = 0;
  int shareSeries = 0;
  // The share target replaces the instance, so values in the sharing series itself no longer
  // count. One step is followed: share indices in the target are not looked at, which also means
  // that two series sharing from each other cannot loop.
  if (ShareTarget(instance, &shareChannel, &shareSeries)) {
    instance = obs->GetSeriesInstance(shareChannel, shareSeries);
  }
  return instance != nullptr &&
         FindVector(instance, tagSeriesValues) != nullptr;
}

}  // namespace

ObservationView ReadObservation(CPQDIF_R_Observation* obs) {
  ObservationView view;
  view.channelCount = obs->GetChannelCount();
  TIMESTAMPPQDIF created;
  view.infoRead = obs->GetObservationInfo(view.start, created, view.name);
  // Start and name are reset together, so a failed read shows defaults and not whatever the call
  // left in them.
  if (!view.infoRead) {
    view.start = TIMESTAMPPQDIF();
    view.name.clear();
  }
  // Converted after the reset above, so that it agrees with view.start in either case.
  view.startDays = TimestampToDays(view.start);
  CPQDIF_E_Vector* channelTriggers = nullptr;
  view.triggerRead =
      obs->GetTriggerInfo(view.triggerMethod, channelTriggers, view.triggered);
  uint8_t method[kScalarValueSize];
  // The method is read again from the observation's root, apart from GetTriggerInfo. It therefore
  // has a flag of its own and can be reported even when triggerRead is false; a value found here
  // replaces the one from that call.
  view.hasTriggerMethod = GetScalarOfType(obs->GetRoot(), tagTriggerMethodID,
                                          ID_PHYS_TYPE_UNS_INTEGER4, method);
  if (view.hasTriggerMethod) view.triggerMethod = int(DecodeFixed32(method));
  if (!view.triggerRead) view.triggered = TIMESTAMPPQDIF();
  return view;
}

ChannelView ReadChannel(CPQDIF_R_Observation* obs, int channel) {
  ChannelView view;
  view.index = channel;
  // An out-of-range channel gives a view with just its index set, and no query is made for it.
  if (channel < 0 || channel >= obs->GetChannelCount()) return view;
  view.seriesCount = obs->GetSeriesCount(channel);
  int definition = 0;
  // Read into a local, so that the view keeps its default definition when the lookup fails.
  if (obs->GetChannelDefnIdx(channel, definition)) view.definition = definition;
  view.described = obs->GetChannelInfo(
      channel, view.name, view.phase, view.quantityType, view.quantityMeasured);
  view.hasFrequency = obs->GetChannelFrequency(channel, view.frequency);
  // A frequency of 0.0 can thus mean "absent"; hasFrequency tells the two apart, as hasGroup does
  // for group 0 below.
  if (!view.hasFrequency) view.frequency = 0.0;
  view.hasGroup = obs->GetChannelGroupId(channel, view.group);
  if (!view.hasGroup) view.group = 0;
  return view;
}

// The text a writer gave the series' value type, when it gave one.
std::string ValueTypeName(CPQDIF_R_General* dataSource, int definition,
                          int series) {
  std::string name;
  CPQDIF_E_Vector* text = FindVector(
      GetSeriesDefn(*dataSource, definition, series), tagValueTypeName);
  // Returns a fresh empty string, so that text left in name by a failed GetText is not passed on.
  if (text == nullptr || !text->GetText(name)) return std::string();
  return name;
}

SeriesView ReadSeries(CPQDIF_R_Observation* obs, int channel, int series,
                      bool withValues) {
  SeriesView view;
  view.channel = channel;
  view.index = series;
  view.described = obs->GetSeriesInfo(channel, series, view.units,
                                      view.characteristic, view.valueType);
  // Without a description the fields filled in this block keep their defaults, yet the values are
  // still looked for below.
  if (view.described) {
    int physicalType = -1;
    view.physicalType =
        obs->GetSeriesPhysicalType(channel, series, physicalType) ? physicalType
                                                                  : -1;
    // Passed as locals, so a failed call cannot disturb the scale and offset already in the view.
    double scale = 1.0;
    double offset = 0.0;
    if (obs->GetSeriesScaleOffset(channel, series, scale, offset)) {
      view.scale = scale;
      view.offset = offset;
    }
    // The C interface does not hand out the storage method; it comes from
    // the same series definition that GetSeriesInfo read.
    int definition = 0;
    // GetSeriesDefnInfo hands out four results at once. These three only receive what the view
    // already has from GetSeriesInfo; the storage method is the one kept.
    int units = 0;
    GUID valueType{};
    GUID characteristic{};
    // The data source is dereferenced below, so the null test has to come first.
    if (obs->GetChannelDefnIdx(channel, definition) &&
        obs->DataSource() != nullptr) {
      GetSeriesDefnInfo(*obs->DataSource(), definition, series, units,
                        valueType, characteristic, view.storageMethod);
      view.valueTypeName = ValueTypeName(obs->DataSource(), definition, series);
    }
  }
  // Asked even without withValues, so a listing can show that values exist without decoding them.
  // When they were requested, holdsValues true with decoded false means they are stored but gave
  // no array.
  view.holdsValues = HoldsValues(obs, channel, series);
  if (withValues) {
    view.decoded = ReadSeriesValues(obs, channel, series, &view.values);
  }
  return view;
}

bool ReadSeriesValues(CPQDIF_R_Observation* obs, int channel, int series,
                      std::vector<double>* values) {
  int count = 0;
  std::unique_ptr<double, ArrayFree> array(
      obs->GetSeriesData(channel, series, count));
  // On failure *values keeps its earlier content, so callers must go by the result.
  if (array == nullptr) return false;
  // The values are copied because the array is freed on return. A non-null array with count 0
  // gives an empty vector and true.
  values->assign(array.get(), array.get() + count);
  return true;
}

}  // namespace tool
}  // namespace corvalt
