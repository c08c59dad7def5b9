// The ordered pool: one lock and one condition guard the next item to
// take, the items done and the items delivered.
#include "base/ordered_pool.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace corvalt {

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::max(1, CPU_COUNT(&set));
  }
  return std::max(1, int(std::thread::hardware_concurrency()));
}

namespace {

// Items worked on ahead of the next delivery, per thread.
constexpr int kAheadPerThread = 4;

class OrderedRun {
 public:
  OrderedRun(int count, int threads, const std::function<void(int)>& work)
      : count_(count),
        ahead_(threads * kAheadPerThread),
        work_(work),
        done_(size_t(count), false),
        errors_(size_t(count)) {}

  // One thread of the pool: takes items until none is left or the run
  // stops.
  void Work() {
    for (;;) {
      int item = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] {
          return stopped_ || next_ >= count_ || next_ < delivered_ + ahead_;
        });
        if (stopped_ || next_ >= count_) return;
        item = next_++;
      }
      std::exception_ptr error;
      try {
        work_(item);
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        done_[size_t(item)] = true;
        errors_[size_t(item)] = error;
      }
      changed_.notify_all();
    }
  }

  // Waits until the item is done; throws what its work threw.
  void AwaitDone(int item) {
    std::exception_ptr error;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return bool(done_[size_t(item)]); });
      error = errors_[size_t(item)];
    }
    if (error) std::rethrow_exception(error);
  }

  void Delivered(int item) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      delivered_ = item + 1;
    }
    changed_.notify_all();
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

 private:
  const int count_;
  const int ahead_;
  const std::function<void(int)>& work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int next_ = 0;
  int delivered_ = 0;
  bool stopped_ = false;
  std::vector<bool> done_;
  std::vector<std::exception_ptr> errors_;
};

}  // namespace

void ForEachInOrder(int count, int threads,
                    const std::function<void(int)>& work,
                    const std::function<void(int)>& deliver) {
  if (count <= 0) return;
  threads = std::max(1, std::min(threads, count));
  if (threads == 1) {
    for (int i = 0; i < count; ++i) {
      work(i);
      deliver(i);
    }
    return;
  }
  OrderedRun run(count, threads, work);
  std::vector<std::thread> pool;
  pool.reserve(size_t(threads));
  // Threads the system refuses (a limit on memory or processes) leave the
  // work to those it gave; with none, the calling thread works alone.
  for (int t = 0; t < threads; ++t) {
    try {
      pool.emplace_back([&run] { run.Work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (pool.empty()) {
    for (int i = 0; i < count; ++i) {
      work(i);
      deliver(i);
    }
    return;
  }
  std::exception_ptr failure;
  try {
    for (int i = 0; i < count; ++i) {
      run.AwaitDone(i);
      deliver(i);
      run.Delivered(i);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  run.Stop();
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace corvalt
