// Where the data source and monitor settings records of a handle's file
// lie, listed once per opened file: requesting observation after
// observation then finds each one's context without walking back over
// every record before it.
#ifndef CORVALT_API_RECORD_KINDS_H_
#define CORVALT_API_RECORD_KINDS_H_

#include <vector>

namespace corvalt {

class CPQDIF_PC_FlatFile;

class RecordKinds {
 public:
  // Lists the controller's records unless they are listed already. The
  // interface never changes a record's tag or the record list after the
  // walk, so a list stays right until Clear.
  void ListFor(CPQDIF_PC_FlatFile* controller);
  // Forgets the list; the handle's controller is about to be replaced.
  void Clear();

  // The index of the nearest data source (monitor settings) record before
  // `before`, or -1 when there is none.
  int DataSourceBefore(int before) const;
  int MonitorSettingsBefore(int before) const;

 private:
  const CPQDIF_PC_FlatFile* listedFor_ = nullptr;
  int records_ = -1;
  // Ascending record indices.
  std::vector<int> dataSources_;
  std::vector<int> monitorSettings_;
};

}  // namespace corvalt

#endif  // CORVALT_API_RECORD_KINDS_H_
