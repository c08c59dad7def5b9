// Only the first channel's time series is decoded: the rest comes from the
// descriptions.
#include "tool/views/observation_summary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "tags/tag_ids.h"
#include "tool/number_format.h"
#include "tool/views/observation_data.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {
namespace {

// Distinct texts in the order first seen; a set keeps adding linear in
// the number of channels.
struct DistinctTexts {
  std::vector<std::string> items;
  std::unordered_set<std::string> seen;
};

// insert().second is true only for a text not seen before, so items keeps first-seen order. Empty
// texts are dropped, which lets callers pass a missing name unchecked.
void AddOnce(DistinctTexts* list, const std::string& item) {
  if (!item.empty() && list->seen.insert(item).second) {
    list->items.push_back(item);
  }
}

// Shows at most `shown` items and counts the rest: Va, Vb, Vc, Vn and Ia with a limit of 3 give
// "Va, Vb, Vc +2".
std::string Join(const DistinctTexts& distinct, const char* between,
                 size_t shown) {
  const std::vector<std::string>& items = distinct.items;
  std::string text;
  for (size_t i = 0; i < items.size() && i < shown; ++i) {
    if (i > 0) text += between;
    text += items[i];
  }
  if (items.size() > shown) {
    text += " +" + std::to_string(items.size() - shown);
  }
  return text;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Significant(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// "6400 S/s, 0.06 s" from the time series of the channel.
std::string Sampling(ObservationReader* obs, const ChannelData& channel) {
  for (const SeriesView& s : channel.series) {
    // IsTimeSeries also accepts timestamps, but the rate below needs offsets in seconds.
    if (!IsTimeSeries(s) || s.units != ID_QU_SECONDS) continue;
    ValueArray t;
    // A step needs two values. Failure here ends the search, and the summary then leaves out the
    // sampling part.
    if (!ReadSeriesValues(obs, s.channel, s.index, &t) || t.size() < 2) break;
    // The mean step over n - 1 gaps: 384 values from 0 to 383/6400 s give 1/6400 s, so 6400 S/s.
    // The length counts one step per value, 384/6400 = 0.06 s.
    const double step = (t.back() - t.front()) / double(t.size() - 1);
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(step > 0.0) || !std::isfinite(step)) break;
    return Significant(1.0 / step) + " S/s, " +
           Significant(step * double(t.size())) + " s";
  }
  return std::string();
}

}  // namespace

std::string SummarizeObservation(ObservationReader* obs) {
  const std::vector<ChannelData> channels = DescribeChannels(obs);
  if (channels.empty()) return "no channels";
  DistinctTexts kinds, names, characteristics, valueTypes;
  bool allWaveform = true;
  for (const ChannelData& data : channels) {
    const ChannelView& c = data.channel;
    const std::string kind =
        c.described ? QuantityTypeShort(c.quantityType) : std::string();
    AddOnce(&kinds, kind == "valuelog" ? "trend" : kind);
    // A single channel that is undescribed or of another type moves the whole observation to the
    // general form below.
    allWaveform =
        allWaveform && c.described && c.quantityType == ID_QT_WAVEFORM;
    AddOnce(&names, ChannelName(c));
    for (const SeriesView& s : data.series) {
      // The time base would otherwise add its own characteristic and value type to the lists.
      if (!s.described || IsTimeSeries(s)) continue;
      AddOnce(&characteristics, Upper(CharacteristicShort(s.characteristic)));
      AddOnce(&valueTypes, ValueTypeShort(s));
    }
  }
  const std::string count = std::to_string(channels.size()) + " ch";
  if (allWaveform) {
    // The first channel's sampling stands for all channels; the others are not decoded.
    const std::string sampling = Sampling(obs, channels.front());
    return "waveform " + count + (sampling.empty() ? "" : ", " + sampling);
  }
  // A trend is a value log; kinds without a dictionary name go unnamed.
  std::string text = Join(kinds, "/", 3);
  text += (text.empty() ? "" : " ") + Join(names, ", ", 3);
  if (channels.size() > 1) text += " (" + count + ")";
  const std::string what = Join(characteristics, ", ", 4);
  const std::string types = Join(valueTypes, "/", 6);
  if (!what.empty() || !types.empty()) {
    text += ":";
    if (!what.empty()) text += " " + what;
    if (!types.empty()) text += " (" + types + ")";
  }
  return text;
}

}  // namespace tool
}  // namespace corvalt
