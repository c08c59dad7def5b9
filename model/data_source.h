// Who recorded a file and what its channels are: a data source record's
// name, vendor, equipment and kind, and its channel definitions with the
// series definitions under them, as plain values.
#ifndef CORVALT_MODEL_DATA_SOURCE_H_
#define CORVALT_MODEL_DATA_SOURCE_H_

#include <string>
#include <vector>

#include "model/stored_value.h"
#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;

namespace model {

struct SeriesDefinitionModel {
  int index = 0;
  // False when a field has another physical type than the format's; the
  // fields after it keep their defaults, as the C interface reads them.
  bool read = false;
  int units = 0;
  GUID valueType{};
  GUID characteristic{};
  int storageMethod = 1;
  std::string valueTypeName;  // the writer's own name, empty when none
  StoredQuantity nominal;     // tagSeriesNominalQuantity
};

struct ChannelDefinition {
  int index = 0;
  // A definition without a phase of the right type does not read, and the
  // C interface gives none of its fields but the name.
  bool read = false;
  std::string name;
  int phase = 0;
  GUID quantityType{};
  int quantityMeasured = 0;
  std::vector<SeriesDefinitionModel> series;
};

struct DataSource {
  bool present = false;  // a data source record with a body
  std::string name;      // tagNameDS, empty when absent
  bool hasVendor = false;
  GUID vendor{};
  bool hasEquipment = false;
  GUID equipment{};
  bool hasType = false;
  GUID type{};
  std::vector<ChannelDefinition> channels;
};

// The data source in a record's body; present false for null. Fields of
// another physical type count as absent.
DataSource ReadDataSource(const CPQDIF_E_Collection* root);

// Channel definition `index` of a data source body; false when there is
// no such definition.
bool ReadChannelDefinitionAt(const CPQDIF_E_Collection* root, int index,
                             ChannelDefinition* out);

// The nominal quantity of series definition (definition, series) of a data
// source body.
StoredQuantity SeriesNominal(const CPQDIF_E_Collection* root, int definition,
                             int series);

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_DATA_SOURCE_H_
