// Lifetimes of the reader and its observations under Python's garbage
// collector.
#include "python/native/native_file.h"

#include <limits>
#include <stdexcept>

#include "reader/decoded_cap.h"
#include "reader/integrity_text.h"
#include "tags/tag_dictionary.h"

namespace corvalt {
namespace python {

// Opens a path or memory image through the reader, copies out its record list once, and hands out
// observations that can be torn down from either side. Each observation shares ownership of its
// file, while the file tracks observations by raw pointer in live_, so no ownership cycle forms.
// Closing saves the loss report, empties the live observations and only then drops the reader;
// afterwards Intact and Problems answer from the saved copy. An observation released earlier takes
// itself out of live_.
std::shared_ptr<NativeFile> NativeFile::OpenPath(const std::string& path) {
  std::shared_ptr<NativeFile> file(new NativeFile());
  file->reader_ =
      reader::FileReader::Open(path, nullptr, DecodedCapFromEnvironment());
  file->ListRecords();
  return file;
}

std::shared_ptr<NativeFile> NativeFile::OpenMemory(
    const void* data, int64_t length, std::shared_ptr<void> owner) {
  // The upper bound is 2147483647, the most the int32_t cast below can carry; one byte more throws
  // here instead of wrapping negative.
  if (length < 0 || length > std::numeric_limits<int32_t>::max()) {
    throw std::length_error("a memory image of 2 GiB or more");
  }
  std::shared_ptr<NativeFile> file(new NativeFile());
  file->image_ = std::move(owner);
  file->reader_ = reader::FileReader::OpenMemory(data, int32_t(length), nullptr,
                                                 DecodedCapFromEnvironment());
  file->ListRecords();
  return file;
}

void NativeFile::ListRecords() {
  walkCode_ = reader_->WalkCode();
  const TagDictionary& dictionary = TagDictionary::Instance();
  const int count = reader_->RecordCount();
  // A negative count cast to size_t would ask for an enormous reservation, so it is clamped to
  // zero.
  records_.reserve(size_t(count > 0 ? count : 0));
  for (int index = 0; index < count; ++index) {
    reader::RecordInfo info;
    // Stopping rather than skipping keeps positions in records_ equal to the reader's record
    // numbers.
    if (!reader_->Record(index, info)) break;
    records_.push_back({dictionary.LookupTagName(info.tag), info.tag});
  }
}

NativeFile::~NativeFile() { Drop(); }

std::shared_ptr<NativeObservation> NativeFile::Request(int record) {
  std::unique_ptr<reader::ObservationReader> observation =
      reader_->RequestObservation(record);
  if (observation == nullptr) return nullptr;
  auto result = std::make_shared<NativeObservation>(shared_from_this(),
                                                    std::move(observation));
  // This raw pointer does not keep the observation alive; Release must erase it before the object
  // is gone.
  live_.insert(result.get());
  return result;
}

bool NativeFile::Intact() const {
  if (reader_ == nullptr) return closedIntact_;
  return reader_->CheckIntegrity().Complete();
}

std::vector<NativeFile::Problem> NativeFile::Problems() const {
  if (reader_ == nullptr) return closedProblems_;
  std::vector<Problem> problems;
  const std::string walk = reader::WalkFailureText(*reader_);
  if (!walk.empty()) problems.push_back({-1, walk});
  const reader::Integrity integrity = reader_->CheckIntegrity();
  for (reader::RecordLoss& loss : reader::RecordLosses(*reader_, integrity)) {
    problems.push_back({loss.record, std::move(loss.text)});
  }
  for (std::string& loss : reader::FileLosses(integrity)) {
    problems.push_back({-1, std::move(loss)});
  }
  return problems;
}

void NativeFile::Close() {
  // The report is computed from reader_, so it must be taken before Drop; a second Close finds no
  // reader and keeps the first report.
  if (reader_ != nullptr) {
    closedIntact_ = Intact();
    closedProblems_ = Problems();
  }
  Drop();
}

void NativeFile::Drop() {
  // Release is not called here because its Forget would erase from live_ while this loop iterates
  // over it.
  for (NativeObservation* observation : live_) {
    observation->shared_.Clear();
    observation->reader_.reset();
  }
  live_.clear();
  reader_.reset();
}

NativeObservation::NativeObservation(
    std::shared_ptr<NativeFile> file,
    std::unique_ptr<reader::ObservationReader> reader)
    : file_(std::move(file)), reader_(std::move(reader)) {}

NativeObservation::~NativeObservation() {
  // The guard unlocks when this body ends, before the member file_ is destroyed; that matters when
  // file_ is the last reference and takes the mutex with it.
  std::lock_guard<std::recursive_mutex> hold(file_->Lock());
  Release();
}

void NativeObservation::Release() {
  // A null reader means an earlier Release or the file's Drop already took this observation out of
  // live_.
  if (reader_ == nullptr) return;
  shared_.Clear();
  reader_.reset();
  file_->Forget(this);
}

}  // namespace python
}  // namespace corvalt
