// CPQDIF_E_Scalar: an element holding one value of up to 16 bytes, with
// exact typed reads (no conversion between physical types).
#ifndef CORVALT_ELEMENTS_SCALAR_H_
#define CORVALT_ELEMENTS_SCALAR_H_

#include <cstdint>

#include "elements/element.h"

namespace corvalt {

struct TIMESTAMPPQDIF;

constexpr int kScalarValueSize = 16;

class CPQDIF_E_Scalar : public CPQDIF_Element {
 public:
  int GetElementType() override;  // 2

  // False when the physical type was never set.
  bool GetValue(int& type, uint8_t value[kScalarValueSize]) const;
  // Copies PhysicalTypeSize(type) bytes; the rest of the value is kept.
  // REQUIRES: bytes holds that many bytes.
  bool SetValue(int type, const uint8_t* bytes);
  bool SetTimestamp(const TIMESTAMPPQDIF& time);

  bool GetBoolean4(bool& out) const;
  bool GetInteger2(int16_t& out) const;
  bool GetUnsInteger2(uint16_t& out) const;
  bool GetUnsInteger4(uint32_t& out) const;
  bool GetReal8(double& out) const;
  bool GetTimestamp(TIMESTAMPPQDIF& out) const;
  bool GetGuid(GUID& out) const;

  const uint8_t* RawValue() const { return value; }

 private:
  uint8_t value[kScalarValueSize] = {};
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_SCALAR_H_
