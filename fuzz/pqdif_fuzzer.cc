// libFuzzer target: the input bytes are a PQDIF file, read the way a host
// reads one. The memory image goes through the same record walk that
// pqdif_open runs over a file; then every record is described, every
// observation requested and every observation function called on every
// channel and series, every array freed, every observation released, and
// the handle closed, reused once and destroyed.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "api/corvalt.h"
#include "api/handle.h"
#include "testing/host_reader.h"

namespace {

// A wide file is read in part: enough to reach every code path without
// letting one input run for minutes.
corvalt::testfile::HostReadOptions FuzzOptions() {
  corvalt::testfile::HostReadOptions options;
  options.maxRecords = 256;
  options.maxChannels = 64;
  options.maxSeries = 64;
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t(std::numeric_limits<int32_t>::max())) return 0;
  static const corvalt::testfile::HostReadOptions options = FuzzOptions();
  pqdif_handle h = pqdif_create();
  if (h == nullptr) return 0;
  corvalt::OpenHandleFromMemory(h, data, int32_t(size), nullptr);
  corvalt::testfile::ReadAsHost(h, options);
  // An observation left live is released by close; the handle then serves
  // again, empty.
  pqdif_request_observation(h, pqdif_record_count(h) - 1);
  pqdif_close(h);
  pqdif_close(h);
  pqdif_record_info(h, 0, nullptr, 0, nullptr, 0);
  pqdif_destroy(h);
  return 0;
}
