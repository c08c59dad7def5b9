/*
 * Wraps the library's file writer so that its failures, reported as null or false, reach the
 * command as exceptions. The constructor creates the file and a sequence on top of it, both Add
 * overloads pass observations to the sequence, and Commit finishes the file itself. Whichever step
 * fails, the message is taken from the file.
 */
#include "tool/formats/pqdif_output.h"

#include "tool/tool_error.h"
#include "writer/tree.h"

namespace corvalt {
namespace tool {
namespace {

writer::Compression CompressionNamed(const std::string& name) {
  if (name == "zlib") return writer::Compression::kZlib;
  if (name == "none") return writer::Compression::kNone;
  throw UsageError("--compression is zlib or none, not \"" + name + "\"");
}

}  // namespace

PqdifOutput::PqdifOutput(const std::string& path,
                         const std::string& compression,
                         const CPQDIF_E_Collection* container) {
  // "-" is refused along with an empty path, as the output has to be a named file.
  if (path.empty() || path == "-") {
    throw UsageError("give the PQDIF file to write with -o FILE");
  }
  writer::FileOptions options;
  options.compression = CompressionNamed(compression);
  std::string error;
  file_ = writer::FileWriter::Create(path, options, container, &error);
  if (file_ == nullptr) throw ToolError(error);
  // The sequence gets a bare pointer to the file. It is declared after file_ and so is destroyed
  // first.
  sequence_ = std::make_unique<writer::ObservationSequence>(file_.get());
}

void PqdifOutput::Fail() { throw ToolError(file_->Error()); }

void PqdifOutput::Add(const CPQDIF_E_Collection* dataSource,
                      const CPQDIF_E_Collection* settings,
                      const CPQDIF_E_Collection& observation) {
  if (!sequence_->Add(dataSource, settings, observation)) Fail();
}

void PqdifOutput::Add(std::unique_ptr<CPQDIF_E_Collection> dataSource,
                      std::unique_ptr<CPQDIF_E_Collection> observation) {
  if (!sequence_->Add(std::move(dataSource), nullptr, std::move(observation))) {
    Fail();
  }
}

void PqdifOutput::Commit() {
  if (!file_->Commit()) Fail();
}

}  // namespace tool
}  // namespace corvalt
