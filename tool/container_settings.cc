// Reads the container's compression settings through a record of its own,
// so the check and the error messages see what the walk saw.
#include "tool/container_settings.h"

#include <memory>

#include "observation/factory.h"
#include "storage/flat_file_stream.h"
#include "storage/record.h"
#include "storage/stream_processor.h"
#include "tags/tag_ids.h"
#include "tool/names.h"

namespace corvalt {
namespace tool {

CompressionSettings ReadCompressionSettings(const std::string& path) {
  CompressionSettings settings;
  std::unique_ptr<CPQDIF_StreamIO> stream(CPQDIF_Factory::NewStream(0));
  std::unique_ptr<CPQDIF_StreamProcessor> processor(
      CPQDIF_Factory::NewStreamProcessor(ID_COMP_ALG_NONE));
  std::unique_ptr<CPQDIF_R_General> record(CPQDIF_Factory::NewRecord(0));
  auto* file = static_cast<CPQDIF_S_FlatFile*>(stream.get());
  if (!file->Open(path.c_str(), true)) return settings;
  stream->SetProcessor(processor.get());
  if (!record->ReadHeader(stream.get()) || !record->ReadBody(stream.get())) {
    return settings;
  }
  GUID tag{};
  record->GetTag(tag);
  if (tag != tagContainer) return settings;
  int style = 0;
  int algorithm = 0;
  if (!record->GetCompressionInfo(style, algorithm)) return settings;
  settings.present = true;
  settings.style = style;
  settings.algorithm = algorithm;
  return settings;
}

std::string CompressionStyleName(int style) {
  return IntIdentifierName(tagCompressionStyleID, style);
}

std::string CompressionAlgorithmName(int algorithm) {
  return IntIdentifierName(tagCompressionAlgorithmID, algorithm);
}

}  // namespace tool
}  // namespace corvalt
