// Writes the PQDIF files that the Python package's tests read, through the
// project's own file builder, and a manifest (fixtures.json) saying what
// each file stores, so the tests can compute what they should read back.
//
//   make_fixtures <directory>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/hostile_inputs.h"
#include "testing/trend_files.h"
#include "testing/waveforms.h"

namespace corvalt {
namespace {

namespace tf = testfile;

// A value type other than the default, standing for the series that holds
// an observation's sample times.
constexpr GUID kTimeValueType = MakeGuid(0x0a1b2c3d, 0x0001, 0x0002, 0x03, 0x04,
                                         0x05, 0x06, 0x07, 0x08, 0x09, 0x0a);
// The format's minimum, maximum and average value types, which daily trend
// files store.
constexpr GUID kMinValueType = MakeGuid(0x67f6af98, 0xf753, 0x11cf, 0x9d, 0x89,
                                        0x00, 0x80, 0xc7, 0x2e, 0x70, 0xa3);
constexpr GUID kMaxValueType = MakeGuid(0x67f6af99, 0xf753, 0x11cf, 0x9d, 0x89,
                                        0x00, 0x80, 0xc7, 0x2e, 0x70, 0xa3);
constexpr GUID kAvgValueType = MakeGuid(0x67f6af9a, 0xf753, 0x11cf, 0x9d, 0x89,
                                        0x00, 0x80, 0xc7, 0x2e, 0x70, 0xa3);
// The format's disturbance category of an instantaneous sag.
constexpr GUID kSagCategory = MakeGuid(0xdd56ef6a, 0x7edd, 0x11d2, 0xb3, 0x0a,
                                       0x00, 0x60, 0x97, 0x89, 0xd1, 0x93);
constexpr GUID kRmsCharacteristic = MakeGuid(
    0x0a1b2c3d, 0x0003, 0x0004, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a);

struct SeriesDefPlan {
  uint32_t units = ID_QU_VOLTS;
  uint32_t method = ID_SERIES_METHOD_VALUES;
  GUID valueType = ID_SERIES_VALUE_TYPE_VAL;
  std::optional<GUID> characteristic;
};

struct ChannelDefPlan {
  std::string name;
  uint32_t phase = ID_PHASE_AN;
  uint32_t measured = ID_QM_VOLTAGE;
  std::vector<SeriesDefPlan> series;
};

// The definition of a series of sample times in seconds.
SeriesDefPlan TimeSeriesDef() {
  return {ID_QU_SECONDS, ID_SERIES_METHOD_VALUES, kTimeValueType, std::nullopt};
}

struct SeriesPlan {
  int physicalType = ID_PHYS_TYPE_REAL8;
  std::vector<double> stored;  // empty: the instance stores no values
  std::optional<double> scale;
  std::optional<double> offset;
};

struct ChannelPlan {
  uint32_t defn = 0;
  std::optional<double> frequency;
  std::optional<int> groupId;  // written as INTEGER2 when negative, else UNS2
  std::vector<SeriesPlan> series;
};

struct TriggerPlan {
  uint32_t method = ID_TRIGGER_METH_CHANNEL;
  uint32_t day = 0;
  double seconds = 0.0;
};

// What an event's observation says of it: magnitude (per unit), duration
// (seconds) and disturbance category.
struct EventPlan {
  double magnitude = 0.0;
  double duration = 0.0;
  GUID category{};
};

struct ObservationPlan {
  std::optional<EventPlan> event;
  std::string name;
  uint32_t day = 0;
  double seconds = 0.0;
  std::optional<TriggerPlan> trigger;
  std::vector<ChannelPlan> channels;
};

struct FilePlan {
  std::string fileName;
  bool zlib = false;
  bool dataSource = true;
  std::vector<ChannelDefPlan> definitions;
  std::vector<ObservationPlan> observations;
};

tf::Record DataSourceOf(const FilePlan& plan) {
  tf::DataSource source;
  for (const ChannelDefPlan& def : plan.definitions) {
    tf::ChannelDefn defn;
    defn.name = def.name;
    defn.phaseId = def.phase;
    defn.quantityMeasured = def.measured;
    for (const SeriesDefPlan& s : def.series) {
      tf::SeriesDefn series;
      series.quantityUnits = s.units;
      series.storageMethod = s.method;
      series.valueType = s.valueType;
      series.characteristic = s.characteristic;
      defn.series.push_back(series);
    }
    source.channels.push_back(defn);
  }
  return tf::DataSourceRecord(source);
}

tf::Record SettingsOf(const FilePlan& plan) {
  tf::MonitorSettings settings;
  for (uint32_t i = 0; i < plan.definitions.size(); ++i) {
    tf::ChannelSetting setting;
    setting.defnIdx = i;
    settings.channels.push_back(setting);
  }
  return tf::MonitorSettingsRecord(settings);
}

tf::Record ObservationOf(const ObservationPlan& plan) {
  tf::Observation observation;
  observation.name = plan.name;
  if (plan.event) {
    observation.extra.push_back(
        tf::Scalar(tagCharactMagnitude, tf::Real8(plan.event->magnitude)));
    observation.extra.push_back(
        tf::Scalar(tagCharactDuration, tf::Real8(plan.event->duration)));
    observation.extra.push_back(
        tf::Scalar(tagDisturbanceCategoryID, tf::Guid(plan.event->category)));
  }
  observation.startTime = TIMESTAMPPQDIF{plan.day, plan.seconds};
  if (plan.trigger) {
    observation.triggerMethod = plan.trigger->method;
    observation.triggerTime =
        TIMESTAMPPQDIF{plan.trigger->day, plan.trigger->seconds};
  }
  for (const ChannelPlan& c : plan.channels) {
    tf::ChannelInstance channel;
    channel.defnIdx = c.defn;
    channel.frequency = c.frequency;
    if (c.groupId) {
      channel.groupId = *c.groupId < 0 ? tf::Int2(int16_t(*c.groupId))
                                       : tf::Uns2(uint16_t(*c.groupId));
    }
    for (const SeriesPlan& s : c.series) {
      tf::SeriesInstance series;
      if (!s.stored.empty())
        series.values = tf::Array(s.physicalType, s.stored);
      if (s.scale) series.scale = tf::Real8(*s.scale);
      if (s.offset) series.offset = tf::Real8(*s.offset);
      channel.series.push_back(series);
    }
    observation.channels.push_back(channel);
  }
  return tf::ObservationRecord(observation);
}

tf::FileLayout LayoutOf(const FilePlan& plan) {
  tf::FileLayout layout;
  if (plan.zlib) layout.container = tf::ZlibContainer();
  if (plan.dataSource) {
    layout.records.push_back(DataSourceOf(plan));
    layout.records.push_back(SettingsOf(plan));
  }
  for (const ObservationPlan& o : plan.observations) {
    layout.records.push_back(ObservationOf(o));
  }
  return layout;
}

// ---- The manifest -------------------------------------------------------

std::string Number(double v) {
  if (std::isnan(v)) return "NaN";  // as Python's json module reads it
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

template <typename T, typename F>
std::string Optional(const std::optional<T>& v, F write) {
  return v ? write(*v) : std::string("null");
}

template <typename T, typename F>
std::string List(const std::vector<T>& items, F write) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += write(items[i]);
  }
  return out + "]";
}

std::string IntText(int v) { return std::to_string(v); }

std::string SeriesJson(const SeriesDefPlan& def, const SeriesPlan& s) {
  return "{\"units\": " + std::to_string(def.units) +
         ", \"method\": " + std::to_string(def.method) +
         ", \"value_type\": " + Quoted(FormatGuid(def.valueType)) +
         ", \"characteristic\": " +
         Quoted(FormatGuid(def.characteristic.value_or(GUID{}))) +
         ", \"physical_type\": " + std::to_string(s.physicalType) +
         ", \"stored\": " + List(s.stored, Number) +
         ", \"scale\": " + Optional(s.scale, Number) +
         ", \"offset\": " + Optional(s.offset, Number) + "}";
}

std::string ChannelJson(const FilePlan& plan, const ChannelPlan& c) {
  const ChannelDefPlan& def = plan.definitions[c.defn];
  std::vector<std::string> series;
  for (size_t j = 0; j < c.series.size(); ++j) {
    series.push_back(SeriesJson(def.series[j], c.series[j]));
  }
  return "{\"name\": " + Quoted(def.name) +
         ", \"phase_id\": " + std::to_string(def.phase) +
         ", \"quantity_measured\": " + std::to_string(def.measured) +
         ", \"frequency\": " + Optional(c.frequency, Number) +
         ", \"group_id\": " + Optional(c.groupId, IntText) + ", \"series\": " +
         List(series, [](const std::string& s) { return s; }) + "}";
}

std::string TriggerJson(const TriggerPlan& t) {
  return "{\"method\": " + std::to_string(t.method) +
         ", \"day\": " + std::to_string(t.day) +
         ", \"seconds\": " + Number(t.seconds) + "}";
}

std::string FileJson(const FilePlan& plan) {
  const int first = 1 + (plan.dataSource ? 2 : 0);  // the container first
  std::vector<std::string> observations;
  for (size_t i = 0; i < plan.observations.size(); ++i) {
    const ObservationPlan& o = plan.observations[i];
    observations.push_back(
        "{\"record\": " + std::to_string(first + int(i)) + ", \"name\": " +
        Quoted(o.name) + ", \"day\": " + std::to_string(o.day) +
        ", \"seconds\": " + Number(o.seconds) + ", \"trigger\": " +
        Optional(o.trigger, TriggerJson) + ", \"channels\": " +
        List(o.channels,
             [&](const ChannelPlan& c) { return ChannelJson(plan, c); }) +
        "}");
  }
  return Quoted(plan.fileName) + ": {\"records\": " +
         std::to_string(first + int(plan.observations.size())) +
         ", \"observations\": " +
         List(observations, [](const std::string& s) { return s; }) + "}";
}

// ---- The files ----------------------------------------------------------

FilePlan RichPlan() {
  FilePlan plan;
  plan.fileName = "rich.pqd";
  plan.zlib = true;
  const SeriesDefPlan times = TimeSeriesDef();
  SeriesDefPlan scaled{ID_QU_VOLTS,
                       ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED,
                       ID_SERIES_VALUE_TYPE_VAL, kRmsCharacteristic};
  SeriesDefPlan amps{ID_QU_AMPS, ID_SERIES_METHOD_VALUES,
                     ID_SERIES_VALUE_TYPE_VAL, std::nullopt};
  plan.definitions = {{"Va", ID_PHASE_AN, ID_QM_VOLTAGE, {times, scaled}},
                      {"Ib", ID_PHASE_BN, ID_QM_CURRENT, {times, amps}}};

  ObservationPlan first;
  first.name = "rich observation";
  first.day = 2;
  first.seconds = 86400.0 / 4;
  first.trigger = TriggerPlan{ID_TRIGGER_METH_CHANNEL, 2, 43200.0};
  SeriesPlan sampleTimes{ID_PHYS_TYPE_REAL8, {0.0, 0.5, 1.0, 1.5}, {}, {}};
  first.channels = {
      {0,
       60.0,
       -3,
       {sampleTimes,
        {ID_PHYS_TYPE_INTEGER2, {100, -200, 300, -32768}, 0.5, 1.0}}},
      {1,
       std::nullopt,
       40000,
       {sampleTimes, {ID_PHYS_TYPE_INTEGER4, {7, -8, 2147483647, 0}, {}, {}}}},
  };

  // A name longer than any first guess at a buffer, and no trigger.
  ObservationPlan second;
  second.name = "second observation ";
  while (second.name.size() < 700) second.name += "with a long name ";
  second.day = 44825;
  second.seconds = 3600.0;
  second.channels = {
      {0,
       50.0,
       std::nullopt,
       {{ID_PHYS_TYPE_REAL4, {0.25, 0.75}, {}, {}},
        {ID_PHYS_TYPE_REAL8, {1e300, -0.0, 2.5}, 2.0, -1.0}}},
  };
  plan.observations = {first, second};
  return plan;
}

FilePlan PlainPlan() {
  FilePlan plan;
  plan.fileName = "plain.pqd";
  plan.definitions = {{"V1", ID_PHASE_AN, ID_QM_VOLTAGE, {SeriesDefPlan{}}}};
  ObservationPlan o;
  o.name = "plain";
  o.channels = {{0,
                 std::nullopt,
                 std::nullopt,
                 {{ID_PHYS_TYPE_UNS_INTEGER2, {1, 2, 65535}, {}, {}}}}};
  plan.observations = {o, o};
  plan.observations[1].name = "plain again";
  return plan;
}

FilePlan NoValuesPlan() {
  FilePlan plan = PlainPlan();
  plan.fileName = "no_values.pqd";
  plan.observations.resize(1);
  plan.observations[0].channels[0].series[0].stored.clear();
  // Keep the instance non-empty so only the missing values vector fails.
  plan.observations[0].channels[0].series[0].scale = 1.0;
  return plan;
}

// Values are stored, but the storage method names neither plain nor
// increment-coded values, so they do not decode.
FilePlan UndecodablePlan() {
  FilePlan plan = PlainPlan();
  plan.fileName = "undecodable.pqd";
  plan.observations.resize(1);
  plan.definitions[0].series[0].method = ID_SERIES_METHOD_SCALED;
  return plan;
}

// Many channel instances of one definition whose name is long: the name is
// stored once and must be read and kept once.
FilePlan SharedNamePlan() {
  FilePlan plan;
  plan.fileName = "shared_name.pqd";
  std::string name = "shared ";
  while (name.size() < 200000) name += "long channel name ";
  plan.definitions = {{name, ID_PHASE_AN, ID_QM_VOLTAGE, {SeriesDefPlan{}}}};
  ObservationPlan o;
  o.name = "many channels";
  for (int i = 0; i < 400; ++i) {
    o.channels.push_back({0,
                          std::nullopt,
                          std::nullopt,
                          {{ID_PHYS_TYPE_REAL8, {double(i)}, {}, {}}}});
  }
  plan.observations = {o};
  return plan;
}

FilePlan NoDataSourcePlan() {
  FilePlan plan = PlainPlan();
  plan.fileName = "no_data_source.pqd";
  plan.dataSource = false;
  plan.observations.resize(1);
  return plan;
}

// One day of ten-minute trend values (minimum, average, maximum) of two
// voltage channels, and a short waveform event: the files of an archive.
FilePlan DailyPlan(int day) {
  FilePlan plan;
  char name[32];
  std::snprintf(name, sizeof name, "day-%02d.pqd", day);
  plan.fileName = name;
  plan.zlib = true;
  const SeriesDefPlan times = TimeSeriesDef();
  SeriesDefPlan low{ID_QU_VOLTS, ID_SERIES_METHOD_VALUES, kMinValueType,
                    kRmsCharacteristic};
  SeriesDefPlan mean = low;
  mean.valueType = kAvgValueType;
  SeriesDefPlan high = low;
  high.valueType = kMaxValueType;
  SeriesDefPlan wave{ID_QU_VOLTS, ID_SERIES_METHOD_VALUES,
                     ID_SERIES_VALUE_TYPE_VAL, std::nullopt};
  plan.definitions = {
      {"Va", ID_PHASE_AN, ID_QM_VOLTAGE, {times, low, mean, high}},
      {"Vb", ID_PHASE_BN, ID_QM_VOLTAGE, {times, low, mean, high}},
      {"Va", ID_PHASE_AN, ID_QM_VOLTAGE, {times, wave}}};
  const uint32_t first = 44825 + uint32_t(day);
  ObservationPlan trend;
  trend.name = "trend";
  trend.day = first;
  trend.trigger = TriggerPlan{ID_TRIGGER_METH_PERIODIC, first, 0.0};
  for (uint32_t c = 0; c < 2; ++c) {
    SeriesPlan t{ID_PHYS_TYPE_REAL8, {}, {}, {}};
    SeriesPlan lo = t, avg = t, hi = t;
    for (int k = 0; k < 144; ++k) {
      const double v = 230.0 + 3.0 * std::sin(0.05 * (k + 144 * day) + c);
      t.stored.push_back(600.0 * k);
      lo.stored.push_back(v - 1.5);
      avg.stored.push_back(v);
      hi.stored.push_back(v + 1.25);
    }
    trend.channels.push_back({c, 50.0, std::nullopt, {t, lo, avg, hi}});
  }
  ObservationPlan event;
  event.name = "sag";
  event.day = first;
  event.seconds = 3600.0 * (1 + day % 20);
  event.trigger = TriggerPlan{ID_TRIGGER_METH_CHANNEL, first, event.seconds};
  event.event = EventPlan{0.5 + 0.01 * day, 0.02 * (1 + day), kSagCategory};
  SeriesPlan t{ID_PHYS_TYPE_REAL8, {}, {}, {}};
  SeriesPlan v = t;
  for (int k = 0; k < 32; ++k) {
    t.stored.push_back(k / 1600.0);
    v.stored.push_back(325.0 * std::sin(k * 2 * M_PI / 32));
  }
  event.channels = {{2, 50.0, std::nullopt, {t, v}}};
  plan.observations = {trend, event};
  return plan;
}

// Channels with a time series beside channels without one: an untimed
// channel that stores no values, one that stores a value for each time,
// and one that stores fewer; the untimed channels alone; and time series
// of the same numbers in seconds and in timestamp days.
FilePlan MixedTimingPlan() {
  FilePlan plan;
  plan.fileName = "mixed_timing.pqd";
  const SeriesDefPlan times = TimeSeriesDef();
  SeriesDefPlan stamps = times;
  stamps.units = ID_QU_TIMESTAMP;
  plan.definitions = {
      {"Va", ID_PHASE_AN, ID_QM_VOLTAGE, {times, SeriesDefPlan{}}},
      {"In", ID_PHASE_NONE, ID_QM_CURRENT, {SeriesDefPlan{}}},
      {"Vg", ID_PHASE_NONE, ID_QM_VOLTAGE, {SeriesDefPlan{}}},
      {"Vt", ID_PHASE_BN, ID_QM_VOLTAGE, {stamps, SeriesDefPlan{}}}};
  // An instance that stores no values keeps a scale, so that it is not
  // empty; its method does not apply the scale.
  SeriesPlan none{ID_PHYS_TYPE_REAL8, {}, 1.0, {}};
  ChannelPlan timed{0,
                    std::nullopt,
                    std::nullopt,
                    {{ID_PHYS_TYPE_REAL8, {0.0, 1.0, 2.0}, {}, {}},
                     {ID_PHYS_TYPE_REAL8, {230.0, 231.0, 232.0}, {}, {}}}};
  ChannelPlan empty{1, std::nullopt, std::nullopt, {none}};
  ChannelPlan full{2,
                   std::nullopt,
                   std::nullopt,
                   {{ID_PHYS_TYPE_REAL8, {4.0, 5.0, 6.0}, {}, {}}}};
  ChannelPlan fewer{2,
                    std::nullopt,
                    std::nullopt,
                    {{ID_PHYS_TYPE_REAL8, {4.0, 5.0}, {}, {}}}};
  ObservationPlan beside;
  beside.name = "untimed beside timed";
  beside.day = 44825;
  beside.channels = {timed, empty, full};
  ObservationPlan misfit = beside;
  misfit.name = "untimed misfit";
  misfit.channels = {timed, fewer};
  ObservationPlan alone = beside;
  alone.name = "untimed alone";
  alone.channels = {empty, full};
  ObservationPlan units = beside;
  units.name = "same numbers in other units";
  ChannelPlan stamped = timed;
  stamped.defn = 3;
  stamped.series[1].stored = {7.0, 8.0, 9.0};
  units.channels = {timed, stamped};
  plan.observations = {beside, misfit, alone, units};
  return plan;
}

// Three channels of one time base: the first one's values do not decode,
// the second holds fewer values than times, the third one for each time.
FilePlan UndecodableBesideMisfitPlan() {
  FilePlan plan;
  plan.fileName = "undecodable_beside_misfit.pqd";
  const SeriesDefPlan times = TimeSeriesDef();
  SeriesDefPlan undecodable;
  undecodable.method = ID_SERIES_METHOD_SCALED;
  plan.definitions = {{"Vu", ID_PHASE_AN, ID_QM_VOLTAGE, {times, undecodable}},
                      {"Vf", ID_PHASE_BN, ID_QM_VOLTAGE, {times, {}}},
                      {"Vz", ID_PHASE_CN, ID_QM_VOLTAGE, {times, {}}}};
  const SeriesPlan sampleTimes{ID_PHYS_TYPE_REAL8, {0.0, 1.0, 2.0}, {}, {}};
  ObservationPlan o;
  o.name = "undecodable beside misfit";
  o.day = 44825;
  o.channels = {{0,
                 std::nullopt,
                 std::nullopt,
                 {sampleTimes, {ID_PHYS_TYPE_REAL8, {1.0, 2.0, 3.0}, {}, {}}}},
                {1,
                 std::nullopt,
                 std::nullopt,
                 {sampleTimes, {ID_PHYS_TYPE_REAL8, {4.0, 5.0}, {}, {}}}},
                {2,
                 std::nullopt,
                 std::nullopt,
                 {sampleTimes, {ID_PHYS_TYPE_REAL8, {7.0, 8.0, 9.0}, {}, {}}}}};
  plan.observations = {o};
  return plan;
}

// Times no clock gives: a start that is not a number, a start past any
// calendar, and time series holding NaN and 1e300 seconds.
FilePlan OddTimesPlan() {
  FilePlan plan;
  plan.fileName = "odd_times.pqd";
  const SeriesDefPlan times = TimeSeriesDef();
  plan.definitions = {
      {"Va", ID_PHASE_AN, ID_QM_VOLTAGE, {times, SeriesDefPlan{}}}};
  ObservationPlan nan;
  nan.name = "start not a number";
  nan.day = 44825;
  nan.seconds = std::nan("");
  nan.trigger = TriggerPlan{ID_TRIGGER_METH_CHANNEL, 44825, std::nan("")};
  nan.channels = {{0,
                   std::nullopt,
                   std::nullopt,
                   {{ID_PHYS_TYPE_REAL8, {0.0, 1.0}, {}, {}},
                    {ID_PHYS_TYPE_REAL8, {1.0, 2.0}, {}, {}}}}};
  ObservationPlan far = nan;
  far.name = "start past any calendar";
  far.seconds = 1e20;
  far.trigger->seconds = 1e20;
  ObservationPlan odd = nan;
  odd.name = "odd sample times";
  odd.seconds = 0.0;
  odd.trigger->seconds = 0.0;
  odd.channels[0].series[0].stored = {0.0, std::nan(""), 1e300};
  odd.channels[0].series[1].stored = {1.0, 2.0, 3.0};
  plan.observations = {nan, far, odd};
  return plan;
}

bool Write(const std::string& dir, const FilePlan& plan) {
  return tf::WriteFile(LayoutOf(plan), dir + "/" + plan.fileName);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            std::streamsize(bytes.size()));
  return bool(out);
}

