// A vector holds count values of one physical type back to back; the count
// is always the byte size divided by the width.
#include "elements/vector.h"

#include <cstring>
#include <limits>

#include "base/coding.h"
#include "elements/physical_type.h"
#include "elements/utf16_text.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// Grow step of vector storage; vectors are sized once, so small steps
// waste nothing.
constexpr int32_t kVectorGrowBy = 4;

// Sets the buffer to count values of width bytes; false, size kept, for a
// negative count, a size beyond 32 bits or storage that cannot grow.
bool ResizeValues(CPQDIF_Buffer& buffer, int64_t count, int width) {
  int64_t bytes = count * width;
  if (count < 0 || bytes > std::numeric_limits<int32_t>::max()) return false;
  return buffer.SetSize(int32_t(bytes), kVectorGrowBy);
}

}  // namespace

CPQDIF_E_Vector::CPQDIF_E_Vector() = default;

int CPQDIF_E_Vector::GetElementType() { return kElementVector; }

void CPQDIF_E_Vector::SetPhysicalType(int code) {
  if (code == physicalType) return;
  int count = Count();
  Own();
  physicalType = code;
  // Storage that cannot take the new size keeps its bytes; the count then
  // shrinks to what they hold in the new width.
  ResizeValues(values, count, GetTypeSize());
  MarkModified();
}

int CPQDIF_E_Vector::Count() const { return ByteSize() / GetTypeSize(); }

bool CPQDIF_E_Vector::GetCount(int& count) const {
  count = Count();
  return true;
}

bool CPQDIF_E_Vector::SetCount(int count) {
  int width = GetTypeSize();
  if (!Own() || !ResizeValues(values, count, width)) return false;
  return int64_t(values.size) == int64_t(count) * width;
}

uint8_t* CPQDIF_E_Vector::GetData() {
  Own();
  return values.data;
}

void CPQDIF_E_Vector::Borrow(const uint8_t* bytes, int32_t size) {
  values.SetSize(0, -1);
  borrowed = bytes;
  borrowedSize = size;
}

bool CPQDIF_E_Vector::Own() {
  if (borrowed == nullptr) return true;
  if (!values.SetSize(borrowedSize, kVectorGrowBy)) return false;
  std::memcpy(values.data, borrowed, size_t(borrowedSize));
  borrowed = nullptr;
  borrowedSize = 0;
  return true;
}

const uint8_t* CPQDIF_E_Vector::ValueAddress(int index) const {
  const uint8_t* data = Data();
  if (data == nullptr) return nullptr;
  if (index >= 0 && index < Count()) {
    return data + int64_t(index) * GetTypeSize();
  }
  return data;
}

const uint8_t* CPQDIF_E_Vector::ExistingValue(int index) const {
  if (Data() == nullptr || Count() == 0) return nullptr;
  return ValueAddress(index);
}

bool CPQDIF_E_Vector::GetValueAsReal8(int index, double& out) const {
  const uint8_t* p = ExistingValue(index);
  if (p == nullptr) return false;
  return ValueToReal8(p, &out);
}

bool CPQDIF_E_Vector::GetValuesAsReal8(int first, int count,
                                       double* out) const {
  const uint8_t* data = Data();
  if (data == nullptr || first < 0 || count < 0 || count > Count() - first) {
    return false;
  }
  return ConvertValuesToReal8(
      physicalType, data + int64_t(first) * GetTypeSize(), count, out);
}

bool CPQDIF_E_Vector::GetReal8At(int index, double& out) const {
  if (physicalType != ID_PHYS_TYPE_REAL8) return false;
  const uint8_t* p = ExistingValue(index);
  if (p == nullptr) return false;
  out = DecodeDouble(p);
  return true;
}

void CPQDIF_E_Vector::SetReal8At(int index, double value) {
  SetPhysicalType(ID_PHYS_TYPE_REAL8);
  if (!Own()) return;
  // After Own the value lies in this vector's own storage.
  const uint8_t* p = ExistingValue(index);
  if (p != nullptr) EncodeDouble(const_cast<uint8_t*>(p), value);
}

bool CPQDIF_E_Vector::GetText(std::string& text, size_t maxLength) const {
  const uint8_t* data = Data();
  const int32_t size = ByteSize();
  if (data == nullptr) return false;
  if (physicalType == ID_PHYS_TYPE_CHAR1) {
    const size_t scanned = std::min(size_t(size), maxLength);
    const void* zero = std::memchr(data, 0, scanned);
    size_t length = zero != nullptr
                        ? size_t(static_cast<const uint8_t*>(zero) - data)
                        : scanned;
    text.assign(reinterpret_cast<const char*>(data), length);
    return true;
  }
  if (physicalType == ID_PHYS_TYPE_CHAR2) {
    // Each unit gives at least one byte, and one unit more completes a
    // pair of surrogates that the last unit asked for begins.
    const int64_t units = size / 2;
    const int64_t converted =
        maxLength < size_t(units) ? int64_t(maxLength) + 1 : units;
    text = Utf16LeToUtf8(data, converted);
    return true;
  }
  return false;
}

bool CPQDIF_E_Vector::SetText(const char* text) {
  if (text == nullptr) return false;
  int64_t length = int64_t(std::strlen(text));
  if (physicalType == ID_PHYS_TYPE_CHAR1) {
    if (!Own() || !ResizeValues(values, length + 1, 1)) return false;
    std::memcpy(values.data, text, size_t(length));
    values.data[length] = 0;
    return true;
  }
  if (physicalType == ID_PHYS_TYPE_CHAR2) {
    if (!Own() || !ResizeValues(values, length + 1, 2)) return false;
    for (int64_t i = 0; i < length; ++i) {
      // Each byte widens by sign extension: 0xE9 becomes the unit 0xFFE9.
      EncodeFixed16(values.data + 2 * i, uint16_t(int8_t(text[i])));
    }
    EncodeFixed16(values.data + 2 * length, 0);
    return true;
  }
  return false;
}

void CPQDIF_E_Vector::SetUnsInteger4Array(const uint32_t* source, int count) {
  SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER4);
  if (!Own() || !ResizeValues(values, count, 4)) return;
  for (int i = 0; i < count; ++i) {
    EncodeFixed32(values.data + int64_t(i) * 4, source[i]);
  }
}

}  // namespace corvalt
