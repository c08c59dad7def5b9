// Work over many items on a pool of threads whose results arrive in the
// items' order: each item is worked on by one thread of the pool, and the
// caller's thread takes the results one after the other, first to last,
// as soon as each is ready, so that what it writes is what a serial loop
// would write. The front ends read archives of files this way, one handle
// per file.
#ifndef CORVALT_BASE_ORDERED_POOL_H_
#define CORVALT_BASE_ORDERED_POOL_H_

#include <functional>

namespace corvalt {

// The cores this process may run on (at least 1).
int AvailableCores();

// Calls work(i) for every i in [0, count) on up to `threads` threads (each
// thread takes the next item not yet taken), and deliver(i) on the calling
// thread for i = 0, 1, ... in order, each once work(i) has returned. At
// most a few items per thread are worked on ahead of the next delivery, so
// that results waiting for delivery stay few. With one thread (or one
// item), or when the system gives no thread, everything runs on the
// calling thread, work(i) then deliver(i).
//
// An exception from work(i) is thrown from this call when item i's turn to
// be delivered comes, as is one from deliver(i): items after it are not
// delivered, the threads are joined first. work must be safe to run on
// several threads at once for different items.
void ForEachInOrder(int count, int threads,
                    const std::function<void(int)>& work,
                    const std::function<void(int)>& deliver);

}  // namespace corvalt

#endif  // CORVALT_BASE_ORDERED_POOL_H_