// An observation whose start time is stored as an integer: its name and
// start cannot be read.
bool WriteBadStart(const std::string& dir) {
  tf::FileLayout layout =
      tf::OneSeriesFile(tf::Array(ID_PHYS_TYPE_REAL8, {1.0}));
  tf::Observation observation;
  observation.startTime = std::nullopt;
  observation.extra.push_back(tf::Scalar(tagTimeStart, tf::Uns4(5)));
  tf::ChannelInstance channel;
  channel.series.push_back(tf::SeriesInstance{});
  observation.channels.push_back(channel);
  layout.records.back() = tf::ObservationRecord(observation);
  return tf::WriteFile(layout, dir + "/bad_start.pqd");
}

// The rich file with the link of its third record pointing past the end,
// so the walk lists three records and stops.
bool WriteBrokenChain(const std::string& dir) {
  tf::BuiltFile built = tf::Build(LayoutOf(RichPlan()));
  if (!built.ok) return false;
  tf::SetHeaderField(built, 2, kHeaderNextPositionOffset,
                     uint32_t(built.bytes.size() + 4096));
  return WriteBytes(dir + "/broken_chain.pqd", built.bytes);
}

// The rich file with its last observation's compressed body cut to half
// its stored bytes, headers relinked: the file walks whole, and the loss
// shows only once that body is read.
bool WriteCutBody(const std::string& dir) {
  tf::BuiltFile built = tf::Build(LayoutOf(RichPlan()));
  if (!built.ok) return false;
  const int last = int(built.recordOffsets.size()) - 1;
  std::vector<uint8_t> body = tf::StoredBody(built, last);
  body.resize(body.size() / 2);
  return WriteBytes(dir + "/cut_body.pqd",
                    tf::WithBody(built, last, body).bytes);
}

