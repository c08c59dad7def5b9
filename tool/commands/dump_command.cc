// corvalt dump: the element tree of one record or of every record,
// indented, each element with its tag name, element type, physical type
// and value.
#include <iostream>

#include "elements/collection.h"
#include "elements/element.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tool/commands/commands.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"
#include "tool/views/value_format.h"

namespace corvalt {
namespace tool {
namespace {

// Values of a vector shown before the rest is abbreviated.
constexpr int kVectorPreview = 8;

// An integer value with its identifier name, when the element's tag is the
// parent of a family of identifiers ("2 (ID_COMP_STYLE_RECORDLEVEL)").
std::string WithIdentifierName(const GUID& tag, int code, const uint8_t* bytes,
                               Epoch epoch) {
  // The value is decoded once, and both the printed text and the name lookup use that result, so
  // the number and the name in brackets describe the same value.
  const model::StoredDatum datum = model::DecodeDatum(code, bytes);
  std::string text = FormatDatum(datum, epoch);
  const int64_t integer = datum.integer;
  // Booleans are looked up as well, through the integer the decoder gives for them.
  // StorageMethodName takes an int, so only 1 to INT32_MAX is narrowed for it; zero, negative and
  // larger values go to IntIdentifierName with their full 64 bits.
  if (datum.kind == model::StoredDatum::Kind::kBoolean ||
      datum.kind == model::StoredDatum::Kind::kInteger) {
    // The storage method is a set of bits, named bit by bit.
    const std::string name =
        tag == tagStorageMethodID && integer > 0 && integer <= INT32_MAX
            ? StorageMethodName(int(integer))
            : IntIdentifierName(tag, integer);
    // A name equal to the plain decimal counts as no name, which keeps output such as "5 (5)"
    // away. An algorithm ID of 1 becomes "1 (ID_COMP_ALG_ZLIB)".
    if (name != std::to_string(integer)) text += " (" + name + ")";
  } else if (code == ID_PHYS_TYPE_GUID) {
    // The text of an unnamed value already leads GuidIdentifierName's.
    const GUID value = datum.guid;
    text += IsKnownGuidIdentifier(value)
                ? " (" + GuidIdentifierName(value) + ")"
                : std::string(" (unrecognised)");
  }
  return text;
}

// GetValue fills in the type code together with the raw bytes, and that code drives the decoding.
// When it fails, neither is used and a placeholder stands in for the value.
std::string ScalarValue(const CPQDIF_E_Scalar& scalar, Epoch epoch) {
  int code = 0;
  uint8_t value[kScalarValueSize];
  if (!scalar.GetValue(code, value)) return "(no value)";
  return WithIdentifierName(scalar.GetTag(), code, value, epoch);
}

// Character vectors become one quoted string, whatever `all` says. If GetText fails they fall
// through and are listed value by value like the numeric types. An empty vector that gets that far
// yields an empty string.
std::string VectorValues(const CPQDIF_E_Vector& vector, bool all, Epoch epoch) {
  const int code = vector.GetPhysicalType();
  if (code == ID_PHYS_TYPE_CHAR1 || code == ID_PHYS_TYPE_CHAR2) {
    std::string text;
    if (vector.GetText(text)) return QuoteText(text);
  }
  const int count = vector.Count();
  const int width = PhysicalTypeSize(code);
  // With 384 values and `all` off, 8 are shown and the tail reads ", ... (376 more)"; a vector of
  // 8 or fewer is complete and gets no tail.
  const int shown = all ? count : std::min(count, kVectorPreview);
  std::string text;
  // The index is widened to 64 bits before it is multiplied by the width, so the byte offset is
  // not computed in int.
  for (int i = 0; i < shown; ++i) {
    if (i > 0) text += ", ";
    // Count() is the byte size over the width, so every value shown lies
    // inside the vector's storage.
    text += WithIdentifierName(vector.GetTag(), code,
                               vector.Data() + int64_t(i) * width, epoch);
  }
  if (shown < count) {
    text += ", ... (" + std::to_string(count - shown) + " more)";
  }
  return text;
}

// Writes the element and then its children, depth first, at two spaces per level. The tag name
// goes out without a line end, so each branch of the switch has to finish the line itself.
void DumpElement(CPQDIF_Element* element, int depth, bool all, Epoch epoch,
                 std::ostream& out) {
  const std::string indent(size_t(depth) * 2, ' ');
  out << indent << TagName(element->GetTag());
  // The element type decides which class the pointer is cast to. The casts are static and check
  // nothing at run time, so each case must match the class that reports that type.
  switch (element->GetElementType()) {
    case kElementCollection: {
      auto* collection = static_cast<CPQDIF_E_Collection*>(element);
      const int count = collection->GetCount();
      out << ": collection, " << count
          << (count == 1 ? " element\n" : " elements\n");
      // Null children are skipped, but the count printed above includes them, so it can exceed the
      // number of child lines.
      for (int i = 0; i < collection->GetCount(); ++i) {
        CPQDIF_Element* child = collection->GetAt(i);
        if (child != nullptr) DumpElement(child, depth + 1, all, epoch, out);
      }
      return;
    }
    case kElementScalar: {
      auto* scalar = static_cast<CPQDIF_E_Scalar*>(element);
      out << ": scalar " << PhysicalTypeName(scalar->GetPhysicalType()) << " = "
          << ScalarValue(*scalar, epoch) << '\n';
      return;
    }
    case kElementVector: {
      auto* vector = static_cast<CPQDIF_E_Vector*>(element);
      out << ": vector " << PhysicalTypeName(vector->GetPhysicalType()) << " ["
          << vector->Count() << "] = " << VectorValues(*vector, all, epoch)
          << '\n';
      return;
    }
    default:
      out << ": element type " << element->GetElementType() << '\n';
  }
}

// The record line is built from the record's own information before the body is asked for, so a
// record with an unreadable body still shows its tag, position and sizes.
void DumpRecord(const PqdifFile& file, int index, bool all, Epoch epoch,
                std::ostream& out) {
  const reader::RecordInfo record = file.Record(index);
  out << "record " << index << ": " << TagName(record.tag) << " ("
      << FormatGuid(record.tag) << "), position " << record.position
      << ", header " << record.headerSize << ", body " << record.bodySize
      << '\n';
  // A null body ends this record only; RunDump carries on with the next one. The root collection
  // gets no line of its own, and its children start at depth 1.
  const CPQDIF_E_Collection* root = file.RecordBody(index);
  if (root == nullptr) {
    out << "  (body cannot be read)\n";
    return;
  }
  for (int i = 0; i < root->GetCount(); ++i) {
    CPQDIF_Element* child = root->GetAt(i);
    if (child != nullptr) DumpElement(child, 1, all, epoch, out);
  }
}

}  // namespace

int RunDump(const DumpOptions& options, std::ostream& out) {
  PqdifFile file(options.file);
  // The warning comes before the index check, so it is printed even when the index is then
  // refused.
  if (!file.Warning().empty()) PrintWarning(file.Path(), file.Warning());
  if (options.record >= file.RecordCount()) {
    throw ToolError("record index " + std::to_string(options.record) +
                    " out of range (the file has " +
                    std::to_string(file.RecordCount()) + " records)");
  }
  // The range is half open: record 3 gives 3 to 4, and a negative record stands for the whole
  // file, 0 to RecordCount().
  const int first = options.record >= 0 ? options.record : 0;
  const int last =
      options.record >= 0 ? options.record + 1 : file.RecordCount();
  for (int i = first; i < last; ++i) {
    DumpRecord(file, i, options.all, options.epoch, out);
  }
  // A file with a warning gives status 1 even though its records were dumped.
  return file.Warning().empty() ? 0 : 1;
}

}  // namespace tool
}  // namespace corvalt
