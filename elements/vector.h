// CPQDIF_E_Vector: an element holding an array of values of one physical
// type, count = size / width.
#ifndef CORVALT_ELEMENTS_VECTOR_H_
#define CORVALT_ELEMENTS_VECTOR_H_

#include <cstdint>
#include <string>

#include "base/buffer.h"
#include "elements/element.h"

namespace corvalt {

class CPQDIF_E_Vector : public CPQDIF_Element {
 public:
  CPQDIF_E_Vector();

  int GetElementType() override;  // 3
  // Keeps the number of values; the bytes are not converted.
  void SetPhysicalType(int code) override;

  bool GetCount(int& count) const;
  int Count() const;
  bool SetCount(int count);
  // The first value byte for writing, null while there is no storage; a
  // vector that borrows its values takes its own copy first.
  uint8_t* GetData();
  // The first value byte for reading, borrowed or owned.
  const uint8_t* Data() const {
    return borrowed != nullptr ? borrowed : values.data;
  }
  int32_t ByteSize() const {
    return borrowed != nullptr ? borrowedSize : values.size;
  }
  const uint8_t* ValueAddress(int index) const;
  // Takes size bytes (size >= 1) as the values without copying them.
  // REQUIRES: they stay unchanged for the life of the vector or until a
  // write makes it copy them (its owner record's body).
  void Borrow(const uint8_t* bytes, int32_t size);
  bool IsBorrowed() const { return borrowed != nullptr; }
  bool GetValueAsReal8(int index, double& out) const;
  // Converts the count values from first on into out, as GetValueAsReal8
  // converts each. False, nothing written, when they are not all there;
  // false with every entry 0.0 for a physical type without a conversion.
  bool GetValuesAsReal8(int first, int count, double* out) const;
  bool GetReal8At(int index, double& out) const;
  void SetReal8At(int index, double value);
  // CHAR1: the bytes before the first zero byte; CHAR2: the UTF-16LE
  // units before the first zero unit, as UTF-8. False for other types and
  // without storage. With maxLength, the text may stop early, as long as
  // it holds at least its first maxLength bytes, so that a caller that
  // keeps only a few of a long text does not convert all of it.
  bool GetText(std::string& text, size_t maxLength = std::string::npos) const;
  bool SetText(const char* text);
  // REQUIRES: values holds count values when count > 0.
  void SetUnsInteger4Array(const uint32_t* values, int count);

 private:
  // The value at index (the first one when index is out of range), or
  // null when the vector holds no value at all.
  const uint8_t* ExistingValue(int index) const;
  // Copies borrowed values into storage of its own before a write; false
  // when that storage cannot be allocated.
  bool Own();

  CPQDIF_Buffer values{4};
  // Values read in place from the owner record's body, until a write.
  const uint8_t* borrowed = nullptr;
  int32_t borrowedSize = 0;
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_VECTOR_H_
