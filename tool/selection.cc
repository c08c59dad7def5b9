// Matching is case-insensitive throughout; identifiers match by their
// short name or their full dictionary name.
#include "tool/selection.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>

#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tool/observation_number.h"
#include "tool/tool_error.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {
namespace {

// Narrows the channels of an observation to those that meet a Selection, and words the message for
// when none do. Select first rejects unusable channel indices, then puts each channel through
// ChannelMatches and, under series criteria, its series through SeriesMatches; both test a
// criterion with AnyMatches, where an empty one holds. SelectionOffer gathers the names the
// channels go by, and NoMatchMessage sets them beside the selection's own description. Select
// moves elements out of the list it is given, so a caller that hands its list over fills the offer
// first.
std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// At most nine digits keep the value within a 32-bit int, so std::stoi on it cannot overflow:
// "999999999" is an index, "1234567890" is matched as a name.
bool IsIndex(const std::string& text) {
  return !text.empty() && text.size() < 10 &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// `wanted` names the identifier whose short name is `shortName` and whose
// full name is `fullName`.
bool NamesIdentifier(const std::string& wanted, const std::string& shortName,
                     const std::string& fullName) {
  const std::string w = Lower(wanted);
  // Without the test for an empty short name, an empty wanted value would match an identifier that
  // has none.
  return !shortName.empty() && (w == Lower(shortName) || w == Lower(fullName));
}

bool GlobMatches(const std::string& pattern, const std::string& name) {
  // FNM_PATHNAME is not set, so "*" also spans a slash: "V*" matches "V/a". An error from fnmatch
  // is nonzero too and counts as no match.
  return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// Whether any of the wanted values matches; true when none is wanted.
template <typename Matches>
bool AnyMatches(const std::vector<std::string>& wanted, Matches matches) {
  if (wanted.empty()) return true;
  for (const std::string& w : wanted) {
    if (matches(w)) return true;
  }
  return false;
}

bool ChannelMatches(const Selection& selection, const ChannelData& data) {
  const ChannelView& c = data.channel;
  // Digits select by index alone, so "2" does not find a channel named "2". Other text is tried on
  // the stored name and on the label: "Va HD" takes every channel of that name, "Va HD h2" the one
  // so labelled.
  if (!AnyMatches(selection.channels, [&](const std::string& wanted) {
        return IsIndex(wanted) ? std::stoi(wanted) == c.index
                               : GlobMatches(wanted, ChannelName(c)) ||
                                     GlobMatches(wanted, data.label);
      })) {
    return false;
  }
  // AnyMatches would compare whatever phase the view holds, so a channel without a definition is
  // turned away first; with no phase wanted it may still pass.
  if (!selection.phases.empty() && !c.described) return false;
  if (!AnyMatches(selection.phases, [&](const std::string& wanted) {
        return NamesIdentifier(wanted, PhaseShort(c.phase),
                               IntIdentifierName(tagPhaseID, c.phase));
      })) {
    return false;
  }
  if (!selection.quantities.empty() && !c.described) return false;
  // One option covers two identifiers, the quantity measured and the quantity type; a match on
  // either is enough.
  return AnyMatches(selection.quantities, [&](const std::string& wanted) {
    return NamesIdentifier(
               wanted, QuantityMeasuredShort(c.quantityMeasured),
               IntIdentifierName(tagQuantityMeasuredID, c.quantityMeasured)) ||
           NamesIdentifier(wanted, QuantityTypeShort(c.quantityType),
                           KnownIdentifierName(c.quantityType));
  });
}

bool SeriesMatches(const Selection& selection, const SeriesView& s) {
  // The writer's own value type name hides the dictionary's in ValueTypeShort, so the dictionary's
  // short name is tried as well: a series its writer calls "mean" under ID_SERIES_VALUE_TYPE_AVG
  // answers to "mean", "avg" and the full name.
  if (!AnyMatches(selection.valueTypes, [&](const std::string& wanted) {
        return NamesIdentifier(wanted, ValueTypeShort(s),
                               KnownIdentifierName(s.valueType)) ||
               NamesIdentifier(wanted,
                               ShortName(KnownIdentifierName(s.valueType),
                                         "ID_SERIES_VALUE_TYPE_"),
                               KnownIdentifierName(s.valueType));
      })) {
    return false;
  }
  if (!AnyMatches(selection.characteristics, [&](const std::string& wanted) {
        return NamesIdentifier(wanted, CharacteristicShort(s.characteristic),
                               KnownIdentifierName(s.characteristic));
      })) {
    return false;
  }
  // A series without a definition is not chosen, even if its fields happen to match.
  return s.described;
}

void AddOnce(std::vector<std::string>* list, const std::string& item) {
  if (item.empty()) return;
  // The comparison is exact, so "AVG" and "avg" are both listed; the order is that of first
  // appearance.
  if (std::find(list->begin(), list->end(), item) == list->end()) {
    list->push_back(item);
  }
}

std::string Join(const std::vector<std::string>& items) {
  constexpr size_t kShown = 12;
  std::string text;
  for (size_t i = 0; i < items.size() && i < kShown; ++i) {
    if (i > 0) text += ", ";
    text += items[i];
  }
  // Fifteen items give the first twelve and then " and 3 more".
  if (items.size() > kShown) {
    text += " and " + std::to_string(items.size() - kShown) + " more";
  }
  return text.empty() ? "none" : text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool Selection::Empty() const {
  return channels.empty() && phases.empty() && quantities.empty() &&
         valueTypes.empty() && characteristics.empty();
}

std::string Selection::Describe() const {
  std::string text;
  // Channels "Va" and "Vb" with phase "AN" give --channel "Va" --channel "Vb" --phase "AN"; empty
  // values are left out.
  auto add = [&text](const std::string& option, const std::string& value) {
    if (value.empty()) return;
    if (!text.empty()) text += ' ';
    text += option + ' ' + Quoted(value);
  };
  for (const std::string& c : channels) add("--channel", c);
  for (const std::string& p : phases) add("--phase", p);
  for (const std::string& q : quantities) add("--quantity", q);
  for (const std::string& v : valueTypes) add("--value-type", v);
  for (const std::string& c : characteristics) add("--characteristic", c);
  return text;
}

std::vector<ChannelData> Select(const Selection& selection,
                                std::vector<ChannelData> channels) {
  // The indices are checked against the full list before anything is moved: with 3 channels "2"
  // passes and "3" throws. A negative number is not an index to IsIndex and would otherwise be
  // tried as a glob.
  for (const std::string& wanted : selection.channels) {
    if (LooksLikeNumber(wanted) && wanted[0] == '-') {
      throw UsageError("--channel must be a channel index 0.." +
                       std::to_string(int(channels.size()) - 1) +
                       ", a name or a glob of names, got " + wanted);
    }
    if (IsIndex(wanted) && std::stoi(wanted) >= int(channels.size())) {
      throw ToolError("channel index " + wanted +
                      " out of range (the observation has " +
                      std::to_string(channels.size()) + " channels)");
    }
  }
  const bool bySeries =
      !selection.valueTypes.empty() || !selection.characteristics.empty();
  std::vector<ChannelData> kept;
  for (ChannelData& data : channels) {
    if (!ChannelMatches(selection, data)) continue;
    if (bySeries) {
      std::vector<SeriesView> series;
      bool any = false;
      for (SeriesView& s : data.series) {
        // The time base keeps its place among the series but does not set any, so a channel cannot
        // stay on the strength of its time base alone.
        if (IsTimeSeries(s)) {
          series.push_back(std::move(s));
        } else if (SeriesMatches(selection, s)) {
          series.push_back(std::move(s));
          any = true;
        }
      }
      // Series already moved out of data are lost here, which is harmless because the channel is
      // dropped with them.
      if (!any) continue;
      data.series = std::move(series);
    }
    kept.push_back(std::move(data));
  }
  return kept;
}

void SelectionOffer::Add(const std::vector<ChannelData>& channels) {
  for (const ChannelData& data : channels) {
    const ChannelView& c = data.channel;
    AddOnce(&labels_, data.label);
    if (c.described) {
      AddOnce(&phases_, PhaseShort(c.phase));
      AddOnce(&quantities_, QuantityMeasuredShort(c.quantityMeasured));
    }
    for (const SeriesView& s : data.series) {
      // Time series are not offered, as matching one would not keep a channel in Select.
      if (!s.described || IsTimeSeries(s)) continue;
      AddOnce(&valueTypes_, ValueTypeShort(s));
      AddOnce(&characteristics_, CharacteristicShort(s.characteristic));
    }
  }
}

std::string SelectionOffer::Describe() const {
  return "channels " + Join(labels_) + "; phases " + Join(phases_) +
         "; quantities " + Join(quantities_) + "; value types " +
         Join(valueTypes_) + "; characteristics " + Join(characteristics_);
}

std::string NoMatchMessage(const Selection& selection,
                           const SelectionOffer& offer,
                           const std::string& where) {
  return "nothing matches " + selection.Describe() + "; " + where + " has " +
         offer.Describe();
}

}  // namespace tool
}  // namespace corvalt
