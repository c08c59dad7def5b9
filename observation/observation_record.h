// CPQDIF_R_Observation: an observation record with the data source and
// monitor settings records that give it its context. Record operations go
// to the wrapped record; the links never change after creation.
#ifndef CORVALT_OBSERVATION_OBSERVATION_RECORD_H_
#define CORVALT_OBSERVATION_OBSERVATION_RECORD_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "observation/double_array.h"
#include "storage/record.h"

namespace corvalt {

class CPQDIF_E_Collection;
class CPQDIF_E_Vector;
class DefinitionTable;
class DefinitionTables;
struct SeriesParts;
class ReadBudget;
class SettingsIndex;
struct TIMESTAMPPQDIF;

// Where a series' values come from as decoding follows it: the series
// instance itself, or the series it shares (followed once).
struct SeriesSource {
  bool shares = false;  // the instance names a series whose values it takes
  int channel = 0;      // the series whose values vector decoding reads
  int series = 0;
  // That series' values vector (the last one), null when it stores none.
  const CPQDIF_E_Vector* values = nullptr;
};

// What decoding a series takes: the same for two series (the scale and
// offset bit for bit), their values are the same, for the file's
// allowance charges a stored vector once.
struct SeriesDecoding {
  const CPQDIF_E_Vector* values = nullptr;
  int defnIdx = 0;
  int storageMethod = 0;
  double scale = 1.0;
  double offset = 0.0;

  // The same vector, definition and storage method, and the scale and
  // offset bit for bit (0.0 and -0.0 map differently).
  bool SameAs(const SeriesDecoding& other) const;
};

// Why a series gives the values it gives.
enum class SeriesOutcome {
  kValues,          // decoded
  kNoValuesStored,  // neither the instance nor a series it shares has values
  kNotDecodable,    // values are stored, but do not decode
  kDroppedByLimit,  // values are stored, but expand past the library's limit
};

class CPQDIF_R_Observation : public CPQDIF_R_General {
 public:
  // REQUIRES: inner is non-null and outlives this object.
  explicit CPQDIF_R_Observation(CPQDIF_R_General* inner);
  ~CPQDIF_R_Observation() override;

  bool ReadHeader(CPQDIF_StreamIO* s) override;
  bool ReadBody(CPQDIF_StreamIO* s) override;
  bool WriteHeader(CPQDIF_StreamIO* s) override;
  bool WriteBody(CPQDIF_StreamIO* s) override;
  bool GetPosition(int32_t& p) override;
  bool SetPosition(int32_t p) override;
  bool GetTag(GUID& t) override;
  bool SetTag(const GUID& t) override;
  bool GetSizes(int32_t& headerSize, int32_t& bodySize) override;
  bool SetSizes(int32_t headerSize, int32_t bodySize) override;
  bool GetRecordChecksum(uint32_t& c) override;
  bool SetRecordChecksum(uint32_t c) override;
  bool GetNextPosition(int32_t& p) override;
  bool SetNextPosition(int32_t p) override;
  CPQDIF_E_Collection* GetRoot() override;
  bool SetRoot(CPQDIF_E_Collection* c) override;
  bool IsModified() override;
  void SetModified(bool m) override;

  void SetDataSource(CPQDIF_R_General* record) { dataSource = record; }
  void SetMonitorSettings(CPQDIF_R_General* record) { settings = record; }
  CPQDIF_R_General* DataSource() const { return dataSource; }
  CPQDIF_R_General* MonitorSettings() const { return settings; }
  CPQDIF_R_General* Inner() const { return inner; }
  // The budget of the file the records come from, which bounds how many
  // values increment-coded series of the whole file expand to, and the
  // index of the wrapped record in that file, which names its vectors to
  // the budget; without a budget, only each series is bounded.
  // REQUIRES: it outlives this object.
  void SetReadBudget(ReadBudget* budget, int recordIndex) {
    readBudget = budget;
    budgetRecord = recordIndex;
  }
  // The index of channel settings shared by the observations of a file;
  // without one, the observation indexes its settings itself.
  // REQUIRES: it outlives this object.
  void SetSettingsIndex(SettingsIndex* index) { settingsIndex = index; }
  // The definition tables shared by the observations of a file; without
  // them, the observation reads the table of its data source itself.
  // REQUIRES: they outlive this object.
  void SetDefinitionTables(DefinitionTables* tables) {
    definitionTables = tables;
  }
  // The channel and series definitions of the data source as flat rows;
  // null without a data source.
  const DefinitionTable* Definitions();

