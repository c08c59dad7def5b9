// Names through the tag dictionary, shortened for columns and summaries.
#include "tool/views/series_labels.h"

#include "model/column_names.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {
// Chooses the texts shown for channels and series, with a fallback where a stored name is absent.
// ColumnHeader builds on the label already held in ChannelData, not on ChannelName, so columns of
// channels sharing a name stay distinct.
std::string ValueTypeShort(const SeriesView& s) {
  return !s.valueTypeName.empty() ? s.valueTypeName
                                  : ShortName(KnownIdentifierName(s.valueType),
                                              "ID_SERIES_VALUE_TYPE_");
}

bool IsTimeSeries(const SeriesView& s) {
  // Units count only once the series is described.
  return s.described &&
         (s.units == ID_QU_SECONDS || s.units == ID_QU_TIMESTAMP);
}

std::string ChannelName(const ChannelView& c) {
  return c.described && !c.name.empty() ? c.name
                                        : "channel " + std::to_string(c.index);
}

std::string ColumnHeader(const ChannelData& channel, const SeriesView& s) {
  // Without a definition there is no value type or unit to show, so the index identifies the
  // series.
  if (!s.described) {
    return channel.label + " " + model::UndescribedSeriesLabel(s.index);
  }
  return model::ColumnName(channel.label,
                           model::ValueTypeLabel(s.valueType, s.valueTypeName),
                           s.units);
}

}  // namespace tool
}  // namespace corvalt
