// Field names and values of the observation JSON: every identifier both
// as stored and by its dictionary name.
#include "tool/formats/observation_json.h"

#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tool/pqdif_file.h"
#include "tool/views/series_stats.h"

namespace corvalt {
namespace tool {

std::string GuidWithName(const GUID& value) {
  return IsKnownGuidIdentifier(value)
             ? GuidIdentifierName(value) + " (" + FormatGuid(value) + ")"
             : GuidIdentifierName(value);
}

// Members appear in the order they are assigned here. What the view could not read is left out
// rather than written as null, so a reader has to test for the key.
Json ObservationJson(const PqdifFile& file, int number,
                     const ObservationView& view, Epoch epoch) {
  Json doc;
  doc["file"] = file.Path();
  doc["observation"] = number;
  // number is used as a zero-based index into the observation records and must be valid for this
  // file.
  doc["record"] = file.ObservationRecords()[size_t(number)];
  doc["epoch"] = EpochName(epoch);
  doc["info_read"] = view.infoRead;
  if (view.infoRead) {
    doc["name"] = view.name;
    doc["start"] = FormatTimestamp(view.start, epoch);
    doc["start_days"] = JsonNumber(view.startDays);
  }
  if (view.hasTriggerMethod) {
    doc["trigger_method"] = view.triggerMethod;
    doc["trigger_method_name"] =
        IntIdentifierName(tagTriggerMethodID, view.triggerMethod);
  }
  if (view.triggerRead) {
    doc["time_triggered"] = FormatTimestamp(view.triggered, epoch);
  }
  doc["channel_count"] = view.channelCount;
  return doc;
}

Json ChannelJson(ObservationReader* obs, const ChannelView& c) {
  // A braced list of pairs that each start with a string becomes a JSON object, not an array of
  // arrays.
  Json item = {{"index", c.index}, {"described", c.described}};
  // A negative definition means there is none, and the key is left out.
  if (c.definition >= 0) item["definition"] = c.definition;
  if (c.described) {
    // nameLength is the length of the whole name, so a view holding 32 characters of a
    // 40-character name has it read again through obs. Otherwise obs is not used here.
    item["name"] =
        c.nameLength > c.name.size() ? FullChannelName(obs, c.index) : c.name;
    item["phase"] = c.phase;
    item["phase_name"] = IntIdentifierName(tagPhaseID, c.phase);
    item["quantity_measured"] = c.quantityMeasured;
    item["quantity_measured_name"] =
        IntIdentifierName(tagQuantityMeasuredID, c.quantityMeasured);
    item["quantity_type"] = FormatGuid(c.quantityType);
    item["quantity_type_name"] = GuidIdentifierName(c.quantityType);
  }
  // Unlike definition, these two keys are always present, with null for no value. A frequency that
  // is not finite is null as well, so null does not tell the two apart.
  item["frequency"] = c.hasFrequency ? JsonNumber(c.frequency) : Json();
  item["group"] = c.hasGroup ? Json(c.group) : Json();
  item["series_count"] = c.seriesCount;
  return item;
}

Json SeriesJson(const SeriesView& s) {
  Json item = {{"index", s.index}, {"described", s.described}};
  // A series without a description ends here with two keys; the fields below would have nothing
  // behind them.
  if (!s.described) return item;
  item["units"] = s.units;
  item["units_name"] = IntIdentifierName(tagQuantityUnitsID, s.units);
  item["units_symbol"] = UnitsSymbol(s.units);
  item["value_type"] = FormatGuid(s.valueType);
  item["value_type_name"] = GuidIdentifierName(s.valueType);
  item["value_type_text"] = s.valueTypeName;
  item["characteristic"] = FormatGuid(s.characteristic);
  item["characteristic_name"] = GuidIdentifierName(s.characteristic);
  item["storage_method"] = s.storageMethod;
  item["storage_method_name"] = StorageMethodName(s.storageMethod);
  item["physical_type"] = s.physicalType;
  // A negative type is still written as its number, but it has no name to look up.
  if (s.physicalType >= 0) {
    item["physical_type_name"] = PhysicalTypeName(s.physicalType);
  }
  item["scale"] = JsonNumber(s.scale);
  item["offset"] = JsonNumber(s.offset);
  item["holds_values"] = s.holdsValues;
  item["decoded"] = s.decoded;
  if (s.decoded) {
    const SeriesStats stats = ComputeStats(s.values);
    item["count"] = s.values.size();
    // With no statistics to show, minimum and maximum are left out while count stays.
    if (stats.any) {
      item["minimum"] = JsonNumber(stats.minimum);
      item["maximum"] = JsonNumber(stats.maximum);
    }
  }
  return item;
}

}  // namespace tool
}  // namespace corvalt
