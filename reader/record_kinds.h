// Where the data source and monitor settings records of an opened file
// lie, listed once per file: requesting observation after observation then
// finds each one's context without walking back over every record before
// it.
#ifndef CORVALT_READER_RECORD_KINDS_H_
#define CORVALT_READER_RECORD_KINDS_H_

#include <vector>

namespace corvalt {

class CPQDIF_PC_FlatFile;
class CPQDIF_R_General;

// The records that give an observation its context; null where none.
struct ObservationContext {
  CPQDIF_R_General* dataSource = nullptr;
  CPQDIF_R_General* settings = nullptr;
};

class RecordKinds {
 public:
  // Lists the controller's records unless they are listed already. The
  // interface never changes a record's tag or the record list after the
  // walk, so a list stays right until Clear.
  void ListFor(CPQDIF_PC_FlatFile* controller);
  // Forgets the list; the controller is about to be replaced.
  void Clear();

  // The nearest data source before index, and the nearest monitor
  // settings between it and index (an older one when a nearer load
  // fails), loaded in the order of a walk back from index: the monitor
  // settings met on the way, then the data source that ends it.
  ObservationContext FindContext(CPQDIF_PC_FlatFile* controller, int index);

  // The index of the nearest data source (monitor settings) record before
  // `before`, or -1 when there is none.
  int DataSourceBefore(int before) const;
  int MonitorSettingsBefore(int before) const;

  // The nearest monitor settings record before `before` and after
  // `after` whose load succeeds, loaded through the controller, trying
  // the nearest first; null when none does.
  CPQDIF_R_General* LoadSettingsBetween(CPQDIF_PC_FlatFile* controller,
                                        int after, int before);

 private:
  const CPQDIF_PC_FlatFile* listedFor_ = nullptr;
  int records_ = -1;
  // Ascending record indices.
  std::vector<int> dataSources_;
  std::vector<int> monitorSettings_;
  // For each position in monitorSettings_, the position to try in its
  // place in a walk back: itself, or one below it when its load was
  // refused for good, so that walks pass over refused loads at once
  // (paths are shortened as they are followed).
  std::vector<int> tryInstead_;
  // The highest position at or below `position` whose load was not
  // refused; -1 when there is none.
  int Untried(int position);
};

}  // namespace corvalt

#endif  // CORVALT_READER_RECORD_KINDS_H_