  // The observation body.
  CPQDIF_E_Collection* GetChannelInstances();
  int GetChannelCount();
  CPQDIF_E_Collection* GetChannelInstance(int channel);
  bool GetChannelDefnIdx(int channel, int& defnIdx);
  int GetSeriesCount(int channel);
  CPQDIF_E_Collection* GetSeriesInstance(int channel, int series);
  bool GetObservationInfo(TIMESTAMPPQDIF& start, TIMESTAMPPQDIF& created,
                          std::string& name);
  bool GetTriggerInfo(int& method, CPQDIF_E_Vector*& channelTriggers,
                      TIMESTAMPPQDIF& triggered);

  // Channels, through the data source.
  // The name holds at most maxName characters of the stored one.
  bool GetChannelInfo(int channel, std::string& name, int& phaseId,
                      GUID& quantityType, int& quantityMeasured,
                      size_t maxName = std::string::npos);
  bool GetChannelFrequency(int channel, double& frequency);
  bool GetChannelGroupId(int channel, int& groupId);

  // Series.
  bool GetSeriesInfo(int channel, int series, int& quantityUnits,
                     GUID& characteristic, GUID& valueType);
  // The parts that decoding of the series takes its values, scale and
  // offset from: the instance's own or, for one that shares, those of the
  // series it shares (followed once; none when that one shares too or is
  // missing). False when the observation has no such series instance.
  bool GetDecodedSeriesParts(int channel, int series, SeriesParts& parts);
  // The scale and offset of those parts (1.0 and 0.0 when none is stored);
  // false, nothing written, without the series instance.
  bool GetSeriesScaleOffset(int channel, int series, double& scale,
                            double& offset);
  // The physical type of the values vector of those parts, written only
  // when there is one; false without the series instance.
  bool GetSeriesPhysicalType(int channel, int series, int& physicalType);

  // A new array of count doubles (free with FreeDoubleArray), or null.
  double* GetSeriesData(int channel, int series, int& count,
                        bool nested = false);
  double* DecodeSeriesValues(int defnIdx, int storageMethod, double scale,
                             double offset, const CPQDIF_E_Vector* values,
                             int& count);

  // The series whose values GetSeriesData decodes for (channel, series).
  SeriesSource ResolveSeriesSource(int channel, int series);
  // What GetSeriesData(channel, series) would do before it decodes: false
  // when it fails first; else true with the series it goes on to decode,
  // (channel, series) itself or the one it shares. Decodes nothing.
  bool SeriesDataTarget(int channel, int series, int& targetChannel,
                        int& targetSeries);
  // What GetSeriesData(channel, series) goes on to decode: false when it
  // fails first, or when the vector lies outside a stored body (the
  // allowance charges such values each time they are decoded).
  bool DecodingOf(int channel, int series, SeriesDecoding& decoding,
                  bool nested = false);
  // Why GetSeriesData gives no array for (channel, series): never kValues.
  // REQUIRES: the last GetSeriesData was for (channel, series), since a
  // series refused by the file's allowance is known only from it.
  SeriesOutcome ExplainMissingSeriesData(int channel, int series);

  // How many times increment-coded values were expanded so far.
  int IncrementExpansions() const { return incrementExpansions; }

 private:
  // The last increment-coded series expanded, with what decoded it: a
  // series that several channels share is expanded once and copied for
  // each. The trees do not change while an observation is read.
  struct ExpandedIncrements {
    SeriesDecoding decoding;  // no values until a series was expanded
    std::vector<double> entries;
  };

