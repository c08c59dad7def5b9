// Names through the tag dictionary, shortened for columns and summaries.
#include "tool/series_labels.h"

#include "tags/identifier_name.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {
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
