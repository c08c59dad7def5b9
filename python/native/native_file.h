// The native side of one open file for the Python package: the reader
// over a path or a memory image, the observations live on it, and one lock
// that serializes every call on it. Observations are released before the
// reader goes, whatever order Python drops its objects in.
#ifndef CORVALT_PYTHON_NATIVE_NATIVE_FILE_H_
#define CORVALT_PYTHON_NATIVE_NATIVE_FILE_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "python/native/shared_values.h"
#include "reader/file_reader.h"
#include "reader/observation_reader.h"

namespace corvalt {
namespace python {

class NativeObservation;

class NativeFile : public std::enable_shared_from_this<NativeFile> {
 public:
  // Walks the file at path, or the image of length bytes at data, which
  // `owner` keeps in place until this file is destroyed. No trace is
  // written anywhere.
  static std::shared_ptr<NativeFile> OpenPath(const std::string& path);
  static std::shared_ptr<NativeFile> OpenMemory(const void* data,
                                                int64_t length,
                                                std::shared_ptr<void> owner);
  ~NativeFile();

  int WalkCode() const { return walkCode_; }
  bool Closed() const { return reader_ == nullptr; }

  struct Record {
    std::string kind;  // the tag's dictionary name
    GUID tag{};
  };
  const std::vector<Record>& Records() const { return records_; }

  // One thing the file lost: the record it concerns (-1 for the file as a
  // whole: a broken chain, series refused expansion) and what was lost, in
  // the tool's words.
  struct Problem {
    int record = -1;
    std::string text;
  };
  // Whether nothing was lost, and what was, as far as the file was walked
  // and read so far; once closed, as far as it was read before. REQUIRES:
  // the lock is held.
  bool Intact() const;
  std::vector<Problem> Problems() const;

  // A new observation over the record, or null when the record's body
  // cannot be read or it is no observation. REQUIRES: the lock is held
  // and the file is open.
  std::shared_ptr<NativeObservation> Request(int record);
  // Keeps what was lost, then releases every live observation and the
  // reader; idempotent. REQUIRES: the lock is held.
  void Close();
  int LiveCount() const { return int(live_.size()); }
  // The reader; null once closed. REQUIRES: the lock is held.
  reader::FileReader* Reader() { return reader_.get(); }

  std::recursive_mutex& Lock() { return lock_; }

 private:
  friend class NativeObservation;
  NativeFile() = default;
  void ListRecords();
  // Releases every live observation, then the reader.
  void Drop();
  void Forget(NativeObservation* observation) { live_.erase(observation); }

  std::recursive_mutex lock_;
  std::shared_ptr<void> image_;  // declared first: it outlives the reader
  std::unique_ptr<reader::FileReader> reader_;
  int walkCode_ = kWalkOk;
  std::vector<Record> records_;
  // What was lost, kept when the reader goes.
  bool closedIntact_ = true;
  std::vector<Problem> closedProblems_;
  std::set<NativeObservation*> live_;
};

class NativeObservation {
 public:
  NativeObservation(std::shared_ptr<NativeFile> file,
                    std::unique_ptr<reader::ObservationReader> reader);
  ~NativeObservation();

  // Null once released or once its file closed.
  reader::ObservationReader* Reader() { return reader_.get(); }
  NativeFile& File() { return *file_; }
  bool FileClosed() const { return file_->Closed(); }
  // The values of its series, shared ones decoded once. REQUIRES: the
  // file's lock is held and the observation is live.
  DecodedSeries Read(int channel, int series) {
    return shared_.Read(*reader_, channel, series);
  }
  // Drops the observation on the library's side; idempotent. REQUIRES:
  // the file's lock is held.
  void Release();

 private:
  friend class NativeFile;
  std::shared_ptr<NativeFile> file_;
  std::unique_ptr<reader::ObservationReader> reader_;
  SharedValues shared_;
};

}  // namespace python
}  // namespace corvalt

#endif  // CORVALT_PYTHON_NATIVE_NATIVE_FILE_H_