  // What decoding asks of a series definition, found once.
  struct SeriesDefnFacts {
    bool known = false;
    bool described = false;  // GetSeriesDefnInfo succeeded
    int storageMethod = 0;
  };
  // What decoding asks of a channel, found once: a trend file's queries
  // would otherwise find the same collections again for every series.
  struct ChannelFacts {
    bool known = false;
    bool described = false;  // definition index and definition readable
    int defnIdx = 0;
    const CPQDIF_E_Collection* seriesInstances = nullptr;
    std::vector<SeriesDefnFacts> series;  // one per series instance
  };

  // The facts of the channel, null for a channel outside the instances.
  // Kept while both trees stay the ones they were found in.
  ChannelFacts* FactsOf(int channel);
  // Whether the channel and series are fully described, with the channel's
  // definition index and the series' storage method.
  bool DescribedSeries(int channel, int series, int& defnIdx,
                       int& storageMethod);
  // The series instance, through the channel's facts when there are some.
  const CPQDIF_E_Collection* FactsSeriesInstance(int channel, int series);
  // GetSeriesData's steps before it decodes or follows a share, which the
  // functions that predict it take too: the series described, its instance
  // found and not empty, and its parts read. False where it fails first.
  bool StoredPartsOf(int channel, int series, int& defnIdx, int& storageMethod,
                     SeriesParts& parts);

  // A channel definition's transducer ratio in the monitor settings.
  struct TransducerRatio {
    bool applies = false;
    double systemSide = 0.0;
    double monitorSide = 0.0;
  };

  // The transducer ratio applied to the factor, when the monitor settings
  // give one for defnIdx; found once per definition while the settings
  // tree stays the one it was found in.
  bool ApplyTransducerRatio(int defnIdx, double& factor);
  TransducerRatio FindTransducerRatio(int defnIdx);
  // The channel settings of the monitor settings by definition index, in
  // setting order: (definition index, setting index) pairs, sorted. Built
  // on first use (or shared), so that each series looks up its settings
  // instead of walking all of them.
  const std::vector<std::pair<int, int>>& SettingsByDefinition();

  std::vector<ChannelFacts> channelFacts;
  const CPQDIF_E_Collection* factsRoot = nullptr;
  const CPQDIF_E_Collection* factsSourceRoot = nullptr;
  std::unordered_map<int, TransducerRatio> transducerRatios;
  const CPQDIF_E_Collection* ratiosRoot = nullptr;
  ExpandedIncrements expanded;
  int incrementExpansions = 0;
  CPQDIF_R_General* dataSource = nullptr;
  CPQDIF_R_General* settings = nullptr;
  CPQDIF_R_General* inner;
  ReadBudget* readBudget = nullptr;
  int budgetRecord = -1;
  // Whether the last GetSeriesData was refused by the file's allowance.
  bool refusedByBudget = false;
  SettingsIndex* settingsIndex = nullptr;
  std::vector<std::pair<int, int>> settingsByDefinition;
  bool settingsIndexed = false;
  DefinitionTables* definitionTables = nullptr;
  std::unique_ptr<DefinitionTable> ownDefinitions;
};

// Increment-coded series expand to at most this many doubles (2^24, an
// array of 128 MiB); point counts that add up to more are refused as
// malformed. A few stored pairs can claim billions of points, so the
// bound keeps the allocation in proportion to what a file can mean: as
// many values stored plainly take 16 MiB of body even as single bytes.
constexpr int kMaxExpandedValues = 1 << 24;

// Number of result values of a values vector under a storage method (may
// be 0 or negative for malformed increment data; 0 for increment data
// whose point counts add up to more than kMaxExpandedValues).
int CountSeriesValues(int storageMethod, const CPQDIF_E_Vector* values);

// Whether increment data under this storage method claims more points than
// kMaxExpandedValues, so that CountSeriesValues refuses it.
bool ExceedsExpansionLimit(int storageMethod, const CPQDIF_E_Vector* values);

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_OBSERVATION_RECORD_H_
