// libFuzzer target: the input bytes are a PQDIF file, read the way the
// front ends read one. The bytes are opened twice: as a memory image
// through the reader interface, and as a file through pqdif_open, the C
// interface's shell over the same reader. Each time every record is
// described, every observation requested and every observation query made
// on every channel and series, every array freed and every observation
// released; the reader also reports the file's integrity, and the handle
// is closed, reused and destroyed. Both reads must see the same file.
// The memory image also goes through the analysis of events and
// compliance.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "analysis/compliance.h"
#include "analysis/event_listing.h"
#include "api/corvalt.h"
#include "reader/file_reader.h"
#include "testing/host_reader.h"
#include "testing/reader_read.h"

namespace {

using corvalt::testfile::HostReadOptions;
using corvalt::testfile::HostReport;

struct Read {
  int opened = 0;
  HostReport report;
};

// Every file is read whole: every record, channel and series. The
// library bounds what any file may cost, so a read that runs past the
// per-input time (-timeout), resident memory or allocation limit of the
// fuzz run is a finding.
const HostReadOptions& Options() {
  static const HostReadOptions options;
  return options;
}

// Reads the opened handle, then closes it, with an observation left live,
// and checks that it serves again, empty.
Read ReadAndClose(pqdif_handle h, int opened) {
  Read read{opened, corvalt::testfile::ReadAsHost(h, Options())};
  pqdif_request_observation(h, pqdif_record_count(h) - 1);
  pqdif_close(h);
  pqdif_close(h);
  if (pqdif_record_count(h) != 0) std::abort();
  return read;
}

// The bytes as a file that pqdif_open can open by path, in memory; -1
// where the system offers no such file.
int MemoryFile(const uint8_t* data, size_t size) {
  int fd = memfd_create("pqdif-fuzz", 0);
  if (fd < 0) return -1;
  size_t written = 0;
  while (written < size) {
    ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    written += size_t(n);
  }
  return fd;
}

bool Same(const Read& a, const Read& b) {
  return a.opened == b.opened && a.report.records == b.report.records &&
         a.report.observations == b.report.observations &&
         a.report.infoCalls == b.report.infoCalls &&
         a.report.seriesDecoded == b.report.seriesDecoded &&
         a.report.valuesDecoded == b.report.valuesDecoded;
}

void Print(const char* what, const Read& r) {
  std::fprintf(stderr,
               "%s: open %d, records %d, observations %d, calls %d, series "
               "%d, values %lld\n",
               what, r.opened, r.report.records, r.report.observations,
               r.report.infoCalls, r.report.seriesDecoded,
               static_cast<long long>(r.report.valuesDecoded));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // pqdif_open prints the walk's trace lines; libFuzzer reports on stderr.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t(std::numeric_limits<int32_t>::max())) return 0;
  Read memory;
  {
    std::unique_ptr<corvalt::reader::FileReader> file =
        corvalt::reader::FileReader::OpenMemory(data, int32_t(size));
    memory.opened = file->Walked() ? 1 : 0;
    memory.report = corvalt::testfile::ReadThroughReader(*file, Options());
    // What the analysis makes of the same file: events and compliance
    // must take any input too.
    corvalt::analysis::FileEvents(*file, "fuzz", {});
    corvalt::analysis::ComplianceInput compliance;
    compliance.AddFile(*file, "fuzz");
    corvalt::analysis::CheckCompliance(compliance, 230.0, 0);
  }
  pqdif_handle h = pqdif_create();
  if (h == nullptr) return 0;
  const int fd = MemoryFile(data, size);
  if (fd >= 0) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const Read file = ReadAndClose(h, pqdif_open(h, path.c_str()));
    close(fd);
    if (!Same(memory, file)) {
      Print("memory image", memory);
      Print("file", file);
      std::abort();
    }
  }
  pqdif_record_info(h, 0, nullptr, 0, nullptr, 0);
  pqdif_destroy(h);
  return 0;
}
