// Peak memory from /proc/self and instruction counts from perf_event_open.
#include "testing/resource_meter.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvalt {
namespace testfile {

namespace {

// Reads memory figures from the text of /proc/self/status and counts instructions through a perf
// event descriptor. StatusKb finds a named line for both memory getters, and -1 stands for no
// figure throughout. The counter opens its event disabled; Start zeroes and enables it, and Stop
// disables it before reading.
int64_t StatusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  int64_t kb = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    // The field includes its colon; atoll skips the blanks after it and stops before the unit.
    if (std::strncmp(line, field, n) == 0) kb = std::atoll(line + n);
  }
  std::fclose(f);
  return kb;
}

}  // namespace

bool PeakMemory::Reset() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  // Writing 5 makes the kernel lower VmHWM to the present resident size.
  bool ok = std::fputs("5", f) >= 0;
  // Buffered output may fail only at the close, so both results count.
  return std::fclose(f) == 0 && ok;
}

int64_t PeakMemory::PeakBytes() {
  const int64_t kb = StatusKb("VmHWM:");
  return kb < 0 ? -1 : kb * 1024;
}

int64_t PeakMemory::CurrentBytes() {
  const int64_t kb = StatusKb("VmRSS:");
  return kb < 0 ? -1 : kb * 1024;
}

InstructionCounter::InstructionCounter(bool withChildren) {
  perf_event_attr attr;
  std::memset(&attr, 0, sizeof attr);
  attr.type = PERF_TYPE_HARDWARE;
  attr.size = sizeof attr;
  attr.config = PERF_COUNT_HW_INSTRUCTIONS;
  attr.disabled = 1;
  attr.exclude_kernel = 1;
  attr.exclude_hv = 1;
  attr.inherit = withChildren ? 1 : 0;
  // Process 0 with CPU -1 means the calling thread on whichever CPU it runs.
  fd_ = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

InstructionCounter::~InstructionCounter() {
  if (fd_ >= 0) close(fd_);
}

void InstructionCounter::Start() {
  if (fd_ < 0) return;
  ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
  ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
}

int64_t InstructionCounter::Stop() {
  if (fd_ < 0) return -1;
  ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
  int64_t count = 0;
  if (read(fd_, &count, sizeof count) != ssize_t(sizeof count)) return -1;
  return count;
}

}  // namespace testfile
}  // namespace corvalt
