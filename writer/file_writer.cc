// The temporary file is made with mkstemp in the target's directory, so
// that the rename stays on one file system and is atomic; it gets the mode
// a new file would get (0666 less the umask) before it is renamed.
#include "writer/file_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_entry.h"
#include "elements/element_factory.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "storage/inflate.h"
#include "storage/record.h"
#include "storage/record_header.h"
#include "storage/storage_factory.h"
#include "tags/tag_ids.h"
#include "writer/tree_copy.h"

namespace corvalt {
namespace writer {
namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr uint32_t kUnixEpochDay = 25569;
constexpr uint32_t kVersion[4] = {1, 5, 0, 0};

// Zero adds no reason, so callers clear errno before a call that may fail without setting it.
std::string SystemReason(int error) {
  return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

// "out.pqd" gives ".", "/out.pqd" gives "/" and "data/out.pqd" gives "data", so the result can
// always be followed by a slash and a name.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// AddOrReplace keeps one element per tag when the tree was copied from a base that already had it.
void PutUns4(CPQDIF_E_Collection* root, const GUID& tag, uint32_t value) {
  auto* scalar = static_cast<CPQDIF_E_Scalar*>(NewElement(kElementScalar));
  scalar->SetTag(tag);
  uint8_t bytes[4];
  EncodeFixed32(bytes, value);
  scalar->SetValue(ID_PHYS_TYPE_UNS_INTEGER4, bytes);
  root->AddOrReplace(scalar);
}

// The length of the body the tree lays out as: a block per collection
// (its count and entries), per vector (its count and values, to a multiple
// of 4) and per scalar wider than 8 bytes.
int64_t LaidOutSize(const CPQDIF_E_Collection& collection) {
  // Null children are skipped below, but their entries are counted here.
  int64_t size = 4 + int64_t(kEntrySize) * collection.GetCount();
  for (int i = 0; i < collection.GetCount(); ++i) {
    CPQDIF_Element* child = collection.GetAt(i);
    if (child == nullptr) continue;
    const int64_t width = child->GetTypeSize();
    switch (child->GetElementType()) {
      case kElementCollection:
        size += LaidOutSize(*static_cast<CPQDIF_E_Collection*>(child));
        break;
      case kElementScalar:
        // A scalar of up to 8 bytes adds nothing beyond its entry; a wider one is rounded up to a
        // multiple of 4.
        if (width > 8) size += (width + 3) & ~int64_t(3);
        break;
      case kElementVector:
        // The 7 is 4 bytes for the count plus 3 for rounding up: five 1-byte values give (5 + 7) &
        // ~3 = 12, that is 4 + 8.
        size += (static_cast<CPQDIF_E_Vector*>(child)->Count() * width + 7) &
                ~int64_t(3);
        break;
      default:
        break;
    }
  }
  return size;
}

// umask can be read only by setting it, so the old mask is put back at once. A mask of 022 gives
// 0644.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return mode_t(0666) & ~mask;
}

}  // namespace

const char kApplication[] = "corvalt 1.0";

// Splits UTC time into a day number and seconds since midnight: 90000 s after the Unix epoch is
// day 25570 and 3600 s.
TIMESTAMPPQDIF Now() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t seconds = int64_t(now.tv_sec);
  TIMESTAMPPQDIF t;
  t.day = uint32_t(seconds / 86400) + kUnixEpochDay;
  t.sec = double(seconds % 86400) + double(now.tv_nsec) * 1e-9;
  return t;
}

// With a base, its other elements are kept and the ones set below are overwritten. Without one, or
// when the copy fails, the tree starts empty.
std::unique_ptr<CPQDIF_E_Collection> ContainerTree(
    const std::string& fileName, const FileOptions& options,
    const CPQDIF_E_Collection* base) {
  std::unique_ptr<CPQDIF_E_Collection> root;
  if (base != nullptr) root = CopyTree(*base);
  if (root == nullptr) {
    root.reset(
        static_cast<CPQDIF_E_Collection*>(NewElement(kElementCollection)));
  }
  root->SetTag(tagContainer);
  root->PutText(tagFileName, fileName.c_str(), true);
  root->PutTimestamp(tagCreation, options.creation, true);
  root->PutUnsInteger4Array(tagVersionInfo, kVersion, 4, true);
  root->PutText(tagApplication, options.application.c_str(), true);
  const bool zlib = options.compression == Compression::kZlib;
  // Both compression tags are set even for no compression, so a base's settings cannot contradict
  // how this file's records are written.
  PutUns4(root.get(), tagCompressionStyleID,
          zlib ? ID_COMP_STYLE_RECORDLEVEL : ID_COMP_STYLE_NONE);
  PutUns4(root.get(), tagCompressionAlgorithmID,
          zlib ? ID_COMP_ALG_ZLIB : ID_COMP_ALG_NONE);
  return root;
}

FileWriter::FileWriter(std::string path, std::string temporary, std::FILE* file,
                       Compression compression)
    : path_(std::move(path)),
      temporary_(std::move(temporary)),
      file_(file),
      compression_(compression),
      chain_([this](const uint8_t* bytes, size_t size) {
        // The callback holds `this` and reads file_ at each write, so the writer must stay at one
        // address and chain_ must not write once Commit has cleared file_.
        return std::fwrite(bytes, 1, size, file_) == size;
      }) {}

