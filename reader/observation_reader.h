// One observation of an opened file as every front end reads it: its
// info, trigger, channels and series with the same operations, defaults
// and outcomes as the C interface, and series values with a result that
// says what happened. The reader owns the observation object; the records
// it reads belong to the FileReader that handed it out.
#ifndef CORVALT_READER_OBSERVATION_READER_H_
#define CORVALT_READER_OBSERVATION_READER_H_

#include <memory>
#include <string>

#include "elements/timestamp.h"
#include "observation/observation_record.h"
#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;
class CPQDIF_PC_FlatFile;
class CPQDIF_E_Vector;

namespace reader {

// GetChannelCount, then GetObservationInfo.
struct ObservationInfo {
  int channelCount = 0;
  TIMESTAMPPQDIF start;
  TIMESTAMPPQDIF created;
  std::string name;
};

struct TriggerInfo {
  int method = 0;
  TIMESTAMPPQDIF triggered;
  // The channel trigger indices (UNS_INTEGER4) of a channel trigger, owned
  // by the observation's tree; null when there are none.
  const CPQDIF_E_Vector* channelTriggers = nullptr;
};

struct ChannelInfo {
  int seriesCount = 0;
  std::string name;
  int phaseId = 0;
  GUID quantityType{};
  int quantityMeasured = 0;
};

// The series definition's description.
struct SeriesInfo {
  int quantityUnits = 0;
  GUID characteristic{};
  GUID valueType{};
};

// What the series instance says about its stored values, with the C
// interface's fallbacks: -1 for no physical type, 1 and 0 for no scale
// and offset.
struct SeriesEncoding {
  int physicalType = -1;
  double scale = 1.0;
  double offset = 0.0;
};

// The series definition's storage method and value type name, which the C
// interface does not hand out.
struct SeriesDefinition {
  int storageMethod = 1;      // ID_SERIES_METHOD_VALUES when not read
  std::string valueTypeName;  // tagValueTypeName, empty when none
};

// An array of the library's allocator, as pqdif_free_double_array frees it.
struct DoubleArrayFree {
  void operator()(double* values) const { FreeDoubleArray(values); }
};
using DoubleArray = std::unique_ptr<double[], DoubleArrayFree>;

struct SeriesValues {
  SeriesOutcome outcome = SeriesOutcome::kNoValuesStored;
  DoubleArray values;  // count doubles when outcome is kValues, else null
  int count = 0;
};

class ObservationReader {
 public:
  ObservationReader(const ObservationReader&) = delete;
  ObservationReader& operator=(const ObservationReader&) = delete;
  ~ObservationReader();

  // Its record's index in the file.
  int RecordIndex() const { return record_; }
  // Whether its record still says it is an observation record.
  bool IsObservation();
  bool HasDataSource() const;
  bool HasMonitorSettings() const;
  // The observation record's body.
  const CPQDIF_E_Collection* Body();
  // The body of its data source record; null without one.
  const CPQDIF_E_Collection* DataSourceBody();
  // The body of its monitor settings record; null without one.
  const CPQDIF_E_Collection* MonitorSettingsBody();

  int ChannelCount();
  bool Info(ObservationInfo& info);
  bool Trigger(TriggerInfo& info);
  // The stored trigger method alone (a UNS_INTEGER4 tagTriggerMethodID),
  // which Trigger reports only together with the trigger time.
  bool StoredTriggerMethod(int& method);

  // Fails for a channel outside 0..ChannelCount()-1, then as the channel
  // definition lookup decides. The name holds at least its first maxName
  // bytes (all of it when shorter), so that a caller that keeps a few
  // bytes of a long name does not copy all of it.
  bool Channel(int channel, ChannelInfo& info,
               size_t maxName = std::string::npos);
  int SeriesCount(int channel);
  bool ChannelDefinitionIndex(int channel, int& definition);
  // Channel definitions in the data source (0 without one).
  int ChannelDefinitionCount();
  bool ChannelFrequency(int channel, double& frequency);
  bool ChannelGroupId(int channel, int& groupId);

  bool Series(int channel, int series, SeriesInfo& info);
  SeriesEncoding Encoding(int channel, int series);
  bool Definition(int channel, int series, SeriesDefinition& definition);
  // The series whose values decoding takes (a shared series followed once).
  SeriesSource Source(int channel, int series);
  // The values exactly as pqdif_observation_series_data returns them, or
  // why there are none.
  SeriesValues Values(int channel, int series);
  // Whether Values(channel, series) is exactly Values(key channel, key
  // series) of another series, or of itself: true for a series decoded
  // from its own values and for one sharing a series that decodes from
  // its own (so that a caller decodes shared values once); false when it
  // fails before decoding or follows a share that ends in nothing.
  bool SameValuesAs(int channel, int series, int& keyChannel, int& keySeries);
  // What Values(channel, series) decodes; two series of the observation
  // with equal decodings give equal values (a shared series, or series
  // whose values entries link to one stored vector). False when it fails
  // before decoding or decodes values held outside a stored body.
  bool DecodingOf(int channel, int series, SeriesDecoding& decoding);
  // Unique among the observations of the process, so that what a caller
  // keeps for one observation is never taken for another's.
  uint64_t Serial() const { return serial_; }

 private:
  friend class FileReader;
  // The observation holds its record on `holder` until it is destroyed;
  // the record's tree and body are then freed unless another holds them.
  ObservationReader(int record,
                    std::unique_ptr<CPQDIF_R_Observation> observation,
                    CPQDIF_PC_FlatFile* holder);

  int record_;
  uint64_t serial_;
  std::unique_ptr<CPQDIF_R_Observation> observation_;
  CPQDIF_PC_FlatFile* holder_;
};

}  // namespace reader
}  // namespace corvalt

#endif  // CORVALT_READER_OBSERVATION_READER_H_
