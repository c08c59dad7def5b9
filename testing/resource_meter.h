// Test support: what reading a file costs, measured without timing: the
// peak of resident memory (from /proc) and the instructions this thread
// runs in user space (from the kernel's performance counters).
#ifndef CORVALT_TESTING_RESOURCE_METER_H_
#define CORVALT_TESTING_RESOURCE_METER_H_

#include <cstdint>

namespace corvalt {
namespace testfile {

// The sanitizers' allocators keep freed memory in quarantine, so memory
// bounds hold only under the plain allocator.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif
#else
constexpr bool kPlainAllocator = true;
#endif

// Peak resident memory since the last reset.
class PeakMemory {
 public:
  // Sets the peak to the memory in use now; false where the kernel offers
  // no reset of the peak.
  static bool Reset();
  // -1 where /proc offers no figure.
  static int64_t PeakBytes();
  static int64_t CurrentBytes();
};

// Counts the instructions that the calling thread runs in user space
// between Start and Stop.
class InstructionCounter {
 public:
  // With withChildren, processes started after the counter (and theirs)
  // count too, once they have ended.
  explicit InstructionCounter(bool withChildren = false);
  ~InstructionCounter();
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

  // False where the kernel or the machine offers no such counter.
  bool Available() const { return fd_ >= 0; }
  void Start();
  // The instructions since Start; -1 when unavailable.
  int64_t Stop();

 private:
  int fd_ = -1;
};

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_RESOURCE_METER_H_
