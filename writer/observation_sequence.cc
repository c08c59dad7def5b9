// What is in force is kept as a copy, so that the trees handed in may go
// as soon as they are written.
#include "writer/observation_sequence.h"

#include "elements/collection.h"
#include "elements/element_factory.h"
#include "tags/tag_ids.h"
#include "writer/tree_copy.h"

namespace corvalt {
namespace writer {
namespace {

std::unique_ptr<CPQDIF_E_Collection> CopyOrNull(
    const CPQDIF_E_Collection* tree) {
  return tree == nullptr ? nullptr : CopyTree(*tree);
}

bool Same(const CPQDIF_E_Collection* a, const CPQDIF_E_Collection* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return SameTree(*a, *b);
}

}  // namespace

bool ObservationSequence::Add(const CPQDIF_E_Collection* dataSource,
                              const CPQDIF_E_Collection* settings,
                              const CPQDIF_E_Collection& observation) {
  return Add(CopyOrNull(dataSource), CopyOrNull(settings),
             CopyTree(observation));
}

bool ObservationSequence::Write(const GUID& tag,
                                std::unique_ptr<CPQDIF_E_Collection> tree,
                                std::unique_ptr<CPQDIF_E_Collection>* inForce) {
  std::unique_ptr<CPQDIF_E_Collection> kept = CopyTree(*tree);
  if (!file_->Add(tag, std::move(tree))) return false;
  *inForce = std::move(kept);
  return true;
}

bool ObservationSequence::Add(
    std::unique_ptr<CPQDIF_E_Collection> dataSource,
    std::unique_ptr<CPQDIF_E_Collection> settings,
    std::unique_ptr<CPQDIF_E_Collection> observation) {
  if (observation == nullptr) return false;
  if (dataSource == nullptr && dataSource_ != nullptr) {
    // A reader would link the observation to the data source in force; a
    // data source that defines nothing ends it, so the observation reads
    // as one without a data source.
    dataSource.reset(
        static_cast<CPQDIF_E_Collection*>(NewElement(kElementCollection)));
    dataSource->SetTag(tagRecDataSource);
  }
  // A new data source ends the monitor settings in force; so the data
  // source is written again also when settings are in force that the
  // observation must not be read with.
  const bool sourceDiffers = !Same(dataSource.get(), dataSource_.get());
  const bool settingsDiffer = !Same(settings.get(), settingsInForce_.get());
  const bool newSource =
      dataSource != nullptr &&
      (sourceDiffers || (settingsDiffer && settings == nullptr));
  if (newSource) {
    if (!Write(tagRecDataSource, std::move(dataSource), &dataSource_)) {
      return false;
    }
    ++dataSources_;
    settingsInForce_.reset();
  }
  if (settings != nullptr && !Same(settings.get(), settingsInForce_.get())) {
    if (!Write(tagRecMonitorSettings, std::move(settings), &settingsInForce_)) {
      return false;
    }
    ++settings_;
  }
  return file_->Add(tagRecObservation, std::move(observation));
}

}  // namespace writer
}  // namespace corvalt
