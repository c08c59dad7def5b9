// Names through the tag dictionary, shortened for columns and summaries.
#include "tool/series_labels.h"

#include <cctype>

#include "tags/tag_ids.h"
#include "tool/names.h"

namespace corvalt {
namespace tool {
namespace {

std::string UpperCase(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string KnownIdentifierName(const GUID& value) {
  return IsKnownGuidIdentifier(value) ? GuidIdentifierName(value)
                                      : std::string();
}

std::string PhaseShort(int phase) {
  return UpperCase(
      ShortName(IntIdentifierName(tagPhaseID, phase), "ID_PHASE_"));
}

std::string QuantityMeasuredShort(int quantity) {
  return ShortName(IntIdentifierName(tagQuantityMeasuredID, quantity),
                   "ID_QM_");
}

std::string QuantityTypeShort(const GUID& type) {
  return ShortName(KnownIdentifierName(type), "ID_QT_");
}

std::string CharacteristicShort(const GUID& characteristic) {
  return ShortName(KnownIdentifierName(characteristic), "ID_QC_");
}

std::string UnitsShort(int units) {
  return ShortName(IntIdentifierName(tagQuantityUnitsID, units), "ID_QU_");
}

std::string ValueTypeShort(const SeriesView& s) {
  return !s.valueTypeName.empty() ? s.valueTypeName
                                  : ShortName(KnownIdentifierName(s.valueType),
                                              "ID_SERIES_VALUE_TYPE_");
}

bool IsTimeSeries(const SeriesView& s) {
  return s.described &&
         (s.units == ID_QU_SECONDS || s.units == ID_QU_TIMESTAMP);
}

std::string ChannelName(const ChannelView& c) {
  return c.described && !c.name.empty() ? c.name
                                        : "channel " + std::to_string(c.index);
}

std::string SeriesLabel(const SeriesView& s) {
  const std::string valueType = ValueTypeShort(s);
  const std::string kind = s.described && !valueType.empty()
                               ? valueType
                               : "series " + std::to_string(s.index);
  return kind + " [" + UnitsShort(s.units) + "]";
}

}  // namespace tool
}  // namespace corvalt
