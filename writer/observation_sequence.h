// ObservationSequence: writes observations one after the other, each
// after the data source and monitor settings it is read with. A reader
// links an observation to the nearest data source before it and to the
// nearest monitor settings between that data source and it, so a data
// source or monitor settings record is written only when the one in force
// differs (by content) from the one the observation needs: observations of
// one data source share one record of it, however many files they came
// from.
#ifndef CORVALT_WRITER_OBSERVATION_SEQUENCE_H_
#define CORVALT_WRITER_OBSERVATION_SEQUENCE_H_

#include <memory>

#include "writer/file_writer.h"

namespace corvalt {

class CPQDIF_E_Collection;

namespace writer {

class ObservationSequence {
 public:
  explicit ObservationSequence(FileWriter* file) : file_(file) {}

  // Writes copies of what is needed and of the observation; the data
  // source and monitor settings may be null (the observation has none).
  // False when the file refused a record (the writer's Error says why).
  bool Add(const CPQDIF_E_Collection* dataSource,
           const CPQDIF_E_Collection* settings,
           const CPQDIF_E_Collection& observation);
  // The same, taking trees made for the file.
  bool Add(std::unique_ptr<CPQDIF_E_Collection> dataSource,
           std::unique_ptr<CPQDIF_E_Collection> settings,
           std::unique_ptr<CPQDIF_E_Collection> observation);

  int DataSourcesWritten() const { return dataSources_; }
  int SettingsWritten() const { return settings_; }

 private:
  // Writes the tree and keeps a copy as the one in force.
  bool Write(const GUID& tag, std::unique_ptr<CPQDIF_E_Collection> tree,
             std::unique_ptr<CPQDIF_E_Collection>* inForce);

  FileWriter* file_;
  std::unique_ptr<CPQDIF_E_Collection> dataSource_;
  std::unique_ptr<CPQDIF_E_Collection> settingsInForce_;
  int dataSources_ = 0;
  int settings_ = 0;
};

}  // namespace writer
}  // namespace corvalt

#endif  // CORVALT_WRITER_OBSERVATION_SEQUENCE_H_
