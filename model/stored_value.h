// A value as the file stores it, decoded from its element: one value of a
// physical type, a vector of them, or a text. The characteristics, base
// and nominal quantities of the model keep their stored form so that a
// front end can show them exactly, and their number where they have one.
#ifndef CORVALT_MODEL_STORED_VALUE_H_
#define CORVALT_MODEL_STORED_VALUE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/timestamp.h"
#include "tags/guid.h"

namespace corvalt {

class CPQDIF_Element;

namespace model {

// One stored value of a physical type.
struct StoredDatum {
  enum class Kind { kBoolean, kInteger, kReal, kComplex, kTime, kGuid, kRaw };
  int type = 0;  // the physical type code
  Kind kind = Kind::kRaw;
  int64_t integer = 0;         // kBoolean, kInteger (CHAR1 and CHAR2 included)
  double real = 0.0;           // kReal; kComplex's real part
  double imag = 0.0;           // kComplex's imaginary part
  bool single = false;         // REAL4 or COMPLEX8: float precision
  TIMESTAMPPQDIF time;         // kTime
  GUID guid{};                 // kGuid
  std::vector<uint8_t> bytes;  // kRaw: a code the format does not define
  // The value as a series value converts, for every type but GUIDs.
  bool hasNumber = false;
  double number = 0.0;
};

// REQUIRES: bytes holds the physical type's width in bytes.
StoredDatum DecodeDatum(int type, const uint8_t* bytes);

// A scalar's value, a vector's values, or a vector's text.
struct StoredValue {
  int type = 0;
  bool vector = false;
  bool isText = false;  // a CHAR1 or CHAR2 vector
  std::string text;
  std::vector<StoredDatum> values;  // one for a scalar; none for a text

  // The first value's number; false when it has none.
  bool Number(double* out) const;
  // The first value as a GUID; false when it is none.
  bool Guid(GUID* out) const;
};

// A quantity stored as one scalar, such as a series' base or nominal
// quantity: present when the scalar is, with its number when it has one.
struct StoredQuantity {
  bool present = false;
  bool numeric = false;
  double value = 0.0;
  StoredValue stored;
};

// The quantity of a scalar element (null: not present).
StoredQuantity QuantityOf(CPQDIF_Element* scalar);

// The value of a scalar or vector element; empty (no values) for a
// collection or an element that does not read.
StoredValue ReadStoredValue(CPQDIF_Element& element);

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_STORED_VALUE_H_