std::unique_ptr<FileWriter> FileWriter::Create(
    const std::string& path, const FileOptions& options,
    const CPQDIF_E_Collection* container, std::string* error) {
  // mkstemp replaces the X's in place, so pattern holds the real temporary name from then on.
  std::string pattern = DirectoryOf(path) + "/." + NameOf(path) + ".XXXXXX";
  const int fd = mkstemp(&pattern[0]);
  if (fd < 0) {
    *error = "cannot write " + path + SystemReason(errno);
    return nullptr;
  }
  // mkstemp creates the file for its owner only; this widens it to the usual mode.
  fchmod(fd, NewFileMode());
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // close and unlink may overwrite errno, so the cause is saved first.
    const int why = errno;
    close(fd);
    unlink(pattern.c_str());
    *error = "cannot write " + path + SystemReason(why);
    return nullptr;
  }
  // From here the writer owns the stream and the temporary file, so a failed return below closes
  // and removes both through its destructor.
  std::unique_ptr<FileWriter> writer(
      new FileWriter(path, pattern, file, options.compression));
  std::unique_ptr<CPQDIF_R_General> record(NewRecord(0));
  record->SetTag(tagContainer);
  // The container stores the target's name, not the temporary one.
  record->SetRoot(ContainerTree(NameOf(path), options, container).release());
  // The container's body is never compressed.
  if (!writer->AddRecord(std::move(record), &writer->plain_)) {
    *error = writer->Error();
    return nullptr;
  }
  return writer;
}

// file_ is null once Commit has taken it over. Without a completed rename the temporary file is
// removed, and whatever was at the target path is left as it was.
FileWriter::~FileWriter() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_) unlink(temporary_.c_str());
}

// Keeps the first reason, since later failures are often its consequences. Returns false so that
// callers can fail in one statement.
bool FileWriter::Fail(const std::string& why) {
  if (error_.empty()) error_ = "cannot write " + path_ + why;
  return false;
}

bool FileWriter::AddRecord(std::unique_ptr<CPQDIF_R_General> record,
                           CPQDIF_StreamProcessor* processor) {
  // One failure is final: later records and Commit are refused too.
  if (!error_.empty()) return false;
  record->SetSizes(kRecordHeaderSize, 0);
  // Tells a failed write, which sets errno, from a record that cannot be laid out.
  errno = 0;
  if (!chain_.Add(record.get(), processor)) {
    return Fail(errno != 0 ? SystemReason(errno)
                           : ": a record cannot be laid out within 2 GiB");
  }
  // A reader stops inflating a body far past its stored size, as it would
  // a hostile one; such a body is written only uncompressed.
  int32_t headerSize = 0;
  int32_t stored = 0;
  record->GetSizes(headerSize, stored);
  // Only zlib bodies are measured; for the others the size stays 0 and the limit below does not
  // apply.
  const int64_t plain =
      processor == &zlib_ ? LaidOutSize(*record->GetRoot()) : 0;
  // chain_ received only a raw pointer, so a record is kept until the next one has been added or
  // Finish has run. Assigning here frees the previous record.
  pending_ = std::move(record);
  // The record has already gone to chain_ by now, but the recorded error stops Commit, so the file
  // never reaches the target path.
  if (plain > InflateLimit(stored)) {
    return Fail(": a record body of " + std::to_string(plain) +
                " bytes deflates to " + std::to_string(stored) +
                ", further than readers inflate; write it uncompressed");
  }
  ++records_;
  return true;
}

bool FileWriter::Add(const GUID& tag,
                     std::unique_ptr<CPQDIF_E_Collection> root) {
  // A null tree fails the whole writer, not just this call.
  if (root == nullptr) return Fail(": no tree to write");
  std::unique_ptr<CPQDIF_R_General> record(NewRecord(0));
  record->SetTag(tag);
  root->SetTag(tag);
  record->SetRoot(root.release());
  // AddRecord compares this pointer with &zlib_ to decide whether to check the inflated size.
  CPQDIF_StreamProcessor* processor =
      compression_ == Compression::kZlib
          ? static_cast<CPQDIF_StreamProcessor*>(&zlib_)
          : &plain_;
  return AddRecord(std::move(record), processor);
}

// The order matters: finish the chain, flush, sync, close, then rename. Syncing first means the
// target name is not given to data that has yet to reach the disk.
bool FileWriter::Commit() {
  if (!error_.empty()) return false;
  errno = 0;
  if (!chain_.Finish()) return Fail(SystemReason(errno));
  pending_.reset();
  std::FILE* file = file_;
  // fclose below ends the stream even when it reports an error, so the destructor must not close
  // it again.
  file_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const int why = errno;
  // fclose stands first in the condition so that it runs after a failed flush as well.
  if (std::fclose(file) != 0 || !flushed) return Fail(SystemReason(why));
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    return Fail(SystemReason(errno));
  }
  // From now on the destructor no longer unlinks the temporary name.
  committed_ = true;
  return true;
}

}  // namespace writer
}  // namespace corvalt