// A file of every hostile input class, hostile/hostile-<name>.pqd, at a
// scale the package's bounded tests read in a few seconds, and at twice
// it, hostile-<name>-2x.pqd; apart from the other fixtures, which tests
// take as sound files.
bool WriteHostile(const std::string& dir) {
  std::error_code made;
  std::filesystem::create_directories(dir + "/hostile", made);
  bool ok = !made;
  for (const tf::HostileClass& c : tf::HostileClasses()) {
    for (const tf::HostileScale& scale : tf::FrontEndScales()) {
      if (scale.kind != c.kind) continue;
      const std::string stem = dir + "/hostile/hostile-" + c.name;
      ok = WriteBytes(stem + ".pqd",
                      tf::BuildHostile(c.kind, scale.count, scale.bytes)) &&
           ok;
      ok = WriteBytes(stem + "-2x.pqd",
                      tf::BuildHostile(c.kind, 2 * scale.count, scale.bytes)) &&
           ok;
    }
  }
  // 600 series sharing one of 65,536 values: their wide frame would take
  // 300 MiB, past what this file of a few kilobytes allows.
  ok = WriteBytes(dir + "/hostile/hostile-shared-series-wide.pqd",
                  tf::BuildHostile(tf::HostileKind::kSharedSeries, 600,
                                   int64_t(1) << 16)) &&
       ok;
  return ok;
}

