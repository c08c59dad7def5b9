// Each series' values are decoded, written and dropped before the next.
#include "tool/formats/json_export.h"

#include "tool/formats/observation_json.h"
#include "tool/pqdif_file.h"

namespace corvalt {
namespace tool {

// Writes one observation as a JSON object piece by piece: its description first, then an array of
// channels, each with an array of series. Every Begin call needs its End call in the matching
// order.
void StreamObservationJson(JsonStream& json, const PqdifFile& file, int number,
                           ObservationReader* obs,
                           std::vector<ChannelData> channels, Epoch epoch,
                           OutputTarget& target) {
  json.BeginObject();
  json.Members(ObservationJson(file, number, ReadObservation(obs), epoch));
  json.Key("channels");
  json.BeginArray();
  for (ChannelData& data : channels) {
    json.BeginObject();
    Json channel = ChannelJson(obs, data.channel);
    channel["label"] = data.label;
    json.Members(channel);
    json.Key("series");
    json.BeginArray();
    for (SeriesView& s : data.series) {
      LoadSeriesValues(obs, file.Path(), &s);
      json.BeginObject();
      json.Members(SeriesJson(s));
      // A series that was not decoded keeps its description but gets no "values" key.
      if (s.decoded) {
        json.Key("values");
        json.BeginNumbers();
        json.Numbers(s.values.begin(), s.values.end());
        json.EndNumbers();
      }
      json.EndObject();
      // channels lives until the function returns, so without this each series would hold its
      // values until then.
      s.values = ValueArray();
      target.Check();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace tool
}  // namespace corvalt