// Events with planted answers: a stored sag with its base quantity and a
// waveform beside it, and a three-phase dip that only the waveforms show;
// and a week of ten-minute values exactly at EN 50160's boundaries.
bool WriteEventsAndWeek(const std::string& dir) {
  tf::WaveformEvent stored;
  tf::WaveChannel van;
  van.name = "VAN";
  van.wave.rms = 63510.39;
  van.wave.seconds = 0.8;
  van.wave.planted = {{0.1, 0.6, 47.7}};
  stored.channels = {van};
  stored.baseQuantity = 63510.39;
  stored.magnitude = 30318.31;
  stored.duration = 0.5;
  stored.triggers = std::vector<uint32_t>{0};
  stored.category = ID_DISTURB_1159_SHORTDUR_MOMENT_SAG;
  tf::WaveformEvent computed;
  computed.start = TIMESTAMPPQDIF{44825, 7200.0};
  tf::Wave wave;
  wave.frequency = 60.0;
  wave.rate = 7680.0;
  computed.channels =
      tf::ThreePhases(wave, {{{0.2, 0.3, 70.0}}, {{0.2, 0.4, 40.0}}});
  return tf::WriteFile(tf::WaveformEventFile(stored),
                       dir + "/event_stored.pqd") &&
         tf::WriteFile(tf::WaveformEventFile(computed),
                       dir + "/event_computed.pqd") &&
         tf::WriteFile(tf::TrendLayout(tf::BoundaryWeek()), dir + "/week.pqd");
}

}  // namespace
}  // namespace corvalt

int main(int argc, char** argv) {
  using namespace corvalt;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fixtures <directory>\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<FilePlan> plans = {
      RichPlan(),         PlainPlan(),       NoValuesPlan(),
      NoDataSourcePlan(), OddTimesPlan(),    UndecodablePlan(),
      SharedNamePlan(),   MixedTimingPlan(), UndecodableBesideMisfitPlan()};
  for (int day = 0; day < 12; ++day) plans.push_back(DailyPlan(day));
  bool ok = true;
  std::string manifest = "{";
  for (size_t i = 0; i < plans.size(); ++i) {
    ok = Write(dir, plans[i]) && ok;
    manifest += (i > 0 ? ",\n " : "\n ") + FileJson(plans[i]);
  }
  manifest += "\n}\n";
  ok = WriteBadStart(dir) && ok;
  ok = WriteBrokenChain(dir) && ok;
  ok = WriteCutBody(dir) && ok;
  ok = WriteHostile(dir) && ok;
  ok = WriteEventsAndWeek(dir) && ok;
  std::ofstream out(dir + "/fixtures.json");
  out << manifest;
  ok = bool(out) && ok;
  if (!ok)
    std::fprintf(stderr, "make_fixtures: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
